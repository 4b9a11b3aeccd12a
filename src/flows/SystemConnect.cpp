/*
 * Takes a router from first contact to a filled model, and loads the same model from a
 * configuration file instead. ConnectToRouter obtains and checks both version texts, then settles
 * the upgrade question and the protocol variant; the router version it returns is what
 * ReadConnectedSystem needs to choose the tables to read. Both ways of loading collect their data
 * aside first and change the caller's model late, so that an early failure costs nothing.
 * Decisions that belong to a user are passed out through hooks, and the texts for failures are
 * built here too.
 */
#include "flows/SystemConnect.h"

#include "base/TextCase.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "base/Quoted.h"
#include "base/TextCase.h"
#include "config/SystemConfigFile.h"
#include "router/VersionNumbers.h"

namespace kel {

namespace {

constexpr int kSubZoneTablesAbove = 160;    // routers above this firmware hold sub-zone tables
constexpr int kConnectStatusPauseMs = 500;  // before asking which controllers are connected
constexpr int kAfterConnectStatusPauseMs = 250;
constexpr int kVersionsPauseMs = 500;  // before asking the controllers' versions

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Applies is a plain function pointer, so a row's test can capture nothing and must decide from
// the two version texts alone.
struct TUpgradeRow {
  bool (*Applies)(const std::string& router, const std::string& comm);
  TUpgradeStep Step;
};

// In the order they are tried: an old router passes through them one power cycle at a time.
const std::array<TUpgradeRow, 4>& UpgradeChain() {
  // The order matters because the conditions overlap. With both texts at 1.0.3, rows one and three
  // hold and step 1 must win. Once the communications processor reports 1.0.4, step 2 applies
  // whatever the router says; after that the router's own text leads to step 3 at 1.0.3 and step 4
  // at 1.0.4.
  static const std::array<TUpgradeRow, 4> chain = {{
      {[](const std::string& router, const std::string& comm) {
         // A router already at 1.0.4 is left out here, so with the communications processor still
         // at 1.0.3 it falls through to step 4.
         return Contains(comm, "1.0.3") && !Contains(router, "1.0.4");
       },
       {1,
        "The firmware in the connected router is not compatible with this application. You will "
        "need to upgrade your router firmware in four steps before you can use it with this "
        "application. First, YOU MUST UPGRADE TO VERSION 1.0.4. The Load Firmware dialog will "
        "automatically be opened for you now. ",
        true, true, false, false, "QRF_1-0-4.QRF"}},
      {[](const std::string&, const std::string& comm) { return Contains(comm, "1.0.4"); },
       {2,
        "The firmware in the router must be upgraded again before this application can control "
        "the router. You must upgrade to version 1.0.6 before upgrading further. The Load "
        "Firmware dialog will automatically be opened for you.",
        true, false, false, false, "QRF_1-0-6.QRF"}},
      {[](const std::string& router, const std::string&) { return Contains(router, "1.0.3"); },
       {3,
        "The firmware in the router must be upgraded again before this application can read data "
        "from the router. You must upgrade to version 1.0.6A before upgrading further. The Load "
        "Firmware dialog will automatically be opened for you.",
        false, false, true, true, "QRF_1-0-6A.QRF"}},
      {[](const std::string& router, const std::string&) { return Contains(router, "1.0.4"); },
       {4,
        "You are now at the last required firmware upgrade. The firmware in the router must be "
        "upgraded one more time before this application can read data from the router. The "
        "final required upgrade is to version 1.0.6B. The Load Firmware dialog will "
        "automatically be opened for you.",
        false, false, true, false, "QRF_1-0-6B.QRF"}},
  }};
  return chain;
}

}  // namespace

// When no row applies, the default-constructed step carries Step 0, which callers test for.
TUpgradeStep ForcedUpgradeStep(const std::string& routerVersion, const std::string& commVersion) {
  for (const auto& row : UpgradeChain())
    if (row.Applies(routerVersion, commVersion)) return row.Step;
  return {};
}

std::string CommVersionOrUnknown(const std::string& reply) {
  return reply.empty() ? "Unknown" : reply;
}

// Expects the text after CommVersionOrUnknown: a raw empty reply does not contain "Unknown" and
// would pass as working.
bool CommunicationFailure(const std::string& routerVersion, const std::string& commVersion) {
  return Contains(commVersion, "Unknown") && !Contains(routerVersion, "1.0.4");
}

bool HasVersionForm(const std::string& reply) {
  // An index past the end counts as no digit, so a reply cut off after a point, such as "1.",
  // fails without separate length checks.
  auto digitAt = [&reply](size_t i) { return i < reply.size() && IsAsciiDigit(reply[i]); };
  // Digits wherever the version is read (VersionToNumber): around the first point, and after the
  // second one when there is one.
  const size_t dot = reply.find('.');
  // In "V1.6" the point is at 2, with digits at 1 and 3, so it passes; "HQ 2" has no point and
  // fails.
  if (dot == std::string::npos || dot == 0 || !digitAt(dot - 1) || !digitAt(dot + 1)) return false;
  const size_t second = reply.find('.', dot + 1);
  if (second != std::string::npos && !digitAt(second + 1)) return false;
  // The router kind is read from the fourth character of an "HQ" reply (IsVersion2Router): a
  // garbled digit there would make the router another kind.
  if (reply.starts_with("HQ") && !(digitAt(3) && dot == 4)) return false;
  return true;
}

std::string GarbledVersionMessage(const std::string& reply) {
  return "The router answered \"" + reply +
         "\", which is not a version. The line may be disturbed: check the cable and the "
         "connections, power cycle the KEL system if it persists, and try again.";
}

// The size test comes first because compare throws when its start lies beyond the end of the text.
// It also makes an empty version, as in demo mode, count as not version 2.
bool IsVersion2Router(const std::string& routerVersion) {
  return routerVersion.size() >= 5 && routerVersion.compare(3, 2, "2.") == 0;
}

int VersionDigitsNumber(const std::string& text) {
  constexpr int kMax = std::numeric_limits<int>::max();
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    const int digit = c - '0';
    // The limit is tested before multiplying, since signed overflow is undefined. With a 32-bit
    // int, 214748364 followed by 7 still fits exactly, while followed by 8 it becomes the maximum;
    // from there further digits leave it at the maximum.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

bool PastUpgradeSequence(const std::string& routerVersion, const std::string& commVersion) {
  constexpr int kLastChainFirmware = 106;
  const bool newer = VersionDigitsNumber(routerVersion) > kLastChainFirmware ||
                     VersionDigitsNumber(commVersion) > kLastChainFirmware;
  auto inChain = [](const std::string& t) { return Contains(t, "1.0.3") || Contains(t, "1.0.4"); };
  return newer && !inChain(routerVersion) && !inChain(commVersion);
}

// The test for "1-0-6" also catches the 1-0-6A and 1-0-6B files. The whole of fileName is
// searched, so a folder name containing either text matches as well.
bool RefusesEarlierRouterFirmware(const std::string& routerVersion, const std::string& commVersion,
                                  const std::string& fileName) {
  return PastUpgradeSequence(routerVersion, commVersion) &&
         (Contains(fileName, "1-0-4") || Contains(fileName, "1-0-6"));
}

// A marker the step does not set keeps its earlier value. Step 1 turns part 1 on and step 2 turns
// it off; steps 3 and 4 do the same with part 2.
void ApplyUpgradeMarkers(const TUpgradeStep& step, TAppState& state) {
  if (step.SetsPart1) state.LegacyLayoutPart1 = step.Part1Value;
  if (step.SetsPart2) state.LegacyLayoutPart2 = step.Part2Value;
}

// The outcome starts as NoResponse and becomes Connected only at the very end, so each early
// return reports how far the attempt came. Hooks may be left empty; a missing decision hook counts
// as a refusal.
TConnection ConnectToRouter(TRouterInterface& router, const TConnectOptions& options,
                            const TConnectHooks& hooks, const TFlowEvents& events) {
  TConnection c;
  if (hooks.SetCharDelay) hooks.SetCharDelay(kFirstCharDelay);
  // Silence and a garbled reply each use up a try, and the first well-formed version ends the
  // loop.
  for (int i = 0; i < kVersionTries && c.RouterVersion.empty(); ++i) {
    std::string reply = router.Status().ReadRouterVersion();
    if (!reply.empty() && !HasVersionForm(reply)) {
      c.GarbledReply = std::move(reply);
      continue;
    }
    c.RouterVersion = std::move(reply);
  }
  if (c.RouterVersion.empty() && !options.Demo) {
    // One garbled reply among silent tries is enough for Garbled, since it shows that something
    // answered. In demo mode this block is skipped and the attempt goes on with an empty router
    // version.
    if (!c.GarbledReply.empty()) c.Outcome = TConnectOutcome::Garbled;
    return c;
  }

  Say(router, events, kConnecting);
  ReportStatus(router, events, kRetrievingCommStatus);
  // A reply without the form of a version is asked again, like the router's; a time-out is not
  // (a silent communications processor is a case of its own).
  std::string comm;
  // Leaves comm empty, well formed, or holding the last garbled reply; only that last case fails
  // below. GarbledReply stays set even if a later try succeeds, so callers should go by Outcome
  // and not by that field.
  for (int i = 0; i < kVersionTries; ++i) {
    comm = router.Status().ReadCommVersion();
    if (comm.empty() || HasVersionForm(comm)) break;
    c.GarbledReply = comm;
  }
  if (!comm.empty() && !HasVersionForm(comm)) {
    c.Outcome = TConnectOutcome::Garbled;
    return c;
  }
  c.CommVersion = CommVersionOrUnknown(comm);
  // Must come before the upgrade check, which would otherwise open the firmware step before the
  // user had agreed to go on without the communications processor.
  if (CommunicationFailure(c.RouterVersion, c.CommVersion) &&
      !(hooks.ContinueWithoutComm && hooks.ContinueWithoutComm())) {
    c.Outcome = TConnectOutcome::Declined;
    return c;
  }

  if (!options.NoUpgrade) c.Upgrade = ForcedUpgradeStep(c.RouterVersion, c.CommVersion);
  // The hook gets c with both versions and the step filled in. When it returns false, the function
  // leaves without touching the protocol variant or the faster byte pause.
  if (c.Upgrade.Step != 0 && !(hooks.Upgrade && hooks.Upgrade(c))) {
    c.Outcome = TConnectOutcome::Upgrading;
    return c;
  }

  c.Version2 = IsVersion2Router(c.RouterVersion);
  // Assigned for either kind, so connecting to an older router clears what a version 2 router left
  // behind.
  router.NewRouterExperience = c.Version2;
  if (c.Version2 && hooks.SetCharDelay) hooks.SetCharDelay(kVersion2CharDelay);
  c.Outcome = TConnectOutcome::Connected;
  return c;
}

// The set and the controllers' own Connected flags are updated together, because
// ReadConnectedSystem and others go by the flags and not by the set.
void RefreshConnectedControllers(TRouterInterface& router, TSystemModel& model) {
  model.FConnectedSet = router.Status().ReadConnectStatus();
  SetConnected(model.FControllers, model.FConnectedSet);
}

// One section with either prefix is enough, and case counts. This only tells a foreign file from a
// configuration; whether it is whole is judged by SystemConfigFileProblems.
bool HoldsSystemConfiguration(const TIniFile& ini) {
  for (const auto& section : ini.ReadSections())
    if (section.starts_with("SOURCE") || section.starts_with("CONTROL")) return true;
  return false;
}

std::string NotAConfigurationFileMessage(const std::string& fileName) {
  return "The file " + Quoted(fileName) +
         " holds no system configuration (no SOURCE or CONTROL section).";
}

std::string NotWholeConfigurationFileMessage(const std::string& fileName,
                                             const std::vector<std::string>& problems) {
  std::string text = "The file " + Quoted(fileName) + " is not a whole configuration file:";
  for (const auto& problem : problems) text += "\n- " + problem;
  return text + "\n\nThe file " + Quoted(fileName) + " was not loaded; nothing has changed.";
}

TFlowResult LoadConfigurationFile(const std::string& fileName, TSystemModel& model) {
  // The working model is built on a state of its own, so nothing the readers set reaches the
  // caller's state. The connected set is lent to it and not written back.
  TAppState state;
  TSystemModel loaded(state);
  loaded.FConnectedSet = model.FConnectedSet;
  try {
    const TIniFile ini(fileName);
    // Both checks on the content are skipped for a name that does not exist, which would otherwise
    // be refused for having no sections.
    if (std::filesystem::exists(fileName) && !HoldsSystemConfiguration(ini))
      return {false, NotAConfigurationFileMessage(fileName)};
    ReadSources(ini, loaded);
    ReadControllers(ini, loaded);
    ReadRouterOptions(ini, loaded);
    // A cut file would leave the controllers after the cut with their defaults.
    if (std::filesystem::exists(fileName))
      if (const auto problems = SystemConfigFileProblems(ini); !problems.empty())
        return {false, NotWholeConfigurationFileMessage(fileName, problems)};
  } catch (const std::exception& e) {
    return {false, std::string(e.what()) + "\n\nThe file " + Quoted(fileName) +
                       " was not loaded; nothing has changed."};
  }
  // Done before the first move below, so an exception here still finds the caller's model
  // unchanged.
  loaded.CreateOfflineModules();
  // From here on the model is replaced piece by piece. Of the working state only IRModulation is
  // taken over; its other fields, the change flags among them, are dropped.
  model.FInputs = std::move(loaded.FInputs);
  model.FControllers = std::move(loaded.FControllers);
  model.FModules = std::move(loaded.FModules);
  model.RoutePages = loaded.RoutePages;
  model.ReceivePages = loaded.ReceivePages;
  model.State.IRModulation = loaded.State.IRModulation;
  return {true, ""};
}

std::string TableReadFailedMessage(const std::string& table, const std::string& lastStatus) {
  std::string text = "Could not read the " + table + " from the router";
  text += lastStatus.empty() ? "." : " (" + lastStatus + ").";
  return text +
         " Nothing was loaded from this router. Check the cable and its connections, power cycle "
         "the KEL system, and try again.";
}

namespace {

// One table of the system read: its name as the user knows it and its read.
struct TTableRead {
  std::string Name;
  std::function<bool()> Read;
};

// Builds the list without reading anything, so the caller can check for a stop between tables. The
// lambdas hold router and image by reference, and both must outlive the list; z is copied because
// the loop has ended by the time they run. Firmware 160 gives five reads, 161 gives nine.
std::vector<TTableRead> SystemTables(TRouterInterface& router, TRouterImage& image, int firmware) {
  std::vector<TTableRead> tables;
  for (int z = 0; z < 4; ++z)
    tables.push_back(
        {std::string("VOK ") + static_cast<char>('A' + z) + " Table",
         [&router, &image, z] { return router.Reading().ReadControllerTable(image, z); }});
  if (firmware > kSubZoneTablesAbove) {
    for (int z = 0; z < 4; ++z)
      tables.push_back(
          {std::string("VOK ") + static_cast<char>('A' + z) + " Expansion Table",
           [&router, &image, z] { return router.Reading().ReadSubZoneTable(image, z); }});
  }
  tables.push_back({"Master Source Table",
                    [&router, &image] { return router.Reading().ReadRouterOptionsTable(image); }});
  return tables;
}

}  // namespace

// Looks up the device's group only when permission was refused, as no other case uses it.
std::string PortProblemDetail(const std::string& device, int errorCode, const std::string& reason) {
  const bool refused = errorCode == EACCES || errorCode == EPERM;
  return PortProblemDetail(device, errorCode, reason,
                           refused ? ReadPortAccess(device) : std::nullopt);
}

std::string PortProblemDetail(const std::string& device, int errorCode, const std::string& reason,
                              const std::optional<TPortAccess>& access) {
  switch (errorCode) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "The device " + device +
             " does not exist: check that the serial adapter is plugged in, or choose another "
             "port.";
    case EACCES:
    case EPERM: {
      // Without access details the three tests below all fail, and the last advice is given with
      // this usual group name.
      const std::string group = access ? access->Group : "dialout";
      // The order goes from cases where joining the group cannot help to the one where it can: the
      // process already has the group, there is no group to join, the user has joined but this
      // session predates it, and finally the user still has to join.
      if (access && access->ProcessInGroup)
        return "You have no permission to use " + device + ", although you are in its group " +
               group + ": check the device's permissions (ls -l " + device + ").";
      if (access && !access->GroupToJoin)
        return "You have no permission to use " + device +
               ": check the device's permissions (ls -l " + device + ").";
      if (access && access->UserInGroup)
        return "You have no permission to use " + device + ": your user is in the " + group +
               " group, but this session started before it was added: log out and in again.";
      return "You have no permission to use " + device + ": add your user to the " + group +
             " group (sudo usermod -aG " + group + " $USER) and log in again.";
    }
    // The rfind from position 0 is a prefix test: a reason of "in use by process 812" is put into
    // the sentence as it stands, and other reasons get the general wording.
    case EBUSY:
      // The port names the holder when its lock file or flock tells it.
      if (reason.rfind("in use by process ", 0) == 0)
        return "The device " + device + " is " + reason + ".";
      return "The device " + device + " is in use by another program.";
    default:
      return device + ": " + reason + ".";
  }
}

std::string PortOpenFailedMessage(const std::string& portText, const std::string& detail) {
  return "Could not open serial port " + portText +
         ". Close any other applications which might be using the port, or select a different "
         "port number.\n\n" +
         detail;
}

std::string LineLostPanelText(const std::string& portText) {
  return "Connection to " + portText + " lost";
}

std::string LineLostMessage(const std::string& portText) {
  return "The connection to the router on " + portText +
         " was lost. Check the cable and the adapter, make sure the router is powered, and "
         "connect again.";
}

// A stop or failure part way may leave the earlier tables in image, so its content counts only
// when Ok is true. A stop asked for during the last table goes unnoticed here.
TFlowResult ReadSystemTables(TRouterInterface& router, TRouterImage& image,
                             const std::string& routerVersion, const TFlowEvents& events) {
  for (const auto& table : SystemTables(router, image, VersionToNumber(routerVersion))) {
    if (StopAsked(events)) return {false, kConnectStopped};
    if (!table.Read())
      return {false, TableReadFailedMessage(table.Name, router.Channel().LastStatus())};
  }
  return {true, ""};
}

TFlowResult ReadConnectedSystem(TRouterInterface& router, TRouterImage& image, TSystemModel& model,
                                const std::string& routerVersion, bool noSuck,
                                TUserPrompts& prompts, const TFlowEvents& events) {
  const int firmware = VersionToNumber(routerVersion);

  ReportStatus(router, events, "Retrieving status of controllers.");
  Wait(router, events, kConnectStatusPauseMs);
  // Kept aside until the tables are in: a failed read leaves the model untouched.
  const TVOKS connected = router.Status().ReadConnectStatus();
  Wait(router, events, kAfterConnectStatusPauseMs);

  if (!noSuck) {
    for (const auto& table : SystemTables(router, image, firmware)) {
      if (StopAsked(events)) return {false, kConnectStopped};
      if (!table.Read())
        return {false, TableReadFailedMessage(table.Name, router.Channel().LastStatus())};
    }
  }
  // The last point where a stop has no effect on the model. It catches a request made during the
  // final table, and is the only check when noSuck skips the tables.
  if (StopAsked(events)) return {false, kConnectStopped};

  model.FConnectedSet = connected;
  SetConnected(model.FControllers, model.FConnectedSet);
  if (!noSuck) {
    // Without the signature the inputs already in the model are kept, and the flags mark them for
    // writing; the controllers and options below are loaded from the image in either case.
    if (image.HasOptionsSignature()) {
      model.LoadInputsFromRouter(image);
    } else {
      // A router that never held this program's tables: everything is still to be written.
      model.State.SourceTableChanged = true;
      model.State.MarkControllersChanged();
    }
    model.LoadControllersFromRouter(image, firmware);
    model.LoadRouterOptionsFromRouter(image);
    // Has to follow both the inputs and the controllers, since it carries the one into the other.
    CopyInputsToControllers(model.FControllers, model.FInputs);
    model.LoadCustomEQFromRouter(image);
  }

  ReportStatus(router, events, "Retrieving version info from controllers.");
  Wait(router, events, kVersionsPauseMs);
  // Only connected controllers are asked. Afterwards Version is never empty: it holds the reply,
  // "Unknown" for no answer, or "Not Connected". A silent controller does not make the whole read
  // fail.
  for (auto& controller : model.FControllers) {
    if (!controller->Connected) {
      controller->Version = "Not Connected";
      continue;
    }
    int hardware = 0;  // the controller's update procedure; connecting has no use for it
    std::string text;
    router.Status().ReadControllerVersion(controller->ID, hardware, text);
    controller->Version = text.empty() ? "Unknown" : text;
  }

  ReportStatus(router, events, "Retrieving Expansion Module info.");
  model.ReadExpansionModules(router, prompts);
  return {true, ""};
}

// Each return assigns the switch and passes on the assigned true. Switches already set stay set,
// so calls for several arguments add up; "nosuck" is accepted, "demo" is not.
bool ReadStartupSwitch(const std::string& argument, TStartupSwitches& switches) {
  if (argument == "DEMO") return switches.Demo = true;
  if (SameTextIgnoringCase(argument, "NOUPGRADE")) return switches.NoUpgrade = true;
  if (SameTextIgnoringCase(argument, "NOSUCK")) return switches.NoSuck = true;
  return false;
}

}  // namespace kel
