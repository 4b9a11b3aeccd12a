/*
 * Sets up the line for one run and takes it down in a fixed order. The constructor picks the
 * clock, builds the session on it and points the router's messages at the console, then either
 * attaches an in-process simulator or opens the serial port. With the simulator, written bytes go
 * to its Receive and its replies return through the link end's Deliver. The console must outlive
 * the line, since the callbacks refer to it.
 */
#include "CliLine.h"

#include "CliConsole.h"
#include "CliSession.h"
#include "line/LinkEnd.h"
#include "sim/SimCommandLine.h"
#include "sim/Simulator.h"

namespace kel {

namespace {

// The simulator's faults for its first replies, as kelsim arms them.
void ArmFaults(kelsim::TSimFaults& faults, const kelsim::TKelsimArgs& a) {
  if (a.Seed) faults.Seed(*a.Seed);
  for (const auto& rule : a.Faults) faults.Plan(rule);
  // Zero arms nothing: a Drop of 2 calls DropNext(2), a DelayMs of 0 skips DelayNext.
  if (a.Drop > 0) faults.DropNext(a.Drop);
  if (a.DelayMs > 0) faults.DelayNext(std::chrono::milliseconds(a.DelayMs));
  if (a.Garble) faults.GarbleNext(*a.Garble);
  if (a.Garbage > 0) faults.GarbageBeforeNext({a.Garbage, true, false});
}

kelsim::TKelsimArgs SimulatorArgs(const std::vector<std::string>& words) {
  const auto parsed = kelsim::ParseKelsimArgs(words);
  if (!parsed.Ok) throw ECliUsage("--sim: " + parsed.Error);
  const auto& a = parsed.Args;
  if (a.Help) throw ECliUsage("--sim: the simulator's options are listed by kelsim --help");
  if (!a.LinkPath.empty() || a.PttEverySeconds > 0 || a.Options.Pace9600 || !a.ReplayFile.empty())
    throw ECliUsage(
        "--sim runs the simulator inside kelcfg: --link, --pace, --ptt-every and --replay need "
        "kelsim on a pseudo-terminal (start kelsim and give kelcfg --port with its device)");
  return a;
}

}  // namespace

void TCliLine::CheckSimulatorOptions(const std::vector<std::string>& simArgs) {
  // The parsed options are dropped; only the exception matters. RunKelcfg calls this before it
  // creates the traffic log, so refused options leave no log behind.
  SimulatorArgs(simArgs);
}

TCliLine::TCliLine(const TCliGlobalOptions& options, TCliConsole& console) {
  if (options.TimeScale == 1.0)
    FTiming = std::make_unique<TRealTiming>();
  else
    FTiming = std::make_unique<TScaledTiming>(options.TimeScale);
  // The session is given the clock, pump and state, which are declared before it and so are
  // destroyed after it.
  FSession = std::make_unique<TSession>(*FTiming, FPump, FState);
  Router().OnStatusMessage = [&console](const std::string& text) { console.Status(text); };
  Router().OnFlashProgress = [&console](int percent) { console.Progress(percent); };
  console.UseTiming(*FTiming);

  if (options.Sim) {
    const kelsim::TKelsimArgs args = SimulatorArgs(options.SimArgs);
    FSimVerbose = args.Verbose;
    FSim = std::make_unique<kelsim::TSimulator>(args.Options);
    ArmFaults(FSim->Faults(), args);
    auto end = std::make_unique<TLinkEnd>(
        [this](const uint8_t* data, size_t len) { FSim->Receive(data, len); });
    // Replies due at once arrive while the command is still being written, on this thread, as
    // they would from a fast reader thread.
    FSim->SetOutput(
        [link = end.get()](const uint8_t* data, size_t len) { link->Deliver(data, len); });
    // Only ownership moves; the object keeps its address, so the raw pointer in the simulator's
    // output callback stays good while the line holds the end.
    Line().Attach(std::move(end));
    return;
  }

  try {
    Line().OpenPort(options.Port);
  } catch (const ESerialError& e) {
    // The system's text alone ("No such file or directory") names neither port nor device.
    throw ECliFailure(
        "Could not open serial port " + options.Port + ". " +
        PortProblemDetail(TPortName::Parse(options.Port).DevicePath(), e.ErrorCode(), e.what()));
  }
}

TCliLine::~TCliLine() {
  // The output is cut first so no reply reaches a link end being released. The simulator goes
  // last, because the link end's callback calls into it.
  if (FSim) FSim->SetOutput({});
  Line().Release();  // the reader stops before the router it feeds goes away
  FSim.reset();
}

void TCliLine::ReportSimulatorLog(TCliConsole& console) const {
  if (!FSim) return;
  for (const auto& f : FSim->FaultsApplied()) console.Warning("simulator: fault: " + f);
  for (const auto& e : FSim->ProtocolErrors()) console.Warning("simulator: protocol error: " + e);
  if (FSimVerbose)
    for (const auto& c : FSim->CommandsSeen()) console.Warning("simulator: command: " + c);
}

}  // namespace kel
