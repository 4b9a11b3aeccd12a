/*
 * Ties one router, its line, the memory image and the system model together for connecting,
 * reading and backing up. Connect stores the versions that ReadSystem then passes on, so it has to
 * come first; ConnectAndRead chains the two and reduces their outcomes to one TSessionStep.
 * LastRead links reading to writing: RememberSystem fills it, and SnapshotForBackup reuses it when
 * it is verified.
 */
#include "flows/Session.h"

#include <utility>

namespace kel {

// Members are built in the order they are declared, not the order listed here: FRouter has to stay
// declared before FLine, which takes a reference to the router.
TSession::TSession(TTiming& timing, TEventPump& pump, TAppState& state)
    : Model(state),
      FRouter(std::make_unique<TRouterInterface>(timing, pump)),
      FLine(std::make_unique<TLine>(*FRouter)) {}

TSession::~TSession() {
  FLine.reset();
}

TConnection TSession::Connect(const TConnectOptions& options, TConnectHooks hooks,
                              const TFlowEvents& events) {
  // Cleared first, so that nothing running during this attempt takes the version of an earlier
  // connect for the present one.
  RouterVersion.clear();
  if (!hooks.SetCharDelay) hooks.SetCharDelay = [this](int ms) { FLine->SetCharDelay(ms); };
  if (hooks.Upgrade) {
    // The caller's hook is moved into the wrapper before the wrapper takes its place, so the call
    // inside reaches the original and not itself.
    hooks.Upgrade = [this, upgrade = std::move(hooks.Upgrade)](const TConnection& connection) {
      RouterVersion = connection.RouterVersion;
      CommVersion = connection.CommVersion;
      return upgrade(connection);
    };
  }
  const TConnection connection = ConnectToRouter(*FRouter, options, hooks, events);
  RouterVersion = connection.RouterVersion;
  CommVersion = connection.CommVersion;
  return connection;
}

TFlowResult TSession::ReadSystem(bool noSuck, bool verify, TUserPrompts& prompts,
                                 const TFlowEvents& events) {
  // The lambda limits the life of `verified` to this one read; it is gone before the result is
  // looked at and the tables are remembered.
  const TFlowResult read = [&] {
    const TVerifiedReads verified(*FRouter, verify);
    return ReadConnectedSystem(*FRouter, FImage, Model, RouterVersion, noSuck, prompts, events);
  }();
  if (!read.Ok) return read;
  if (noSuck)
    LastRead.reset();
  else
    RememberSystem(verify);
  return read;
}

TSessionConnect TSession::ConnectAndRead(const TConnectOptions& options, TConnectHooks hooks,
                                         bool noSuck, bool verify, TUserPrompts& prompts,
                                         const TFlowEvents& events,
                                         const std::function<void(const TConnection&)>& connected) {
  TSessionConnect result;
  result.Connection = Connect(options, std::move(hooks), events);
  // A dead line, not a silent router: and the next attempt opens the port afresh.
  if (result.Connection.Outcome != TConnectOutcome::Connected && FLine->ReleaseIfLost()) {
    result.Step = TSessionStep::LineLost;
    return result;
  }
  switch (result.Connection.Outcome) {
    case TConnectOutcome::NoResponse:
      result.Step = TSessionStep::NoResponse;
      return result;
    case TConnectOutcome::Garbled:
      result.Step = TSessionStep::Garbled;
      return result;
    case TConnectOutcome::Declined:
    case TConnectOutcome::Upgrading:
      result.Step = TSessionStep::Ended;
      return result;
    case TConnectOutcome::Connected:
      break;
  }
  if (connected) connected(result.Connection);
  result.Read = ReadSystem(noSuck, verify, prompts, events);
  // The order of the tests matters: a read that succeeded counts as connected even if a stop was
  // asked meanwhile, and a failed one counts as stopped before the line is examined.
  if (result.Read.Ok)
    result.Step = TSessionStep::Connected;
  else if (StopAsked(events))
    result.Step = TSessionStep::ReadStopped;
  else if (FLine->ReleaseIfLost())
    result.Step = TSessionStep::LineLost;
  else
    result.Step = TSessionStep::ReadFailed;
  return result;
}

void TSession::RememberSystem(bool verified) {
  LastRead = SnapshotOf(Model, RouterVersion);
  LastRead->Verified = verified;
}

TSystemSnapshot TSession::SnapshotForBackup(const std::function<void()>& readingAfresh,
                                            const TFlowEvents& events) {
  // Only tables read twice alike (or read back after a write) may be written back.
  if (LastRead && LastRead->Verified) return *LastRead;
  if (readingAfresh) readingAfresh();
  // This reads into FImage, the same image a write is built in, so the snapshot has to be taken
  // before the new tables are built there.
  return ReadSystemSnapshot(*FRouter, FImage, RouterVersion, events);
}

}  // namespace kel
