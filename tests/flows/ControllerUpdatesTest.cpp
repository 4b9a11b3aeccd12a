// Passing data on to the controllers: settings one by one or to all, the 8 s pauses, refusals of a
// controller that needs a reboot, the volume table and controller firmware marking it so.
#include "flows/ControllerUpdates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FlowFixture.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

class ControllerUpdatesTest : public test::FlowTest {
 protected:
  void SetUp() override { Begin(2); }
  void Begin(int routerKind) {
    kelsim::TSimOptions options;
    options.RouterKind = routerKind;
    Start(options);  // zones A..D connected, sub-zones of A, B and D
    FRouter.NewRouterExperience = routerKind == 2;
    FModel.FConnectedSet = FRouter.Status().ReadConnectStatus();
    SetConnected(FModel.FControllers, FModel.FConnectedSet);
    FSim->ClearLogs();
  }
  int SettingsUpdates(TVOKID id) const {
    return FSim->Controllers().Update(Ord(id)).SettingsUpdates;
  }
};

TEST_F(ControllerUpdatesTest, AllConnectedControllersInListOrderSkippingOneThatNeedsAReboot) {
  Controller(TVOKID::VOKB).NeedsReboot = true;
  FState.ControllersChanged = true;
  std::vector<std::string> updated;
  const TSettingsUpdate result =
      UpdateAllControllers(FRouter, FModel.FControllers, FState, FEvents,
                           [&](const TVOK& c) { updated.push_back(test::Label(c.ID)); });
  EXPECT_EQ(result.Updated, 6);
  EXPECT_EQ(result.Refused, 1);
  EXPECT_EQ(result.Failed, 0);
  EXPECT_EQ(FState.UnsentControllers(), TVOKS{TVOKID::VOKB});  // only the refused one is left
  EXPECT_EQ(updated, (std::vector<std::string>{"A", "A-Sub", "B-Sub", "C", "D", "D-Sub"}));
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKB), 0);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKA), 1);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKDE), 1);
  // Each update is followed by the pause; the refused controller gets none.
  EXPECT_EQ(Logged("wait"), std::vector<std::string>(6, "8000"));
  const auto problems = Logged("problem");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], NeedsRebootRefusal(Controller(TVOKID::VOKB).Name));
  EXPECT_EQ(Logged("activity").size(), 7u);
  EXPECT_EQ(Logged("activity")[0], "Downloading to \"" + Controller(TVOKID::VOKA).Name + "\"");
}

// The whole update's steps, for the share the dialogs and kelcfg show: one per connected
// controller, a refused one included; a controller and its sub-zone are two.
TEST_F(ControllerUpdatesTest, EachControllerIsAStepOfTheWhole) {
  FEvents.Step = [this](int step, int steps) {
    FLog.push_back("step " + std::to_string(step) + "/" + std::to_string(steps));
  };
  Controller(TVOKID::VOKB).NeedsReboot = true;
  UpdateAllControllers(FRouter, FModel.FControllers, FState, FEvents, {});
  EXPECT_EQ(Logged("step"),
            (std::vector<std::string>{"0/1", "0/7", "1/7", "2/7", "3/7", "4/7", "5/7", "6/7"}));
  struct TCase {
    TVOKID Id;
    std::vector<std::string> Steps;
  };
  const TCase cases[] = {{TVOKID::VOKA, {"0/1", "0/2", "1/2"}}, {TVOKID::VOKC, {"0/1", "0/1"}}};
  for (const auto& c : cases) {
    FLog.clear();
    TVOK& controller = Controller(c.Id);
    UpdateControllerAndSubZone(FRouter, FModel.FControllers, controller, controller.Name, FState,
                               FEvents);
    EXPECT_EQ(Logged("step"), c.Steps) << test::Label(c.Id);
  }
}

// A stop asked during one controller's update lets that one finish (with its pause) and begins
// no other.
TEST_F(ControllerUpdatesTest, AStopAskedEndsTheUpdatesBeforeTheNextController) {
  std::vector<std::string> updated;
  FEvents.StopAsked = [&] { return updated.size() >= 2; };
  const TSettingsUpdate result =
      UpdateAllControllers(FRouter, FModel.FControllers, FState, FEvents,
                           [&](const TVOK& c) { updated.push_back(test::Label(c.ID)); });
  EXPECT_TRUE(result.Stopped);
  EXPECT_EQ(result.Updated, 2);
  EXPECT_EQ(result.Failed, 0);
  EXPECT_EQ(updated, (std::vector<std::string>{"A", "A-Sub"}));
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKB), 0);
  EXPECT_EQ(Logged("wait"), std::vector<std::string>(2, "8000"));
  EXPECT_EQ(Logged("activity").size(), 2u);
  EXPECT_TRUE(result.FellShort());
  const auto name = [this](TVOKID id) { return "\"" + Controller(id).Name + "\""; };
  EXPECT_EQ(SettingsAccountLines(result, "B1", "RESTORE"),
            (std::vector<std::string>{
                "Took their settings: " + name(TVOKID::VOKA) + ", " + name(TVOKID::VOKAE) + ".",
                "Not updated (they keep the settings they had): " + name(TVOKID::VOKB) + ", " +
                    name(TVOKID::VOKBE) + ", " + name(TVOKID::VOKC) + ", " + name(TVOKID::VOKD) +
                    ", " + name(TVOKID::VOKDE) + ".",
                "The backup B1 holds what the system held before the write: RESTORE."}));
}

// A pulled cable: the port refuses the write of one controller's settings with its own text (as
// a line's port does once its line is lost). That controller failed while under way, none after it
// is tried, and the update ends with its account, not with the port's exception.
TEST_F(ControllerUpdatesTest, ALostLineFailsTheControllerUnderWayAndReachesNoOther) {
  const auto name = [this](TVOKID id) { return "\"" + Controller(id).Name + "\""; };
  struct TCase {
    const char* Name;
    bool All;  // else zone B with its sub-zone
    const char* RefusedCommand;
    std::vector<std::string> Account;
    bool LostFirst = true;  // the line reported lost before the port's refusal, else after it
  };
  const std::vector<TCase> cases = {
      {"all, at B",
       true,
       "~SB",
       {"Took their settings: " + name(TVOKID::VOKA) + ", " + name(TVOKID::VOKAE) + ".",
        "Failed while being updated: " + name(TVOKID::VOKB) + ".",
        "Not updated (they keep the settings they had): " + name(TVOKID::VOKBE) + ", " +
            name(TVOKID::VOKC) + ", " + name(TVOKID::VOKD) + ", " + name(TVOKID::VOKDE) + ".",
        "A controller whose update failed may now hold partly written settings.",
        "The backup B1 holds what the system held before the write: RESTORE."}},
      {"zone B, at its main controller",
       false,
       "~SB",
       {"Failed while being updated: " + name(TVOKID::VOKB) + ".",
        "Not updated (they keep the settings they had): " + name(TVOKID::VOKBE) + ".",
        "A controller whose update failed may now hold partly written settings.",
        "The backup B1 holds what the system held before the write: RESTORE."}},
      {"zone B, at its sub-zone",
       false,
       "~SF",
       {"Took their settings: " + name(TVOKID::VOKB) + ".",
        "Failed while being updated: " + name(TVOKID::VOKBE) + ".",
        "A controller whose update failed may now hold partly written settings.",
        "The backup B1 holds what the system held before the write: RESTORE."}},
      {"all, at B, the write failing before the hang-up is noticed",
       true,
       "~SB",
       {"Took their settings: " + name(TVOKID::VOKA) + ", " + name(TVOKID::VOKAE) + ".",
        "Failed while being updated: " + name(TVOKID::VOKB) + ".",
        "Not updated (they keep the settings they had): " + name(TVOKID::VOKBE) + ", " +
            name(TVOKID::VOKC) + ", " + name(TVOKID::VOKD) + ", " + name(TVOKID::VOKDE) + ".",
        "A controller whose update failed may now hold partly written settings.",
        "The backup B1 holds what the system held before the write: RESTORE."},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FSimClock.reset();  // before the simulator it runs on goes
    Begin(2);
    FRouter.LineOpened();  // the last case's line was lost
    const auto toSim = FRouter.OnProtocolWrite;
    FRouter.OnProtocolWrite = [&](const char* pc, int len) {
      if (std::string_view(pc, len).starts_with(c.RefusedCommand)) {
        if (c.LostFirst) FRouter.LineLost("/dev/ttyUSB0: connection lost");
        throw std::runtime_error("/dev/ttyUSB0: connection lost");
      }
      toSim(pc, len);
    };
    std::vector<std::string> problems;
    FEvents.Problem = [&](const std::string& text) { problems.push_back(text); };
    FState.MarkControllersChanged();
    const TSettingsUpdate result =
        c.All ? UpdateAllControllers(FRouter, FModel.FControllers, FState, FEvents)
              : UpdateControllerAndSubZone(FRouter, FModel.FControllers, Controller(TVOKID::VOKB),
                                           "ZONE B", FState, FEvents);
    EXPECT_TRUE(result.FellShort());
    EXPECT_FALSE(result.Stopped);
    EXPECT_EQ(result.Failed, 1);
    EXPECT_EQ(problems, std::vector<std::string>{"/dev/ttyUSB0: connection lost"});
    EXPECT_EQ(SettingsAccountLines(result, "B1", "RESTORE"), c.Account);
    // Only the controllers that took their settings lose their mark.
    for (const auto& step : result.Steps)
      EXPECT_EQ(FState.UnsentControllers().Contains(step.ID),
                step.Outcome != TSettingsOutcome::Sent)
          << step.Name;
  }
}

TEST(SettingsAccountTest, AnUpdateThatNeverStartedOrHadNoBackupSaysSo) {
  TSettingsUpdate notStarted;
  notStarted.Steps = {{TVOKID::VOKA, "KITCHEN", TSettingsOutcome::NotReached}};
  EXPECT_TRUE(notStarted.FellShort());
  EXPECT_EQ(SettingsAccountLines(notStarted, "B1", "RESTORE"),
            std::vector<std::string>{"Nothing was sent to the controllers."});
  TSettingsUpdate refusedOnly;
  refusedOnly.Started = true;
  refusedOnly.Refused = 1;
  refusedOnly.Steps = {{TVOKID::VOKA,
                        "K\xFC"
                        "CHE",
                        TSettingsOutcome::Refused},
                       {TVOKID::VOKB, "DEN", TSettingsOutcome::Sent}};
  EXPECT_FALSE(refusedOnly.FellShort()) << "a refusal is told as it happens";
  EXPECT_EQ(SettingsAccountLines(refusedOnly, "", "RESTORE"),
            (std::vector<std::string>{"Took their settings: \"DEN\".",
                                      "Refused until the system has been re-booted: \"K\xFC"
                                      "CHE\".",
                                      "No backup was taken before this update."}));
}

TEST_F(ControllerUpdatesTest, EveryFailureIsNamedPausedAfterAndLeavesTheFlagSet) {
  // An older router asks each controller into its update mode; here none enters it.
  Begin(1);
  kelsim::TSimUpdateFaults faults;
  faults.RefuseModes = true;
  FSim->Controllers().SetUpdateFaults(faults);
  FState.ControllersChanged = true;
  const TSettingsUpdate result =
      UpdateAllControllers(FRouter, FModel.FControllers, FState, FEvents);
  EXPECT_EQ(result.Failed, 7);  // every connected controller
  EXPECT_EQ(result.Updated, 0);
  EXPECT_TRUE(FState.ControllersChanged);
  const auto problems = Logged("problem");
  ASSERT_EQ(problems.size(), 7u);
  EXPECT_TRUE(problems[0].starts_with(
      "There was an error while attempting to update the settings table for \"" +
      Controller(TVOKID::VOKA).Name + "\". The error message was: \""))
      << problems[0];
  EXPECT_EQ(Logged("wait"), std::vector<std::string>(7, "8000"));
}

TEST_F(ControllerUpdatesTest, OneControllerPausesEvenWhenRefusedThenItsSubZone) {
  TVOK& b = Controller(TVOKID::VOKB);
  const std::string entry = ControllerEntryText(FModel.FControllers, b);
  EXPECT_EQ(entry, "VOK B- " + b.Name + ", and SUBZONE-" + Controller(TVOKID::VOKBE).Name);

  b.NeedsReboot = true;
  FState.ControllersChanged = true;
  TSettingsUpdate result =
      UpdateControllerAndSubZone(FRouter, FModel.FControllers, b, entry, FState, FEvents);
  EXPECT_EQ(result.Refused, 1);
  EXPECT_EQ(result.Updated, 1);  // the sub-zone
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKB), 0);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKBE), 1);
  EXPECT_EQ(Logged("problem"), std::vector<std::string>{NeedsRebootRefusal(entry)});
  EXPECT_EQ(Logged("wait"), std::vector<std::string>{"8000"});
  EXPECT_TRUE(FState.ControllersChanged);  // B itself has not taken its settings
  EXPECT_FALSE(FState.UnsentControllers().Contains(TVOKID::VOKBE));

  // C has no sub-zone: one update, one pause.
  FLog.clear();
  result = UpdateControllerAndSubZone(FRouter, FModel.FControllers, Controller(TVOKID::VOKC),
                                      "VOK C-", FState, FEvents);
  EXPECT_EQ(result.Updated, 1);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKC), 1);
  EXPECT_EQ(FLog,
            (std::vector<std::string>{
                "activity Downloading to \"" + Controller(TVOKID::VOKC).Name + "\"", "wait 8000"}));
}

// Each controller keeps its own mark until it took its settings: sending to one zone leaves the
// others' changes to send, and the flag stays until the last went.
TEST_F(ControllerUpdatesTest, EachControllerKeepsItsMarkUntilItTookItsSettings) {
  FState.MarkControllersChanged(TVOKS{TVOKID::VOKB, TVOKID::VOKC});
  UpdateControllerAndSubZone(FRouter, FModel.FControllers, Controller(TVOKID::VOKA), "VOK A-",
                             FState, FEvents);
  EXPECT_TRUE(FState.ControllersChanged);
  EXPECT_EQ(FState.UnsentControllers(), (TVOKS{TVOKID::VOKB, TVOKID::VOKC}));
  UpdateControllerAndSubZone(FRouter, FModel.FControllers, Controller(TVOKID::VOKB), "VOK B-",
                             FState, FEvents);
  EXPECT_EQ(FState.UnsentControllers(), TVOKS{TVOKID::VOKC});
  EXPECT_TRUE(FState.ControllersChanged);
  UpdateControllerAndSubZone(FRouter, FModel.FControllers, Controller(TVOKID::VOKC), "VOK C-",
                             FState, FEvents);
  EXPECT_FALSE(FState.ControllersChanged);
  EXPECT_TRUE(FState.UnsentControllers().Empty());

  // A change no controller was named for is every controller's.
  FState.ControllersChanged = true;
  UpdateControllerAndSubZone(FRouter, FModel.FControllers, Controller(TVOKID::VOKC), "VOK C-",
                             FState, FEvents);
  EXPECT_TRUE(FState.ControllersChanged);
  EXPECT_FALSE(FState.UnsentControllers().Contains(TVOKID::VOKC));
  EXPECT_TRUE(FState.UnsentControllers().Contains(TVOKID::VOKDE));
  // All of them sending, one failing: that one stays marked.
  Controller(TVOKID::VOKB).NeedsReboot = true;
  UpdateAllControllers(FRouter, FModel.FControllers, FState, FEvents);
  EXPECT_TRUE(FState.ControllersChanged);
  EXPECT_TRUE(FState.UnsentControllers().Contains(TVOKID::VOKB));
  EXPECT_FALSE(FState.UnsentControllers().Contains(TVOKID::VOKA));
  EXPECT_FALSE(FState.UnsentControllers().Contains(TVOKID::VOKDE));
}

// The dialog starts on the one zone still to send to, on "All connected controllers." when
// several are, on the first entry when none is.
TEST_F(ControllerUpdatesTest, TheSettingsDialogPreselectsTheZonesStillToSend) {
  const auto entries = SettingsUpdateEntries(FModel.FControllers);  // A, B, C, D, All
  ASSERT_EQ(entries.size(), 5u);
  const struct {
    TVOKS Unsent;
    int Entry;
  } cases[] = {
      {{}, 0},
      {{TVOKID::VOKC}, 2},
      {{TVOKID::VOKBE}, 1},  // a sub-zone goes with its main controller's entry
      {{TVOKID::VOKB, TVOKID::VOKC}, 4},
      {{TVOKID::VOKD, TVOKID::VOKDE}, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PreselectedSettingsEntry(entries, c.Unsent), c.Entry) << c.Unsent.Mask();
  EXPECT_EQ(PreselectedSettingsEntry({}, TVOKS{TVOKID::VOKA}), -1);
}

// The settings update's list and the volume table's: connected controllers only, a main one with
// its sub-zones named in its entry, "All connected controllers." only when two mains or more are.
TEST_F(ControllerUpdatesTest, TheListsOfferTheConnectedControllers) {
  const struct {
    uint8_t Connected, SubZones;
    std::vector<std::string> Settings;  // by label; "All" for the last entry
    std::vector<std::string> Volume;
  } cases[] = {
      {0x00, 0x00, {}, {}},
      {0x02, 0x02, {"B"}, {"B", "B-Sub"}},
      {0x05, 0x04, {"A", "C", "All"}, {"A", "C", "C-Sub"}},
  };
  for (const auto& c : cases) {
    for (auto& controller : FModel.FControllers) {
      const int zone = Ord(controller->ID) % 4;
      controller->Connected =
          controller->IsSubZone() ? (c.SubZones >> zone) & 1 : (c.Connected >> zone) & 1;
    }
    std::vector<std::string> settings;
    for (const auto& entry : SettingsUpdateEntries(FModel.FControllers)) {
      settings.push_back(entry.Controller ? test::Label(entry.Controller->ID) : "All");
      if (entry.Controller)
        EXPECT_EQ(entry.Text, ControllerEntryText(FModel.FControllers, *entry.Controller));
      else
        EXPECT_EQ(entry.Text, "All connected controllers.");
    }
    EXPECT_EQ(settings, c.Settings) << int(c.Connected);
    std::vector<std::string> volume;
    for (const auto& entry : VolumeTableEntries(FModel.FControllers)) {
      volume.push_back(test::Label(entry.Controller->ID));
      EXPECT_EQ(entry.Text, entry.Controller->ConnectionName + " (" + entry.Controller->Name + ")");
    }
    EXPECT_EQ(volume, c.Volume) << int(c.Connected);
  }
}

TEST_F(ControllerUpdatesTest, VolumeTableAndFirmwareMarkTheControllerForAReboot) {
  TScratchDir dir;
  FState.ProgramFolder = dir.Path();
  TVOK& a = Controller(TVOKID::VOKA);

  const TFlowResult missing = SendVolumeTableTo(FRouter, a, FState, FEvents);
  EXPECT_FALSE(missing.Ok);
  EXPECT_EQ(missing.Message,
            std::string(kVolumeFileMissing) + " It should be " +
                Quoted(FState.ProgramFile(TControllerTransfers::kVolumeTableFile)) + ".");
  EXPECT_TRUE(FSim->CommandsSeen().empty());

  dir.Write(TControllerTransfers::kVolumeTableFile, std::vector<uint8_t>(512, 7));
  const TFlowResult sent = SendVolumeTableTo(FRouter, a, FState, FEvents);
  ASSERT_TRUE(sent.Ok) << sent.Message;
  EXPECT_EQ(sent.Message, "Volume table download competed.");
  EXPECT_TRUE(a.NeedsReboot);
  EXPECT_FALSE(Controller(TVOKID::VOKAE).NeedsReboot);

  TVOK& c = Controller(TVOKID::VOKC);
  const std::string nowhere = dir.Path() + "/none.VOK";
  EXPECT_EQ(LoadControllerFirmware(FRouter, c, nowhere, FEvents).Message,
            "The file \"" + nowhere + "\" does not exists. Select a new filename and try again.");
  EXPECT_FALSE(c.NeedsReboot);
}

}  // namespace
}  // namespace kel
