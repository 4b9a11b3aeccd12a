// New firmware for the router, its FPGA and a RAX-232 module. Each new firmware runs only after the
// system has been power-cycled, so after a success the program tells the user so and ends.
#pragma once

#include <cstdint>
#include <string>

#include "firmware/FirmwareFiles.h"
#include "flows/FlowEvents.h"
#include "model/AppState.h"
#include "router/RouterInterface.h"

namespace kel {

// The pauses around configuring the FPGA after its file went in.
inline constexpr int kFPGAConfigurePauseMs = 1000;  // after the load
inline constexpr int kFPGARetryPauseMs = 2000;      // before the second try

inline constexpr const char* kRouterFirmwareLoaded =
    "New firmware has been successfully downloaded to the router. This application will now "
    "close. For the router to recognize the new firmware, you must power cycle the KEL system.";
inline constexpr const char* kFPGAFirmwareLoaded =
    "New firmware has been successfully downloaded to the FPGA. This application will now close. "
    "For the FPGA to recognize the new firmware, you must power cycle the KEL system.";
inline constexpr const char* kFPGATransmitFailed =
    "An error occured while transmitting the FPGA data. Reboot your KEL system before trying "
    "again.";
inline constexpr const char* kFPGANotProgrammed =
    "The FPGA firmware was transmitting successfully but the FPGA did was not able to be "
    "programmed.";
inline constexpr const char* kRAXFirmwareLoaded =
    "New firmware has been successfully downloaded to the RAX-232. This application will now "
    "close. For the RAX-232 to recognize the new firmware, you must power cycle the KEL system.";
inline constexpr const char* kRAXFirmwareFailed =
    "Could not download firmware to the RAX-232 module.";

// "The file "<name>" does not exists. Select a new filename and try again."
std::string MissingFirmwareFile(const std::string& fileName);
// "" when the firmware file can be read (a regular file within `limit`); else MissingFirmwareFile
// for a missing one, the reader's text naming the cause for any other.
std::string FirmwareFileRefusal(const std::string& fileName, uint64_t limit = kFirmwareFileLimit);

// Router firmware, with the layout markers the forced upgrade chain set. Refuses (Refused, nothing
// sent) a missing file and a file of the chain once the router is past it. On a failed load
// Message is the router's last status (the dialog shows none: the status bar has it).
struct TRouterFirmwareResult : TFlowResult {
  bool Refused = false;
};
TRouterFirmwareResult LoadRouterFirmwareFile(TRouterInterface& router, const TAppState& state,
                                             const std::string& routerVersion,
                                             const std::string& commVersion,
                                             const std::string& fileName,
                                             const TFlowEvents& events);

// FPGA configuration: the load, 1 s, configuring; when that fails 2 s and a second try.
// FailedInLoad tells the two failures apart (the dialog keeps its buttons disabled after one).
struct TFPGAResult : TFlowResult {
  bool FailedInLoad = false;
};
TFPGAResult LoadFPGAFirmwareFile(TRouterInterface& router, const std::string& fileName,
                                 const TFlowEvents& events);

// RAX-232 firmware into the module in `bay`.
TFlowResult LoadRAXFirmwareFile(TRouterInterface& router, const std::string& fileName, int bay,
                                const TFlowEvents& events);

}  // namespace kel
