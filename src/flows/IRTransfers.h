// Moving IR configurations: the RAX-232's tables read from and written to a module in a bay, and a
// controller command file sent to the controllers.
#pragma once

#include <functional>
#include <string>

#include "flows/ControllerUpdates.h"
#include "flows/FlowEvents.h"
#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "model/Controllers.h"
#include "model/Inputs.h"
#include "router/RouterInterface.h"

namespace kel {

inline constexpr const char* kRAXTablesRead =
    "The RAX-232 configuration has been read from the module.";
inline constexpr const char* kRAXTablesSaved = "RAX-232 command data was saved successfully.";
inline constexpr const char* kRAXTablesSaveFailed =
    "An error occured while writing to the RAX-232 command table. The error message was: ";

// Pauses of the controller command file transfer.
inline constexpr int kIRDataSubZonePauseMs = 1000;  // one controller, before its sub-zone
inline constexpr int kIRDataNextPauseMs = 3000;     // every controller, after each

// Whether the module in `bay` answers as a RAX-232 (asked twice when silent the first time).
bool HasRAXModule(TRouterInterface& router, int bay);

// The module's tables into the image, then into devices that replace the nine `slots`, each
// in the slot of its input (PlaceDevicesInSlots); a device without a slot of its own is reported
// to events.Problem (UnplacedDeviceText). A partial read fails with the router's last status and
// leaves the slots as they were. Conversion errors raise EIRError.
TFlowResult ReadModuleIRData(TRouterInterface& router, TRouterImage& image, int bay,
                             const TInputList& inputs, const TIRCodeLibrary& library,
                             TIRDeviceList& slots, int& maxLearnedKeyID, const TFlowEvents& events);
std::string UnplacedDeviceText(const TIRDevice& device);

// The devices converted into the module's tables (against the current `inputs`) and written to
// the module in `bay`. Conversion errors raise EIRError.
TFlowResult WriteModuleIRData(TRouterInterface& router, TRouterImage& image, int bay,
                              TIRDeviceList& slots, const TInputList& inputs,
                              const TIRCodeLibrary& library, const TFlowEvents& events);

// The devices converted into the module's tables in the image, and no further: what an
// installer builds to look at without touching the module. Conversion errors raise EIRError.
void BuildModuleIRData(TRouterImage& image, TIRDeviceList& slots, const TInputList& inputs,
                       const TIRCodeLibrary& library);

inline constexpr const char* kLearnedKeysCleared = "RAX-232 Memory Cleared Successfully.";
// Every key the module in `bay` learned erased; the devices keep their learned key names.
TFlowResult ClearModuleLearnedKeys(TRouterInterface& router, int bay, const TFlowEvents& events);

// The configuration written beside the program after a save to the module, so the
// controllers can be sent the matching command file.
inline constexpr const char* kCurrentModuleFile = "AUTO_GEN_CUR.MCF";
inline constexpr const char* kCurrentCommandFile = "AUTO_GEN_CUR.RCF";

// The devices saved as a module configuration file `fileName` (in its ".MCF" form when it ends in
// ".RCF": ModuleConfigurationFileName) and, beside it with ".RCF", the controller command file.
// Conversion and file errors raise EIRError; a file not written whole fails with its name (the old
// file stays as it was).
TFlowResult SaveIRConfigurationFiles(TRouterImage& image, TIRDeviceList& slots,
                                     const TInputList& inputs, const TIRCodeLibrary& library,
                                     const std::string& fileName);

// A module configuration file into the image and the nine `slots` (PlaceDevicesInSlots;
// a device without a slot goes to events.Problem). A file that is not a module configuration
// fails and changes nothing; file and table errors raise EIRError with the slots untouched.
TFlowResult LoadIRConfigurationFile(TRouterImage& image, const TInputList& inputs,
                                    const TIRCodeLibrary& library, TIRDeviceList& slots,
                                    int& maxLearnedKeyID, const std::string& fileName,
                                    const TFlowEvents& events);
// The module configuration and controller command files of `slots` as their text, written through
// a private scratch folder: what a backup keeps of a module's tables. Raises EIRError when they
// cannot be made.
struct TModuleFilesText {
  std::string ModuleConfiguration, ControllerCommands;
};
TModuleFilesText ModuleFilesText(TRouterImage& image, TIRDeviceList& slots,
                                 const TInputList& inputs, const TIRCodeLibrary& library);

std::string NotAModuleFileText(const std::string& fileName);

// The list the IR data transfer offers: "All connected controllers." first when there is more
// than one entry, then one entry per connected main controller in list order (its connected
// sub-zones named in it).
std::vector<TControllerEntry> IRDataEntries(const TControllerList& controllers);

// A controller command file into one controller.
TFlowResult SendIRDataTo(TRouterInterface& router, TVOKID id, const std::string& fileName,
                         const TFlowEvents& events);

inline constexpr const char* kIRDataSentCaption = "Update Completed";
inline constexpr const char* kIRDataSent = "Controller updates completed. ";

// The command file into a main controller (entryText names it in a refusal), 1 s, then the last
// connected sub-zone of the same number. Refusals and failures go to events.Problem.
// Message: kIRDataSent.
TFlowResult SendIRDataToControllerAndSubZone(TRouterInterface& router,
                                             const TControllerList& controllers, const TVOK& main,
                                             const std::string& entryText,
                                             const std::string& fileName,
                                             const TFlowEvents& events);

// Every connected controller in list order (Activity "Downloading to "<name>""), refusing those
// that need a reboot; the first failure ends the loop. 3 s after each controller of the list,
// connected or not, but not after a failure. Message: kControllerUpdatesComplete.
TFlowResult SendIRDataToAllControllers(TRouterInterface& router, const TControllerList& controllers,
                                       const std::string& fileName, const TFlowEvents& events);

}  // namespace kel
