/*
 * Carries out the three ir commands: a module's configuration read from the router into files, a
 * configuration file written into a module, and a command file sent to a controller. Reading and
 * writing share one preparation that connects, reads the system, checks the bay and fills a code
 * library and device slots kept for that run only. Sending needs just the connection. A flow that
 * does not end Ok stops the command with an ECliFailure carrying the flow's message.
 */
#include "CliIR.h"

#include "flows/ControllerUpdates.h"
#include "flows/IRTransfers.h"
#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "ir/IRFiles.h"
#include "ir/IRTables.h"
#include "model/ExpansionModule.h"

namespace kel {

namespace {

// The callbacks hold the console by reference, so the events must not outlive it. Problems go out
// as warnings and therefore appear even when quiet, unlike a plain status.
TFlowEvents ConsoleEvents(TCliConsole& console) {
  TFlowEvents events;
  events.Status = [&console](const std::string& text) { console.Status(text); };
  events.Progress = [&console](int percent) { console.Progress(percent); };
  events.Problem = [&console](const std::string& text) { console.Warning(text); };
  return events;
}

// The IR window's state for one run: the code library and the nine device slots, bound to the
// inputs read from the router.
struct TIRWork {
  TIRCodeLibrary Library;
  TIRDeviceList Slots;
  int MaxLearnedKeyID = 0;
};

// Connects, reads the system (its inputs bind the devices), checks that the bay holds a RAX-232
// and loads the code library.
TRouterInterface& Prepare(const TCliCommand& command, TCliSession& s, TIRWork& work) {
  s.Connect();
  s.ReadSystem(false);
  RequireRAXModule(s, command.Bay);
  // The tables are built from the code lists: a damaged list would build them wrong.
  for (const char* list : {kDeviceCodeFile, kKeyCodeFile})
    if (const std::string problem = CodeListProblem(s.State.FolderHolding(list), list);
        !problem.empty())
      throw ECliFailure(problem + " The RAX-232 tables cannot be built from it.");
  // Both lists have passed the check by now, so a damaged second list stops the run before the
  // first is loaded.
  work.Library.LoadDeviceCodes(s.State.FolderHolding(kDeviceCodeFile), s.Prompts());
  work.Library.LoadKeyCodes(s.State.FolderHolding(kKeyCodeFile), s.Prompts());
  CreateDefaultIRDevices(work.Slots);
  return s.Router();
}

void IRRead(const TCliCommand& command, TCliSession& s) {
  TIRWork work;
  TRouterInterface& router = Prepare(command, s, work);
  // The lambda bounds the life of `verified`: the command's verify setting covers this read and
  // ends before the result is looked at.
  const TFlowResult read = [&] {
    const TVerifiedReads verified(router, command.Verify);
    return ReadModuleIRData(router, s.Image, command.Bay, s.Model.FInputs, work.Library, work.Slots,
                            work.MaxLearnedKeyID, ConsoleEvents(s.Console()));
  }();
  if (!read.Ok) throw ECliFailure(read.Message);
  s.Console().Status(read.Message);

  // Reached only after a complete read, so a failed one saves nothing here.
  const TFlowResult saved =
      SaveIRConfigurationFiles(s.Image, work.Slots, s.Model.FInputs, work.Library, command.Output);
  if (!saved.Ok) throw ECliFailure(saved.Message);
  const std::string module = ModuleConfigurationFileName(command.Output);
  s.Console().Result("saved", module);
  // The second name is derived from the module file's name, not from the output argument itself.
  s.Console().Result("saved", ControllerCommandFileName(module));
}

void IRWrite(const TCliCommand& command, TCliSession& s) {
  TIRWork work;
  TRouterInterface& router = Prepare(command, s, work);
  TFlowEvents events = ConsoleEvents(s.Console());
  // The file is loaded before the backup is installed and the module written, so one that cannot
  // be loaded ends the command ahead of both.
  const TFlowResult loaded =
      LoadIRConfigurationFile(s.Image, s.Model.FInputs, work.Library, work.Slots,
                              work.MaxLearnedKeyID, command.File, events);
  if (!loaded.Ok) throw ECliFailure(loaded.Message);
  s.InstallBackup(events);
  const TFlowResult written = WriteModuleIRData(router, s.Image, command.Bay, work.Slots,
                                                s.Model.FInputs, work.Library, events);
  if (!written.Ok) throw ECliFailure(written.Message);
  s.Console().Status(written.Message);
  s.Console().Result("loaded", command.File);
}

void IRSend(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  TRouterInterface& router = s.Router();
  // Asked of the router at this moment, before the backup is set up, because no system read
  // precedes it here.
  if (!ControllerConnectedNow(router, command.Controller))
    throw ECliFailure("Controller " + ControllerLabel(command.Controller) + " is not connected.");
  TFlowEvents events = ConsoleEvents(s.Console());
  s.InstallBackup(events);
  const TFlowResult sent = SendIRDataTo(router, command.Controller, command.File, events);
  if (!sent.Ok) throw ECliFailure(sent.Message);
  s.Console().Status(sent.Message);
  s.Console().Result("loaded", command.File);
}

}  // namespace

void RequireRAXModule(TCliSession& s, int bay) {
  // Puts the question to the router, so the session must be connected first.
  if (!HasRAXModule(s.Router(), bay))
    throw ECliFailure("There is no RAX-232 module in " + BayNameOf(bay) + ".");
}

void RunIRCommand(const TCliCommand& command, TCliSession& session) {
  switch (command.Kind) {
    case TCliCommandKind::IRRead:
      return IRRead(command, session);
    case TCliCommandKind::IRWrite:
      return IRWrite(command, session);
    case TCliCommandKind::IRSend:
      return IRSend(command, session);
    default:
      throw ECliFailure("not an ir command");
  }
}

}  // namespace kel
