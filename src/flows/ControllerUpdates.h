// Passing data on to the zone controllers: the stored settings (one controller with its sub-zone,
// or every connected controller), the default volume table and new controller firmware. A
// controller that took a download is marked NeedsReboot and refused further settings until the
// system has been power-cycled.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flows/FlowEvents.h"
#include "model/AppState.h"
#include "model/Controllers.h"
#include "router/RouterInterface.h"

namespace kel {

inline constexpr int kSettingsUpdatePauseMs = 8000;  // the controller takes its settings meanwhile

inline constexpr const char* kControllerUpdatesComplete =
    "Controller updates complete. For the controllers to recognize the new data, the KEL system "
    "should be powered down for at least 30 seconds to allow the controllers sufficient time to "
    "reset.";
inline constexpr const char* kUpdatesCompleteCaption = "Updates Complete";
inline constexpr const char* kNoControllerSelected =
    "You must select a controller before downloading new firmware.";

// "The selected controller, "<name>", has had new firmware downloaded to it. ..."
std::string NeedsRebootRefusal(const std::string& name);

// The entry a controller list shows for a main controller: "VOK B-" + its name, and
// ", and SUBZONE-" + the name of each connected sub-zone of the same number.
std::string ControllerEntryText(const TControllerList& controllers, const TVOK& main);

inline constexpr const char* kAllConnectedControllers = "All connected controllers.";

// One entry of a controller list: its text and the controller it carries (none for "All
// connected controllers.").
struct TControllerEntry {
  std::string Text;
  TVOK* Controller = nullptr;
};

// The settings update's list: one entry per connected main controller in list order (its
// sub-zones named in it), and "All connected controllers." when there is more than one.
std::vector<TControllerEntry> SettingsUpdateEntries(const TControllerList& controllers);

// The entry the settings dialog starts on: the one zone (main controller or its sub-zone) among the
// entries that has not yet taken its settings, "All connected controllers." when several have, else
// the first entry; -1 when there is none.
int PreselectedSettingsEntry(const std::vector<TControllerEntry>& entries, TVOKS unsent);

// What became of one controller a settings update meant to reach.
enum class TSettingsOutcome {
  Sent,        // the router passed its settings on
  Failed,      // the update failed while under way: the controller may hold part of them
  Refused,     // NeedsReboot: nothing was sent to it
  NotReached,  // stopped as asked, or the line was lost, before its turn: it keeps its settings
};
struct TSettingsStep {
  TVOKID ID = TVOKID::VOKA;
  std::string Name;
  TSettingsOutcome Outcome = TSettingsOutcome::NotReached;
};

// What a settings update did.
struct TSettingsUpdate {
  int Updated = 0;  // controllers that took their settings
  int Failed = 0;
  int Refused = 0;  // NeedsReboot
  // Stopped as asked (events.StopAsked, checked before each controller): the ones not reached
  // keep their settings as they were.
  bool Stopped = false;
  bool Started = false;  // the backup passed: the update went to the controllers
  // Every controller the update meant to reach, in the order it takes them.
  std::vector<TSettingsStep> Steps;
  // Not started, stopped, or a controller failed or was not reached (a refusal alone is told
  // as it happens and leaves the others complete).
  bool FellShort() const;
};

inline constexpr const char* kControllerUpdatesIncomplete =
    "Not every controller took its settings.";
inline constexpr const char* kControllerUpdatesStopped =
    "The controller updates were stopped as asked, between two controllers.";
inline constexpr const char* kPowerDownAfterPartialUpdate =
    "For the controllers that took their settings to recognize the new data, the KEL system should "
    "be powered down for at least 30 seconds.";

// What an update that fell short did, line by line: the controllers that took their
// settings, the one that failed while under way (which may hold part of them), those refused,
// those not reached, and the backup that holds what the system held before (`backupId`, empty:
// none) with how to restore it (`restoreHow`; empty: the caller tells the backup itself).
std::vector<std::string> SettingsAccountLines(const TSettingsUpdate& update,
                                              const std::string& backupId,
                                              const std::string& restoreHow);

// One main controller (entryText names it in a refusal), an 8 s pause whatever happened, then the
// last connected sub-zone controller of the same number. Each controller tried is announced as
// Activity "Downloading to "<name>"". Each refusal or failure goes to
// events.Problem; a success clears that controller's mark (MarkControllerSent). A stop asked
// after the main controller, or a lost line, leaves the sub-zone not reached.
TSettingsUpdate UpdateControllerAndSubZone(TRouterInterface& router,
                                           const TControllerList& controllers, const TVOK& main,
                                           const std::string& entryText, TAppState& state,
                                           const TFlowEvents& events);

// Every connected controller in list order: Activity "Downloading to "<name>"", a refusal for one
// that needs a reboot, otherwise the update and an 8 s pause. Problems go to events.Problem and the
// loop goes on, unless the line was lost (the rest are not reached); a success clears that
// controller's mark (MarkControllerSent). `updated` hears of each controller updated.
TSettingsUpdate UpdateAllControllers(TRouterInterface& router, const TControllerList& controllers,
                                     TAppState& state, const TFlowEvents& events,
                                     const std::function<void(const TVOK&)>& updated = {});

inline constexpr const char* kVolumeFileMissing =
    "The volume file does not exist. Re-installing the latest KEL Config version may fix this.";
inline constexpr const char* kVolumeTableSent = "Volume table download competed.";
inline constexpr const char* kVolumeTableSentCaption = "Download Complete";
inline constexpr const char* kNoControllerForVolumeTable =
    "You must select a controller before downloading the volume table.";
inline constexpr const char* kVolumeTableQuestionCaption = "Are you sure?";
inline constexpr const char* kVolumeTableQuestion =
    "Before beginning download, make sure you have a stable power source to your router and make "
    "sure no cables are plugged or unplugged from the system during the transfer. If the transfer "
    "is interrutped unexpectedly, your Controller may become unusable. Are you sure you want to "
    "continue?";

// "" when default.vtb can be sent; else kVolumeFileMissing with its path for a missing one, the
// reader's text naming the cause for one that cannot be read, or what is wrong with its bytes
// (not 512).
std::string VolumeTableRefusal(const TAppState& state);

// The volume table's list: every connected controller, main or sub-zone, in list order, as
// ConnectionName + " (" + Name + ")".
std::vector<TControllerEntry> VolumeTableEntries(const TControllerList& controllers);

// default.vtb of the program folder into one controller; success marks it NeedsReboot.
TFlowResult SendVolumeTableTo(TRouterInterface& router, TVOK& controller, const TAppState& state,
                              const TFlowEvents& events);

inline constexpr const char* kControllerFirmwareLoaded =
    "Firmware download complete. You must reboot your the system before it will recognize the new "
    "controller firmware. You will not have any further access to the controller you just loaded "
    "firmware into until you have restarted your system and re-connected to it with this "
    "application.";

// New firmware from `fileName` into one controller (Activity "Downloading firmware to "<name>""),
// success marks it NeedsReboot. A missing file is refused before anything is sent.
TFlowResult LoadControllerFirmware(TRouterInterface& router, TVOK& controller,
                                   const std::string& fileName, const TFlowEvents& events);

// Whether the router reports the controller connected now.
bool ControllerConnectedNow(TRouterInterface& router, TVOKID id);

}  // namespace kel
