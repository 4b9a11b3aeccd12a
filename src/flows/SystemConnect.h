// What connecting to a router decides from the two version texts, and the read of the system
// that follows. The main window and the command-line tool both go through here, so a router is
// judged and read the same way whichever front end is used.
#pragma once

#include <functional>
#include <string>

#include "model/SystemModel.h"
#include "router/RouterInterface.h"

namespace kel {

// Asking for the router's version: this many tries, before the first with this pause between
// bytes; a version 2 router takes bytes faster.
inline constexpr int kVersionTries = 3;
inline constexpr int kFirstCharDelay = 5;  // ms
inline constexpr int kVersion2CharDelay = 1;

inline constexpr const char* kNoResponseCaption = "No Response";
inline constexpr const char* kNoResponse =
    "Router not connected or not responding, check your connection and try again.";
inline constexpr const char* kCommunicationFailureCaption =
    "Communication Failure, Continue Anyway?";
inline constexpr const char* kCommunicationFailure =
    "The communications processor is not responding. You may continue loading the data from this "
    "router, but without the communications processor you will not have complete system "
    "functionality. If you are in the process of upgrading the router's firmware, this is an "
    "expected condition if you have not yet completed the upgrade process. Otherwise, it is "
    "suggested that you power the KEL System off for 30 seconds and try again. Do you want to "
    "continue loading the application anyway?";

// One step of the forced firmware upgrade chain of old routers. Step 0: nothing to do.
struct TUpgradeStep {
  int Step = 0;            // 1..4, 0 when the router's firmware needs no forced upgrade
  std::string Message;     // shown before the router firmware dialog opens
  bool SetsPart1 = false;  // the step sets LegacyLayoutPart1 (to Part1Value)
  bool Part1Value = false;
  bool SetsPart2 = false;  // the step sets LegacyLayoutPart2 (to Part2Value)
  bool Part2Value = false;
  std::string FileName;  // firmware file in the program's folder, e.g. "QRF_1-0-6.QRF"
};

// The first step of the chain whose condition holds for these texts (substring tests).
TUpgradeStep ForcedUpgradeStep(const std::string& routerVersion, const std::string& commVersion);

// The communication processor's version as the application keeps it: "Unknown" for no reply.
std::string CommVersionOrUnknown(const std::string& reply);

// True when the communication processor is silent and the router is not mid-upgrade: the user
// is asked whether to go on.
bool CommunicationFailure(const std::string& routerVersion, const std::string& commVersion);

// "2." at the fourth character of the router's version text.
bool IsVersion2Router(const std::string& routerVersion);

// All decimal digits of a version text read as one number: "1.0.6B" 106, none 0. A run too long
// for an int saturates.
int VersionDigitsNumber(const std::string& text);
// The router has left the forced upgrade chain behind: either number above 106 and neither text
// at 1.0.3 or 1.0.4.
bool PastUpgradeSequence(const std::string& routerVersion, const std::string& commVersion);
// Such a router refuses the chain's own files, those named with "1-0-4" or "1-0-6".
bool RefusesEarlierRouterFirmware(const std::string& routerVersion, const std::string& commVersion,
                                  const std::string& fileName);
inline constexpr const char* kEarlierRouterFirmware =
    "The firmware you are attempting to load is an earlier version than your current firmware, "
    "and cannot be re-loaded into the router.";

// What the system read reports along the way.
struct TSystemReadEvents {
  std::function<void(const std::string&)> Status;  // progress texts for the status bar and log
  std::function<void(int ms)> Wait;                // the fixed pauses; keeps a GUI painting
};

// Connection state (after "Retrieving status of controllers."), the tables and their model
// conversions unless noSuck, every controller's version (after "Retrieving version info from
// controllers."), then the expansion modules (after "Retrieving Expansion Module info.").
// routerVersion decides whether the sub-zone tables are read (firmware number above 160).
// Reply time-outs are reported by the router interface and the read goes on.
void ReadConnectedSystem(TRouterInterface& router, TSystemModel& model,
                         const std::string& routerVersion, bool noSuck, TUserPrompts& prompts,
                         const TSystemReadEvents& events);

}  // namespace kel
