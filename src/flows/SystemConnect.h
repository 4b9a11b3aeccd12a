// Connecting to a router: asking for its versions, judging them (the communications processor, the
// forced upgrade chain, the protocol variant), and the read of the system that follows. The main
// window and the command-line tool both go through here, so a router is judged and read the same
// way whichever front end is used.
#pragma once

#include "base/TrNoop.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "flows/FlowEvents.h"
#include "model/AppState.h"
#include "model/SystemModel.h"
#include "router/RouterInterface.h"
#include "serial/PortAccess.h"

namespace kel {

// Asking for the router's version: this many tries, before the first with this pause between
// bytes; a version 2 router takes bytes faster.
inline constexpr int kVersionTries = 3;
inline constexpr int kFirstCharDelay = 5;  // ms
inline constexpr int kVersion2CharDelay = 1;

inline constexpr const char* kNoResponseCaption = KEL_TR_NOOP("kel::Messages", "No Response");
inline constexpr const char* kNoResponse =
    KEL_TR_NOOP("kel::Messages",
                "Router not connected or not responding, check your connection and try again.");
inline constexpr const char* kCommunicationFailureCaption =
    KEL_TR_NOOP("kel::Messages", "Communication Failure, Continue Anyway?");
inline constexpr const char* kCommunicationFailure = KEL_TR_NOOP(
    "kel::Messages",
    "The communications processor is not responding. You may continue loading the data from this "
    "router, but without the communications processor you will not have complete system "
    "functionality. If you are in the process of upgrading the router's firmware, this is an "
    "expected condition if you have not yet completed the upgrade process. Otherwise, it is "
    "suggested that you power the KEL System off for 30 seconds and try again. Do you want to "
    "continue loading the application anyway?");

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

// Whether a reply has the form of a version: a digit, a point and a digit at the first point, a
// digit after a second point ("HQ 2.0.3", "V1.6", "HQ 1.0.6A"), and in an "HQ" reply the version
// at the fourth character, where the router kind is read. A reply cut short ("HQ 2") or disturbed
// ("HQ F.0.3", "HQ 2.0.?") has not, and must never be read as another router kind or firmware.
bool HasVersionForm(const std::string& reply);
// What the user is told when every try gave a reply without the form of a version.
std::string GarbledVersionMessage(const std::string& reply);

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
inline constexpr const char* kEarlierRouterFirmware = KEL_TR_NOOP(
    "kel::Messages",
    "The firmware you are attempting to load is an earlier version than your current firmware, "
    "and cannot be re-loaded into the router.");

// The layout markers a step sets for the router firmware loader.
void ApplyUpgradeMarkers(const TUpgradeStep& step, TAppState& state);

inline constexpr const char* kConnecting = KEL_TR_NOOP("kel::Messages", "Connecting...");
inline constexpr const char* kRetrievingCommStatus =
    KEL_TR_NOOP("kel::Messages", "Retrieving communication processor status.");

struct TConnectOptions {
  bool Demo = false;       // go on without a router's answer (the DEMO switch)
  bool NoUpgrade = false;  // never enter the forced upgrade chain
};

// The window's command-line switches: DEMO exactly so, NOUPGRADE and NOSUCK in any case.
struct TStartupSwitches {
  bool Demo = false;
  bool NoUpgrade = false;
  bool NoSuck = false;
};
// Adds what `argument` switches on; false when it is no switch.
bool ReadStartupSwitch(const std::string& argument, TStartupSwitches& switches);
inline bool IsStartupSwitch(const std::string& argument) {
  TStartupSwitches ignored;
  return ReadStartupSwitch(argument, ignored);
}

struct TConnection;

// The decisions a front end makes while connecting, and its line.
struct TConnectHooks {
  std::function<void(int ms)> SetCharDelay;  // the port's pause after each byte sent
  // The communications processor is silent (kCommunicationFailure): true to go on loading.
  std::function<bool()> ContinueWithoutComm;
  // The router needs a step of the forced upgrade chain (connection.Upgrade; both versions are
  // known): true to go on connecting.
  std::function<bool(const TConnection& connection)> Upgrade;
};

enum class TConnectOutcome {
  Connected,   // versions known, protocol variant and character delay set
  NoResponse,  // no reply after kVersionTries (kNoResponse)
  Garbled,     // router or communications processor replies, none with the form of a version
  Declined,    // the user did not go on without the communications processor
  Upgrading,   // the upgrade hook took over; nothing more may be sent to this router
};

struct TConnection {
  TConnectOutcome Outcome = TConnectOutcome::NoResponse;
  std::string RouterVersion;  // the whole reply line; empty without one
  std::string GarbledReply;  // the last reply without the form of a version (GarbledVersionMessage)
  std::string CommVersion;   // "Unknown" when the communications processor is silent
  TUpgradeStep Upgrade;      // Step 0 when none applies or NoUpgrade
  bool Version2 = false;
};

// The router's version (kVersionTries tries at kFirstCharDelay; a reply without the form of a
// version counts as a failed try), the communications processor's
// (Status kRetrievingCommStatus, Activity kConnecting), the question when it is silent, the forced
// upgrade chain unless NoUpgrade, then the protocol variant: NewRouterExperience and, for a
// version 2 router, kVersion2CharDelay.
TConnection ConnectToRouter(TRouterInterface& router, const TConnectOptions& options,
                            const TConnectHooks& hooks, const TFlowEvents& events);

// Connection state (after "Retrieving status of controllers."), the tables and their model
// conversions unless noSuck, every controller's version (after "Retrieving version info from
// controllers."), then the expansion modules (after "Retrieving Expansion Module info.").
// routerVersion decides whether the sub-zone tables are read (firmware number above 160).
// The tables are read one after another, stopping at the first one not wholly read; the model is
// changed only once every table was read, so a failed read (Ok false, TableReadFailedMessage)
// leaves it as it was and nothing half-read can be saved or sent back.
TFlowResult ReadConnectedSystem(TRouterInterface& router, TRouterImage& image, TSystemModel& model,
                                const std::string& routerVersion, bool noSuck,
                                TUserPrompts& prompts, const TFlowEvents& events);

// The system's tables alone into the image (the sub-zone tables as routerVersion decides), one
// after another; the first one not wholly read ends it (Ok false, TableReadFailedMessage). The
// model is not touched.
TFlowResult ReadSystemTables(TRouterInterface& router, TRouterImage& image,
                             const std::string& routerVersion, const TFlowEvents& events);

// The read was stopped at the user's request (events.StopAsked, checked before each table and
// before the model is changed): nothing was loaded.
inline constexpr const char* kConnectStopped =
    KEL_TR_NOOP("kel::Messages", "Connecting was stopped. Nothing was loaded from this router.");

// What the user is told when a table could not be read: which one, the router's last status, and
// what to do.
std::string TableReadFailedMessage(const std::string& table, const std::string& lastStatus);

// Why a port could not be used, for a person: the device behind the port's name and the system's
// reason, with what to do for the usual ones (no such device, no permission, busy). errorCode is
// the system's error number, 0 when the reason is not one.
std::string PortProblemDetail(const std::string& device, int errorCode, const std::string& reason);
// The same with the device's access as found (ReadPortAccess, which the form above calls for a
// refusal of permission): the group advice only to a user outside the device's group.
std::string PortProblemDetail(const std::string& device, int errorCode, const std::string& reason,
                              const std::optional<TPortAccess>& access);
// The main window's text for a failed attempt on a port, with the detail after it.
std::string PortOpenFailedMessage(const std::string& portText, const std::string& detail);
// The line went dead during the attempt (adapter unplugged, router's side gone).
std::string LineLostMessage(const std::string& portText);
// The status panel and log while the line is lost: "Connection to PORT lost".
std::string LineLostPanelText(const std::string& portText);

// Whether a configuration file holds a system's configuration: a SOURCE or a CONTROL section.
bool HoldsSystemConfiguration(const TIniFile& ini);
std::string NotAConfigurationFileMessage(const std::string& fileName);
// A file that SystemConfigFileProblems finds problems in (cut short, a section missing): the
// findings, one a line, and that nothing was loaded.
std::string NotWholeConfigurationFileMessage(const std::string& fileName,
                                             const std::vector<std::string>& problems);

// Loading a configuration file through the connection dialog: sources, controllers and router
// options (IRModulation 0), then the offline modules. It is read into a model of its own and
// taken over only when the whole file was read, so a failure (Ok false, the reason and the file
// named) leaves `model` and its state as they were. An existing file without a system's sections,
// or one SystemConfigFileProblems finds problems in (a cut file), is refused with the findings; a
// name that does not exist gives empty lists, as a new configuration would.
TFlowResult LoadConfigurationFile(const std::string& fileName, TSystemModel& model);

// Which controllers are connected now, into the model (F5 and the IR window refresh this).
void RefreshConnectedControllers(TRouterInterface& router, TSystemModel& model);

}  // namespace kel
