// Moving IR configurations: the RAX-232's tables read from and written to a module in a bay, and a
// controller command file sent to the controllers.
#pragma once

#include <functional>
#include <string>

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

// The module's tables into the router image, then into devices that replace the nine `slots`, each
// in the slot of its input (PlaceDevicesInSlots); a device without a slot of its own is reported
// to events.Problem (UnplacedDeviceText). A partial read fails with the router's last status and
// leaves the slots as they were. Conversion errors raise EIRError.
TFlowResult ReadModuleIRData(TRouterInterface& router, int bay, const TInputList& inputs,
                             const TIRCodeLibrary& library, TIRDeviceList& slots,
                             int& maxLearnedKeyID, const TFlowEvents& events);
std::string UnplacedDeviceText(const TIRDevice& device);

// The devices converted into the module's tables (against the current `inputs`) and written to
// the module in `bay`. Conversion errors raise EIRError.
TFlowResult WriteModuleIRData(TRouterInterface& router, int bay, TIRDeviceList& slots,
                              const TInputList& inputs, const TIRCodeLibrary& library,
                              const TFlowEvents& events);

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
