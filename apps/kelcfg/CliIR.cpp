#include "CliIR.h"

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "ir/IRFiles.h"
#include "ir/IRTables.h"
#include "model/ExpansionModule.h"

namespace kel {

namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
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
  work.Library.LoadDeviceCodes(s.State.ProgramFolder, s.Prompts());
  work.Library.LoadKeyCodes(s.State.ProgramFolder, s.Prompts());
  CreateDefaultIRDevices(s.Model.FInputs, work.Slots);
  return s.Router();
}

// The first nine converted devices take the slots; slots beyond the list keep theirs.
void FillSlots(TIRWork& work, TIRDeviceList& devices) {
  for (size_t i = 0; i < devices.size() && i < work.Slots.size(); ++i)
    work.Slots[i] = std::move(devices[i]);
}

void IRRead(const TCliCommand& command, TCliSession& s) {
  TIRWork work;
  TRouterInterface& router = Prepare(command, s, work);
  // A partial read would be saved as if it were the module's configuration.
  if (!router.ReadRAXTables(command.Bay))
    throw ECliFailure("Could not read the RAX-232 tables. The last status was " +
                      Quoted(router.LastStatus()) + ".");
  TIRDeviceList devices;
  ConvertRouterFormatToIRData(&router, s.Model.FInputs, devices, work.Library,
                              work.MaxLearnedKeyID);
  FillSlots(work, devices);
  s.Console().Status("The RAX-232 configuration has been read from the module.");

  const std::string rcf = ControllerCommandFileName(command.Output);
  if (!SaveModuleConfiguration(&router, &work.Slots, work.Library, command.Output))
    throw ECliFailure("Could not write " + Quoted(command.Output) + ".");
  if (!SaveControllerCommandFile(&router, &work.Slots, work.Library, rcf))
    throw ECliFailure("Could not write " + Quoted(rcf) + ".");
  s.Console().Result("saved", command.Output);
  s.Console().Result("saved", rcf);
}

void IRWrite(const TCliCommand& command, TCliSession& s) {
  TIRWork work;
  TRouterInterface& router = Prepare(command, s, work);
  TIRDeviceList devices;
  if (!LoadModuleConfiguration(&router, s.Model.FInputs, devices, work.Library,
                               work.MaxLearnedKeyID, command.File))
    throw ECliFailure("The file " + Quoted(command.File) + " is not a module configuration file.");
  FillSlots(work, devices);
  ConvertIRDataToRouterFormat(&router, &work.Slots, work.Library);
  if (!router.LoadRAXCommandTable(command.Bay))
    throw ECliFailure(
        "An error occured while writing to the RAX-232 command table. The error message was: " +
        Quoted(router.LastStatus()) + ".");
  s.Console().Status("RAX-232 command data was saved successfully.");
  s.Console().Result("loaded", command.File);
}

void IRSend(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  TRouterInterface& router = s.Router();
  if (!router.ReadConnectStatus().Contains(command.Controller))
    throw ECliFailure("Controller " + ControllerLabel(command.Controller) + " is not connected.");
  if (!router.SendRAXDataToController(command.Controller, command.File))
    throw ECliFailure(
        "There was an error while attempting to update the RAX data. The error message was: " +
        Quoted(router.LastStatus()) + ".");
  s.Console().Status("Controller updates completed. ");
  s.Console().Result("loaded", command.File);
}

}  // namespace

void RequireRAXModule(TCliSession& s, int bay) {
  TExpansionModule module(bay);
  std::string typeCode, version, name;
  s.Router().IdentifyModule(bay, typeCode, version, name);
  if (typeCode.empty()) s.Router().IdentifyModule(bay, typeCode, version, name);
  if (typeCode.empty() || !module.Identify(typeCode) || module.ModuleType != mtRAX232)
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
