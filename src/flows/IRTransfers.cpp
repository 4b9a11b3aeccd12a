/*
 * Carries IR configurations between device slots, the router image, module tables, files and
 * controllers. Outgoing data is first converted from the slots into tables in the image, then
 * loaded into a module or saved as a pair of files; incoming data is converted into a separate
 * device list before the slots are touched. Sending a command file checks the file first, then
 * runs the backup step, and only then talks to a controller. Outcomes come back as a flow result,
 * while problems that need not end a flow go to the events.
 */
#include "flows/IRTransfers.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/InputFile.h"
#include "flows/ControllerUpdates.h"
#include "ir/IRError.h"
#include "ir/IRFiles.h"
#include "ir/IRTables.h"
#include "model/ExpansionModule.h"
#include "router/TransferFiles.h"

namespace kel {

namespace {

constexpr const char* kIRDataFailed =
    "There was an error while attempting to update the RAX data. The error message was: ";

void SendOne(TRouterInterface& router, const TVOK& controller, const std::string& name,
             const std::string& fileName, const TFlowEvents& events) {
  // A controller waiting for a reboot is refused before anything is sent to it. The refusal is
  // only reported, so the caller carries on with its pause and the sub-zone.
  if (controller.NeedsReboot) {
    ReportProblem(events, NeedsRebootRefusal(name));
    return;
  }
  if (!router.ControllerFirmware().SendRAXDataToController(controller.ID, fileName))
    ReportProblem(events, WithLastStatus(kIRDataFailed, router));
}

}  // namespace

bool HasRAXModule(TRouterInterface& router, int bay) {
  TExpansionModule module(bay);
  std::string typeCode, version, name;
  router.Status().IdentifyModule(bay, typeCode, version, name);
  if (typeCode.empty()) router.Status().IdentifyModule(bay, typeCode, version, name);
  // The order of the tests matters: an empty code means there was no answer, and ModuleType is
  // compared only after Identify has accepted the code.
  return !typeCode.empty() && module.Identify(typeCode) && module.ModuleType == mtRAX232;
}

TFlowResult ReadModuleIRData(TRouterInterface& router, TRouterImage& image, int bay,
                             const TInputList& inputs, const TIRCodeLibrary& library,
                             TIRDeviceList& slots, int& maxLearnedKeyID,
                             const TFlowEvents& events) {
  TFlowProgress progress(router, events);
  Say(router, events, "Reading the RAX-232 tables from " + BayNameOf(bay));
  // A partial read would be taken for the module's configuration.
  if (!router.Reading().ReadRAXTables(image, bay))
    return {false, WithLastStatusSentence("Could not read the RAX-232 tables.", router)};
  // The conversion fills a list of its own, so an error raised in it leaves the caller's slots as
  // they were.
  TIRDeviceList devices;
  ConvertRouterFormatToIRData(&image, inputs, devices, library, maxLearnedKeyID);
  // The call returns the devices that found no slot. They are reported one by one, and the read
  // still counts as a success.
  for (const auto& left : PlaceDevicesInSlots(slots, devices))
    ReportProblem(events, UnplacedDeviceText(*left));
  return {true, kRAXTablesRead};
}

std::string UnplacedDeviceText(const TIRDevice& device) {
  return "The device " + Quoted(device.Description) +
         " is not on an IR input of its own and was left out.";
}

TFlowResult WriteModuleIRData(TRouterInterface& router, TRouterImage& image, int bay,
                              TIRDeviceList& slots, const TInputList& inputs,
                              const TIRCodeLibrary& library, const TFlowEvents& events) {
  // The backup step must come before the conversion, which overwrites the tables in the image.
  // When it fails, its result is returned as it is, with the image and the module unchanged.
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::RAXTables); !backup.Ok) return backup;
  ConvertIRDataToRouterFormat(&image, &slots, inputs, library);
  TFlowProgress progress(router, events);
  Say(router, events, "Writing the RAX-232 command table in " + BayNameOf(bay));
  // The image already holds the new tables at this point, so after a failed load it can differ
  // from what the module holds.
  if (!router.FirmwareLoading().LoadRAXCommandTable(image, bay))
    return {false, WithLastStatus(kRAXTablesSaveFailed, router)};
  return {true, kRAXTablesSaved};
}

// Uses the same conversion as the write to a module, so the same slots, inputs and library give
// the tables that a write would send. No backup step is needed because only the image changes.
void BuildModuleIRData(TRouterImage& image, TIRDeviceList& slots, const TInputList& inputs,
                       const TIRCodeLibrary& library) {
  ConvertIRDataToRouterFormat(&image, &slots, inputs, library);
}

TFlowResult ClearModuleLearnedKeys(TRouterInterface& router, int bay, const TFlowEvents& events) {
  Say(router, events, "Clearing the learned keys of the RAX-232 module");
  if (!router.Bays().ClearLearnedKeys(bay))
    return {false,
            WithLastStatusSentence(
                "The RAX-232 module did not confirm that its learned keys were erased.", router)};
  return {true, kLearnedKeysCleared};
}

TFlowResult SaveIRConfigurationFiles(TRouterImage& image, TIRDeviceList& slots,
                                     const TInputList& inputs, const TIRCodeLibrary& library,
                                     const std::string& fileName) {
  // Both names come from the one given: "den.RCF" gives "den.MCF" for the module configuration,
  // and from that "den.RCF" for the controller commands.
  const std::string module = ModuleConfigurationFileName(fileName);
  if (!SaveModuleConfiguration(&image, &slots, inputs, library, module))
    return {false, "Could not write " + Quoted(module) + "."};
  const std::string commands = ControllerCommandFileName(module);
  // The module configuration is already on disk here, so a failure now leaves the new one beside
  // whatever command file was there before.
  if (!SaveControllerCommandFile(&image, &slots, inputs, library, commands))
    return {false, "Could not write " + Quoted(commands) + "."};
  return {true, {}};
}

TModuleFilesText ModuleFilesText(TRouterImage& image, TIRDeviceList& slots,
                                 const TInputList& inputs, const TIRCodeLibrary& library) {
  namespace fs = std::filesystem;
  // mkdtemp needs the six X characters at the end and replaces them in place with a unique suffix,
  // so this must be a string that can be written to. From then on it holds the real folder name.
  std::string scratch = (fs::temp_directory_path() / "kelcfg-module-XXXXXX").string();
  if (!::mkdtemp(scratch.data()))
    throw EIRError("Could not make a scratch folder for the module's files.");
  // Removes the folder on every way out, including the exceptions thrown below. It is created only
  // after mkdtemp succeeded, and it uses the error_code form of remove_all so that a failed
  // removal does not throw from the destructor.
  struct TRemove {
    std::string Folder;
    ~TRemove() {
      std::error_code ignored;
      fs::remove_all(Folder, ignored);
    }
  } removeAfter{scratch};
  const std::string file = scratch + "/module.MCF";
  const TFlowResult saved = SaveIRConfigurationFiles(image, slots, inputs, library, file);
  // The result here is text with no place for a failure flag, so a failed save is turned into an
  // exception.
  if (!saved.Ok) throw EIRError(saved.Message);
  // Read errors are raised again as EIRError, so callers have a single exception type to handle
  // for both saving and reading back.
  const auto text = [](const std::string& name) {
    try {
      return ReadInputText(name, kModuleFileLimit);
    } catch (const EInputFileError& e) {
      throw EIRError(e.what());
    }
  };
  // Both texts are read into the result before the local objects are destroyed, so the folder
  // still exists while they are read.
  return {text(file), text(ControllerCommandFileName(file))};
}

std::string NotAModuleFileText(const std::string& fileName) {
  return "The file " + Quoted(fileName) + " is not a module configuration file.";
}

TFlowResult LoadIRConfigurationFile(TRouterImage& image, const TInputList& inputs,
                                    const TIRCodeLibrary& library, TIRDeviceList& slots,
                                    int& maxLearnedKeyID, const std::string& fileName,
                                    const TFlowEvents& events) {
  TIRDeviceList devices;
  // The load works on a copy of the highest key ID, so a file that is refused or raises an error
  // leaves the caller's number unchanged.
  int maxID = maxLearnedKeyID;
  // This check can say what is wrong with the file, and its reason is added to the message. A
  // failure of the load itself gives only the general sentence.
  if (const std::string problem = ModuleConfigurationFileProblem(fileName); !problem.empty())
    return {false, NotAModuleFileText(fileName) + " " + problem};
  if (!LoadModuleConfiguration(&image, inputs, devices, library, maxID, fileName))
    return {false, NotAModuleFileText(fileName)};
  maxLearnedKeyID = maxID;
  for (const auto& left : PlaceDevicesInSlots(slots, devices))
    ReportProblem(events, UnplacedDeviceText(*left));
  return {true, {}};
}

std::vector<TControllerEntry> IRDataEntries(const TControllerList& controllers) {
  std::vector<TControllerEntry> entries;
  for (const auto& c : controllers)
    if (c->Connected && !c->IsSubZone())
      entries.push_back({ControllerEntryText(controllers, *c), c.get()});
  // The size is tested before the extra entry goes in: one controller gives one entry, two give
  // three. The null controller is what marks the entry that stands for all of them.
  if (entries.size() > 1) entries.insert(entries.begin(), {kAllConnectedControllers, nullptr});
  return entries;
}

TFlowResult SendIRDataTo(TRouterInterface& router, TVOKID id, const std::string& fileName,
                         const TFlowEvents& events) {
  // The file is checked before the backup step, so an unusable file is turned down without a
  // backup being made for it.
  if (std::string problem = IRDataFileProblem(fileName); !problem.empty())
    return {false, std::move(problem)};
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::ControllerIRData); !backup.Ok)
    return backup;
  TFlowProgress progress(router, events);
  if (!router.ControllerFirmware().SendRAXDataToController(id, fileName))
    return {false, WithLastStatus(kIRDataFailed, router)};
  return {true, kIRDataSent};
}

TFlowResult SendIRDataToControllerAndSubZone(TRouterInterface& router,
                                             const TControllerList& controllers, const TVOK& main,
                                             const std::string& entryText,
                                             const std::string& fileName,
                                             const TFlowEvents& events) {
  if (std::string problem = IRDataFileProblem(fileName); !problem.empty())
    return {false, std::move(problem)};
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::ControllerIRData); !backup.Ok)
    return backup;
  TFlowProgress progress(router, events);
  // The step count is settled before the first send, so the progress shows one step or two from
  // the start.
  const int steps = LastConnectedSubZone(controllers, main.Number) ? 2 : 1;
  ShowStep(events, 0, steps);
  SendOne(router, main, entryText, fileName, events);
  // The pause comes after the main controller whether or not it has a sub-zone, and also after a
  // refusal or a failed send.
  Wait(router, events, kIRDataSubZonePauseMs);
  // The sub-zone is looked up again after the pause, so the send goes by the connection state at
  // that moment.
  if (const TVOK* sub = LastConnectedSubZone(controllers, main.Number)) {
    ShowStep(events, 1, steps);
    SendOne(router, *sub, sub->Name, fileName, events);
  }
  return {true, kIRDataSent};
}

TFlowResult SendIRDataToAllControllers(TRouterInterface& router, const TControllerList& controllers,
                                       const std::string& fileName, const TFlowEvents& events) {
  if (std::string problem = IRDataFileProblem(fileName); !problem.empty())
    return {false, std::move(problem)};
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::ControllerIRData); !backup.Ok)
    return backup;
  TFlowProgress progress(router, events);
  // Counts the controllers that need a reboot too, because the loop gives them a step as well.
  // With two connected out of three in the list, the steps shown are 0 and 1 of 2.
  const auto connected = static_cast<int>(std::count_if(
      controllers.begin(), controllers.end(), [](const auto& c) { return c->Connected; }));
  int step = 0;
  bool failed = false;
  for (const auto& c : controllers) {
    if (c->Connected) {
      ShowStep(events, step++, connected);
      Say(router, events, "Downloading to " + Quoted(c->Name));
      // A refused controller is passed over like one not connected: the pause still follows.
      if (c->NeedsReboot) {
        ReportProblem(events, NeedsRebootRefusal(c->Name));
      } else if (!router.ControllerFirmware().SendRAXDataToController(c->ID, fileName)) {
        ReportProblem(events, WithLastStatus("There was an error while attempting to update the "
                                             "RAX data for " +
                                                 Quoted(c->Name) + ". The error message was: ",
                                             router));
        // Only a failed send sets this; a refusal for a pending reboot leaves the overall result a
        // success. The break also skips the pause below.
        failed = true;
        break;
      }
    }
    Wait(router, events, kIRDataNextPauseMs);
  }
  // The message is the same either way, so a caller must look at the flag to tell whether the loop
  // was cut short.
  return {!failed, kControllerUpdatesComplete};
}

}  // namespace kel
