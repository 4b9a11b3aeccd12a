#include "flows/Session.h"

#include <utility>

namespace kel {

TSession::TSession(TTiming& timing, TEventPump& pump, TAppState& state)
    : Model(state),
      FRouter(std::make_unique<TRouterInterface>(timing, pump)),
      FLine(std::make_unique<TLine>(*FRouter)) {}

TSession::~TSession() {
  FLine.reset();
}

TConnection TSession::Connect(const TConnectOptions& options, TConnectHooks hooks,
                              const TFlowEvents& events) {
  RouterVersion.clear();
  if (!hooks.SetCharDelay) hooks.SetCharDelay = [this](int ms) { FLine->SetCharDelay(ms); };
  if (hooks.Upgrade) {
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
  const TFlowResult read = [&] {
    const TVerifiedReads verified(*FRouter, verify);
    return ReadConnectedSystem(*FRouter, Model, RouterVersion, noSuck, prompts, events);
  }();
  if (!read.Ok) return read;
  if (noSuck)
    LastRead.reset();
  else
    RememberSystem(verify);
  return read;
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
  return ReadSystemSnapshot(*FRouter, RouterVersion, events);
}

}  // namespace kel
