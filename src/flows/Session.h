// One front end's hold on the system, below the window and kelcfg: the router interface and the
// line to it, the system model, the versions the connect found, the tables as last read from or
// written to the system, and the operation token. Each front end holds one and presents what it
// reports; what only a person decides while connecting comes in as hooks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Prompts.h"
#include "base/Timing.h"
#include "flows/Backups.h"
#include "flows/FlowEvents.h"
#include "flows/Operation.h"
#include "flows/SystemConnect.h"
#include "ir/IRSystem.h"
#include "line/Line.h"
#include "model/AppState.h"
#include "model/SystemModel.h"
#include "router/RouterInterface.h"
#include "sites/SiteBook.h"

namespace kel {

// How a connect and the read after it ended, for the front end to tell.
enum class TSessionStep {
  Connected,    // versions known and the system read
  LineLost,     // the line went during the attempt; its end is released for a fresh open
  NoResponse,   // no router answered (kNoResponse)
  Garbled,      // replies, none with the form of a version (GarbledVersionMessage)
  Ended,        // declined, or the upgrade chain took over: nothing more goes to this router
  ReadStopped,  // the user asked to stop (events.StopAsked) while the system was read
  ReadFailed,   // a table could not be read (Read.Message)
};

struct TSessionConnect {
  TSessionStep Step = TSessionStep::NoResponse;
  TConnection Connection;
  TFlowResult Read;  // once the read ran
};

class TSession {
 public:
  TSession(TTiming& timing, TEventPump& pump, TAppState& state);
  ~TSession();  // the line stops before the router it feeds goes
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  TRouterInterface& Router() { return *FRouter; }
  const TRouterInterface& Router() const { return *FRouter; }
  TLine& Line() { return *FLine; }
  const TLine& Line() const { return *FLine; }
  // The memory image the tables are read into, built in and sent from: the session's, handed to
  // whatever reads or writes it.
  TRouterImage& Image() { return FImage; }
  const TRouterImage& Image() const { return FImage; }

  // The connect flow on this session's line (the character delay goes to the line unless the
  // hooks say otherwise). The versions are kept as soon as they are known, so the upgrade hook
  // finds them already, and also when the connect fails.
  TConnection Connect(const TConnectOptions& options, TConnectHooks hooks,
                      const TFlowEvents& events);
  // The read that follows a connect (ReadConnectedSystem), every table read twice alike when
  // `verify`; once it succeeds the tables are remembered as LastRead, or forgotten when nothing
  // was read (noSuck): a write then reads them afresh for its backup.
  TFlowResult ReadSystem(bool noSuck, bool verify, TUserPrompts& prompts,
                         const TFlowEvents& events);
  // Connect, then the read: what the window does on "Connect". `connected` runs between the two,
  // once the versions are known (the window shows them while the tables are read).
  TSessionConnect ConnectAndRead(const TConnectOptions& options, TConnectHooks hooks, bool noSuck,
                                 bool verify, TUserPrompts& prompts, const TFlowEvents& events,
                                 const std::function<void(const TConnection&)>& connected);
  // The model's tables as what the system holds: `verified` when they were read twice alike or
  // are what a write sent and had confirmed.
  void RememberSystem(bool verified);
  // What the system holds now, for the backup before a write: the tables last read when they
  // were verified, else read afresh (`readingAfresh` is told first).
  TSystemSnapshot SnapshotForBackup(const std::function<void()>& readingAfresh,
                                    const TFlowEvents& events);

  TSystemModel Model;
  std::string RouterVersion;
  std::string CommVersion;
  std::optional<TSystemSnapshot> LastRead;
  // Held while a router operation runs: the line carries one command at a time, so what the user
  // starts meanwhile is ignored.
  TOperationToken Operations;
  // The IR subsystem's state: the code library, the device slots, the icon set, what the module
  // held when last read or written.
  TIRSystem IR;
  // The site the system is, once known (named by the installer or matched on connect): the
  // backups and the history of this session are filed under it.
  std::optional<TSite> Site;

 private:
  TRouterImage FImage;  // the tables as read, built and sent: a value the router never holds
  std::unique_ptr<TRouterInterface> FRouter;
  std::unique_ptr<TLine> FLine;  // after the router: goes first
};

}  // namespace kel
