// The line kelcfg talks over: the serial port named by --port, or the simulator run inside the
// program for --sim as the line's far end. Either way the router interface is the only thing that
// speaks the protocol.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CliArgs.h"
#include "flows/Session.h"
#include "line/Line.h"
#include "model/AppState.h"
#include "router/RouterInterface.h"

namespace kelsim {
class TSimulator;
}

namespace kel {

class TCliConsole;

class TCliLine {
 public:
  // Opens the port (raises ESerialError) or starts the simulator (raises ECliUsage for options it
  // cannot take in process). Status and progress of the router interface go to `console`.
  TCliLine(const TCliGlobalOptions& options, TCliConsole& console);
  ~TCliLine();
  TCliLine(const TCliLine&) = delete;
  TCliLine& operator=(const TCliLine&) = delete;

  // The run's session: its router interface, line, model and what the connect found.
  TSession& Session() { return *FSession; }
  TRouterInterface& Router() { return FSession->Router(); }
  TLine& Line() { return FSession->Line(); }
  // The faults the simulator applied, its protocol errors (and with its --verbose, every
  // command) on standard error.
  void ReportSimulatorLog(TCliConsole& console) const;
  // The simulator run in process; null on a serial port.
  kelsim::TSimulator* Simulator() { return FSim.get(); }

  // Raises ECliUsage for simulator options kelcfg cannot run in process.
  static void CheckSimulatorOptions(const std::vector<std::string>& simArgs);

 private:
  bool FSimVerbose = false;
  std::unique_ptr<TTiming> FTiming;
  TBlockingPump FPump;
  TAppState FState;
  std::unique_ptr<TSession> FSession;
  // Declared after the session: stopped before it goes.
  std::unique_ptr<kelsim::TSimulator> FSim;
};

}  // namespace kel
