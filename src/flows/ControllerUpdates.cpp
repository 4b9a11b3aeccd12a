/*
 * Sends settings, volume tables and firmware to the controllers through the router, and records
 * how it went. A settings update lists its steps, takes the backup, clears the marks of
 * unconnected controllers and then sends to one controller after another until it is done, the
 * line is lost or the user stops it. The outcomes gathered in TSettingsUpdate are what FellShort
 * and SettingsAccountLines judge and tell afterwards. A volume table or firmware goes to a single
 * controller, after a check of the file and a backup; success sets NeedsReboot, which makes later
 * settings updates refuse that controller.
 */
#include "flows/ControllerUpdates.h"

#include <algorithm>
#include <utility>

#include "base/InputFile.h"
#include "flows/FirmwareUpdates.h"
#include "router/TransferFiles.h"

namespace kel {

namespace {

constexpr const char* kSettingsFailed =
    "There was an error while attempting to update the settings table. The error message was: ";

// The router passes one controller's settings on. A port whose line was lost refuses the
// write by raising its text (at once, or before its reader has noticed the hang-up): that is
// this controller's failure, told with the text, and no controller after it can be reached.
bool SendSettings(TRouterInterface& router, TVOKID id, std::string& refusal) {
  try {
    // A plain false leaves `refusal` empty. That is how the callers tell a failed transfer, after
    // which they may go on, from a port that refused the write.
    return router.ControllerTransfers().UpdateControllerSettings(id);
  } catch (const std::exception& e) {
    refusal = e.what();
    return false;
  }
}

// The updates list their steps before they send, so the step is normally found; a controller not
// listed gets one added at the end.
TSettingsStep& StepOf(TSettingsUpdate& result, const TVOK& controller) {
  for (auto& step : result.Steps)
    if (step.ID == controller.ID) return step;
  return result.Steps.emplace_back(TSettingsStep{controller.ID, controller.Name});
}

// One controller of a single-controller update; `name` is what a refusal calls it. True when the
// port refused the write.
bool UpdateSettings(TRouterInterface& router, const TVOK& controller, const std::string& name,
                    TAppState& state, const TFlowEvents& events, TSettingsUpdate& result) {
  Say(events, "Downloading to " + Quoted(controller.Name));
  TSettingsStep& step = StepOf(result, controller);
  std::string refusal;
  // Nothing is sent to such a controller and its change mark stays. `refusal` stays empty, so the
  // function returns false and the caller may go on to the sub-zone.
  if (controller.NeedsReboot) {
    ++result.Refused;
    step.Outcome = TSettingsOutcome::Refused;
    ReportProblem(events, NeedsRebootRefusal(name));
  } else if (!SendSettings(router, controller.ID, refusal)) {
    ++result.Failed;
    step.Outcome = TSettingsOutcome::Failed;
    // A refusing port has given its own text, which is told as it is; otherwise the router's last
    // status explains the failure.
    ReportProblem(events, refusal.empty() ? WithLastStatus(kSettingsFailed, router) : refusal);
  } else {
    ++result.Updated;
    step.Outcome = TSettingsOutcome::Sent;
    // Cleared only after a successful send, so a failed or refused controller still counts as
    // unsent.
    state.MarkControllerSent(controller.ID);
  }
  return !refusal.empty();
}

// The backup before settings go out; a failed one is reported and counts as the one failure.
bool BackedUp(const TFlowEvents& events, TSettingsUpdate& result) {
  const TFlowResult backup = BeforeWrite(events, TWriteKind::ControllerSettings);
  // The single = is meant: it records that the update started and returns true.
  if (backup.Ok) return result.Started = true;
  ++result.Failed;
  ReportProblem(events, backup.Message);
  return false;
}

// A controller the system does not have connected cannot take settings: its mark goes, as the
// whole system's did, so that Exit does not ask about it for ever.
void ForgetUnconnected(const TControllerList& controllers, TAppState& state) {
  // Starts from all controllers and takes out the connected ones, so a controller missing from the
  // list counts as unconnected too.
  TVOKS unconnected = TAppState::kAllControllers;
  for (const auto& c : controllers)
    if (c->Connected) unconnected.Exclude(c->ID);
  state.MarkControllersSent(unconnected);
}

// Empty when no step has this outcome, which lets the caller leave out the whole line.
std::string NameList(const TSettingsUpdate& update, TSettingsOutcome outcome) {
  std::string text;
  for (const auto& step : update.Steps)
    if (step.Outcome == outcome) text += (text.empty() ? "" : ", ") + Quoted(step.Name);
  return text;
}

}  // namespace

std::string NeedsRebootRefusal(const std::string& name) {
  return "The selected controller, " + Quoted(name) +
         ", has had new firmware downloaded to it. It cannot be downloaded to again until the "
         "system has been re-booted.";
}

// Number counts from 1, so 3 gives the letter C. A main controller Den with a connected sub-zone
// Patio reads: VOK A- Den, and SUBZONE-Patio.
std::string ControllerEntryText(const TControllerList& controllers, const TVOK& main) {
  std::string text =
      "VOK " + std::string(1, static_cast<char>('A' + main.Number - 1)) + "- " + main.Name;
  for (const auto& c : controllers)
    if (c->IsSubZone() && c->Connected && c->Number == main.Number)
      text += ", and SUBZONE-" + c->Name;
  return text;
}

std::vector<TControllerEntry> SettingsUpdateEntries(const TControllerList& controllers) {
  std::vector<TControllerEntry> entries;
  for (const auto& c : controllers)
    if (c->Connected && !c->IsSubZone())
      entries.push_back({ControllerEntryText(controllers, *c), c.get()});
  // The entry for all has a null controller, by which PreselectedSettingsEntry knows it. One main
  // controller with its sub-zone is a single entry, so no entry for all is added.
  if (entries.size() > 1) entries.push_back({kAllConnectedControllers, nullptr});
  return entries;
}

// Returns an index into `entries`, or -1 when there are none.
int PreselectedSettingsEntry(const std::vector<TControllerEntry>& entries, TVOKS unsent) {
  if (entries.empty()) return -1;
  int only = -1, zones = 0, all = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TVOK* main = entries[i].Controller;
    if (!main) {
      all = static_cast<int>(i);
      continue;
    }
    // A sub-zone has no entry of its own, so its mark, at the main controller's ordinal plus 4,
    // counts for the main controller's entry.
    if (unsent.Contains(main->ID) || unsent.Contains(static_cast<TVOKID>(Ord(main->ID) + 4))) {
      ++zones;
      only = static_cast<int>(i);
    }
  }
  // Marks on VOK A and its sub-zone are one zone and select A's entry; marks on A and C are two
  // and select the entry for all. With no marks, or no entry for all, the first entry is taken.
  // `only` holds the last zone found, so it means something only when the count is 1.
  if (zones == 1) return only;
  if (zones > 1 && all >= 0) return all;
  return 0;
}

// A refused controller alone does not count as falling short: it waits for the re-boot. An update
// whose backup failed never started, and does count.
bool TSettingsUpdate::FellShort() const {
  if (!Started || Stopped) return true;
  for (const auto& step : Steps)
    if (step.Outcome == TSettingsOutcome::Failed || step.Outcome == TSettingsOutcome::NotReached)
      return true;
  return false;
}

std::vector<std::string> SettingsAccountLines(const TSettingsUpdate& update,
                                              const std::string& backupId,
                                              const std::string& restoreHow) {
  std::vector<std::string> lines;
  if (!update.Started) {
    lines.push_back("Nothing was sent to the controllers.");
    return lines;
  }
  // Adds a line only when some controller had the outcome, so the account has no headings without
  // names.
  const auto add = [&](TSettingsOutcome outcome, const std::string& head) {
    if (std::string names = NameList(update, outcome); !names.empty())
      lines.push_back(head + names + ".");
  };
  add(TSettingsOutcome::Sent, "Took their settings: ");
  add(TSettingsOutcome::Failed, "Failed while being updated: ");
  add(TSettingsOutcome::Refused, "Refused until the system has been re-booted: ");
  add(TSettingsOutcome::NotReached, "Not updated (they keep the settings they had): ");
  if (update.Failed > 0)
    lines.push_back("A controller whose update failed may now hold partly written settings.");
  // An empty `restoreHow` leaves out all mention of a backup, even of a missing one.
  if (restoreHow.empty()) return lines;
  if (backupId.empty())
    lines.push_back("No backup was taken before this update.");
  else
    lines.push_back("The backup " + backupId +
                    " holds what the system held before the write: " + restoreHow + ".");
  return lines;
}

TSettingsUpdate UpdateControllerAndSubZone(TRouterInterface& router,
                                           const TControllerList& controllers, const TVOK& main,
                                           const std::string& entryText, TAppState& state,
                                           const TFlowEvents& events) {
  TSettingsUpdate result;
  // Listed before the backup, so that an update that ends early still names both controllers. A
  // step that is not reached keeps the outcome it was made with.
  result.Steps.push_back({main.ID, main.Name});
  const TVOK* sub = LastConnectedSubZone(controllers, main.Number);
  if (sub) result.Steps.push_back({sub->ID, sub->Name});
  if (!BackedUp(events, result)) return result;
  // Comes after the backup, so a failed backup leaves the marks untouched.
  ForgetUnconnected(controllers, state);
  TFlowProgress progress(router, events);
  const int steps = sub ? 2 : 1;
  ShowStep(events, 0, steps);
  const bool refused = UpdateSettings(router, main, entryText, state, events, result);
  // The sub-zone is reached through the same router, so after a lost line there is no point in
  // trying it. A failed transfer or a refusal for want of a re-boot does not end the update here.
  if (refused || router.LineIsLost()) return result;
  Wait(router, events, kSettingsUpdatePauseMs);
  if (!sub) return result;
  // Asked only when a sub-zone is still to come; with the main controller alone the update is
  // complete by now and does not count as stopped.
  if (StopAsked(events)) {
    result.Stopped = true;
    return result;
  }
  ShowStep(events, 1, steps);
  // The result is not needed, since no controller follows. A refusal names the sub-zone itself,
  // not the list entry chosen.
  UpdateSettings(router, *sub, sub->Name, state, events, result);
  return result;
}

// Takes the connected controllers in list order, sub-zones included. One that fails or is refused
// does not hold up the others, unless the port refuses the write or the line is lost.
TSettingsUpdate UpdateAllControllers(TRouterInterface& router, const TControllerList& controllers,
                                     TAppState& state, const TFlowEvents& events,
                                     const std::function<void(const TVOK&)>& updated) {
  TSettingsUpdate result;
  for (const auto& c : controllers)
    if (c->Connected) result.Steps.push_back({c->ID, c->Name});
  if (!BackedUp(events, result)) return result;
  ForgetUnconnected(controllers, state);
  TFlowProgress progress(router, events);
  const auto connected = static_cast<int>(std::count_if(
      controllers.begin(), controllers.end(), [](const auto& c) { return c->Connected; }));
  // Counts only the connected controllers begun, so it runs from 0 to `connected` - 1 whatever
  // gaps the list has.
  int shown = 0;
  for (const auto& c : controllers) {
    if (!c->Connected) continue;
    if (router.LineIsLost()) break;  // the rest are not reached
    if (StopAsked(events)) {
      result.Stopped = true;
      break;
    }
    ShowStep(events, shown++, connected);
    Say(router, events, "Downloading to " + Quoted(c->Name));
    TSettingsStep& step = StepOf(result, *c);
    if (c->NeedsReboot) {
      ++result.Refused;
      step.Outcome = TSettingsOutcome::Refused;
      ReportProblem(events, NeedsRebootRefusal(c->Name));
      // Goes straight to the next controller, without the pause, since nothing was sent.
      continue;
    }
    std::string refusal;
    const bool ok = SendSettings(router, c->ID, refusal);
    // The pause follows a plain failure as well as a success; it is left out when the line is gone
    // and nothing more will be sent.
    if (refusal.empty() && !router.LineIsLost()) Wait(router, events, kSettingsUpdatePauseMs);
    if (ok) {
      ++result.Updated;
      step.Outcome = TSettingsOutcome::Sent;
      state.MarkControllerSent(c->ID);
      // `updated` may be empty. It is called for successful sends only, after the outcome is
      // recorded and the mark cleared.
      if (updated) updated(*c);
      continue;
    }
    ++result.Failed;
    step.Outcome = TSettingsOutcome::Failed;
    ReportProblem(events, !refusal.empty()
                              ? refusal
                              : WithLastStatus("There was an error while attempting to update the "
                                               "settings table for " +
                                                   Quoted(c->Name) + ". The error message was: ",
                                               router));
    if (!refusal.empty()) break;  // the rest are not reached
  }
  return result;
}

// Empty when the table may be sent. The contents are examined only once InputFileRefusal has
// accepted the file.
std::string VolumeTableRefusal(const TAppState& state) {
  const std::string file = state.ProgramFile(TControllerTransfers::kVolumeTableFile);
  if (std::string refusal =
          InputFileRefusal(file, TControllerTransfers::kVolumeTableFileLimit,
                           std::string(kVolumeFileMissing) + " It should be " + Quoted(file) + ".");
      !refusal.empty())
    return refusal;
  return VolumeTableFileProblem(file);
}

// Unlike the settings entries, these give each connected sub-zone an entry of its own and offer
// none for all.
std::vector<TControllerEntry> VolumeTableEntries(const TControllerList& controllers) {
  std::vector<TControllerEntry> entries;
  for (const auto& c : controllers)
    if (c->Connected) entries.push_back({c->ConnectionName + " (" + c->Name + ")", c.get()});
  return entries;
}

TFlowResult SendVolumeTableTo(TRouterInterface& router, TVOK& controller, const TAppState& state,
                              const TFlowEvents& events) {
  // Tested before the backup, so an unusable file is refused without one being taken.
  if (std::string refusal = VolumeTableRefusal(state); !refusal.empty()) return {false, refusal};
  const std::string file = state.ProgramFile(TControllerTransfers::kVolumeTableFile);
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::VolumeTable); !backup.Ok) return backup;
  TFlowProgress progress(router, events);
  if (!router.ControllerTransfers().SendVolumeTable(controller.ID, file))
    return {false, WithLastStatus("There was an error while attempting to download the volume "
                                  "table. The error message was: ",
                                  router)};
  // Set only after a successful send. From here on both settings updates refuse this controller
  // until the mark is cleared.
  controller.NeedsReboot = true;
  return {true, kVolumeTableSent};
}

TFlowResult LoadControllerFirmware(TRouterInterface& router, TVOK& controller,
                                   const std::string& fileName, const TFlowEvents& events) {
  if (std::string refusal =
          FirmwareFileRefusal(fileName, TControllerFirmware::kControllerFirmwareFileLimit);
      !refusal.empty())
    return {false, refusal};
  // What the file must hold depends on the router's NewRouterExperience as well, so a file can be
  // accepted for one router and refused for another.
  if (std::string problem = ControllerFirmwareFileProblem(fileName, router.NewRouterExperience);
      !problem.empty())
    return {false, std::move(problem)};
  // The last point at which the controller is still untouched: a failed backup is returned as it
  // is and nothing is sent.
  if (TFlowResult backup = BeforeWrite(events, TWriteKind::ControllerFirmware); !backup.Ok)
    return backup;
  Say(events, "Downloading firmware to " + Quoted(controller.Name));
  TFlowProgress progress(router, events);
  if (!router.ControllerFirmware().UpdateControllerFirmware(controller.ID, fileName))
    return {false, WithLastStatus("There was an error while attempting to upgrade the firmware. "
                                  "The error message was: ",
                                  router)};
  controller.NeedsReboot = true;
  return {true, kControllerFirmwareLoaded};
}

// Asks the router at the time of the call instead of relying on the Connected field, which may be
// out of date.
bool ControllerConnectedNow(TRouterInterface& router, TVOKID id) {
  return router.Status().ReadConnectStatus().Contains(id);
}

}  // namespace kel
