// The advanced options: its buttons and which are offered for each binding, restoring the
// defaults with the router asked which controllers are connected, the configuration file choices
// (results 100 and 101), and the rules around the dialogs it opens through its hooks.
#include "ui/shell/TfrmAdvanced.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "config/SystemConfigFile.h"
#include "transfers/TransferDialogFixture.h"
#include "ui/transfers/TfrmVolumeTable.h"

namespace kel {
namespace {

using R = TMsgResult;

// Runs the dialog against the simulated router of the transfer fixture. One FDialog serves a whole
// test, so hooks set on it stay for later calls of Show. Each Show is one modal pass that returns
// the dialog's result, and the tests then compare that result, the three change flags in FState
// and the recorded prompts.
class AdvancedTest : public test::TransferDialogTest {
 protected:
  // Virtual time is the normal case. Open is separate so that a test which needs real time can
  // start the router again.
  void SetUp() override { Open(TTime::Virtual); }
  void Open(TTime time) {
    kelsim::TSimOptions options;
    // One bit for each zone: 0x05 is binary 101, bits 0 and 2, hence A and C, and 0x01 is bit 0,
    // the sub-zone of A. The tests for restoring defaults and for the volume table expect exactly
    // these three.
    options.Controllers = 0x05;  // A and C, with A's sub-zone
    options.SubZones = 0x01;
    Start(options, 0.01, time);
  }
  // Shows the dialog, runs `act` on it; closes it with "Close" when `act` left it open.
  int Show(const std::function<void()>& act, TBinding binding = TBinding::Router,
           bool* leftOpen = nullptr) {
    TModalDriver driver;
    driver.Plan("frmAdvanced", [&](QWidget*) {
      act();
      // Read before the closing click below, which would otherwise make it false every time.
      if (leftOpen) *leftOpen = FDialog.isVisible();
      // `act` may already have ended the dialog with a result of its own, such as 100 or 101; only
      // a dialog still open is closed here, and Execute then returns kClosed.
      if (FDialog.isVisible()) FDialog.Button3->click();
    });
    const int result = FDialog.Execute(*FRouter, FModel, FOperations, binding);
    EXPECT_TRUE(driver.Unexpected().empty());
    return result;
  }
  void SetFlags(bool on) {
    FState.SourceTableChanged = FState.RouterOptionsChanged = FState.ControllersChanged = on;
  }
  bool AllFlags() const {
    return FState.SourceTableChanged && FState.RouterOptionsChanged && FState.ControllersChanged;
  }
  // Not the opposite of AllFlags: a test that nothing was marked needs this one, since AllFlags is
  // already false when just one of the three is clear.
  bool AnyFlag() const {
    return FState.SourceTableChanged || FState.RouterOptionsChanged || FState.ControllersChanged;
  }

  TOperationToken FOperations;
  TfrmAdvanced FDialog{FPrompts, FState};
};

TEST_F(AdvancedTest, EveryButtonWithItsLabelAndWhatEachBindingOffers) {
  const std::pair<QPushButton*, std::pair<const char*, const char*>> rows[] = {
      {FDialog.Button1,
       {"Restore KD-40 Defaults",
        "Restore all settings for the KD-40 and VOK-60 controllers to defaults."}},
      {FDialog.btnFirmware,
       {"Upgrade Firmware", "Upgrade the firmware in the router or controllers."}},
      {FDialog.btnLoadSCF,
       {"Load SCF File...", "Load data into this application from an existing SCF file."}},
      {FDialog.btnCreateSCF,
       {"Save SCF File...", "Save the current configuration to a new SCF file."}},
      {FDialog.Button2,
       {"Show Configuration Summary",
        "Displays a text window showing a quick summary of the configuration"}},
      {FDialog.btnIRModulation,
       {"Set IR Modulation Frequency",
        "Set the frequency at which passthrough IR is re-modulated."}},
      {FDialog.btnCustomEQ,
       {"Set Custom Zone Equalization",
        "Specify a custom EQ curve to be used for each zone in the system."}},
      {FDialog.btnVolumeTable,
       {"Load Volume Table", "Reload the volume curve for VOK-60 / VOK-30 controllers."}},
      {FDialog.btnHandoverPack,
       {"Hand-over Pack...",
        "Make a PDF for the homeowner: rooms, sources, remote pages and modules."}},
      {FDialog.btnSites,
       {"Sites...",
        "The homes you look after: each one's backups and history; compare, open or restore."}},
  };
  // Runs parallel to `rows`: the label at index i describes the button at index i, so both lists
  // have to be extended together and in the same order.
  const QLabel* labels[] = {FDialog.Label1,  FDialog.Label2, FDialog.Label3, FDialog.Label4,
                            FDialog.Label5,  FDialog.Label6, FDialog.Label7, FDialog.Label8,
                            FDialog.Label11, FDialog.Label12};
  EXPECT_EQ(FDialog.windowTitle(), "Advanced Options");
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].first->text(), rows[i].second.first);
    EXPECT_EQ(labels[i]->text(), rows[i].second.second);
    // These two buttons are hidden together with their labels. Other tests still click them, which
    // works because click() ignores a button that is disabled, not one that is hidden.
    const bool hidden = rows[i].first == FDialog.Button2 || rows[i].first == FDialog.btnVolumeTable;
    EXPECT_EQ(rows[i].first->isHidden(), hidden) << i;
    EXPECT_EQ(labels[i]->isHidden(), hidden) << i;
  }
  EXPECT_EQ(FDialog.Button3->text(), "Close");

  // Loading and saving files share one state, on for a router or a file and off without a binding.
  // The firmware button is off only when bound to a file.
  const struct {
    TBinding Binding;
    bool Firmware, Files;
  } cases[] = {
      {TBinding::None, true, false}, {TBinding::Router, true, true}, {TBinding::File, false, true}};
  for (const auto& c : cases) {
    // The binding is an argument of Execute, so the button states are read from inside the running
    // dialog, once for each binding.
    const int result = Show(
        [&] {
          EXPECT_EQ(FDialog.btnFirmware->isEnabled(), c.Firmware);
          EXPECT_EQ(FDialog.btnLoadSCF->isEnabled(), c.Files);
          EXPECT_EQ(FDialog.btnCreateSCF->isEnabled(), c.Files);
          for (QPushButton* always :
               {FDialog.Button1, FDialog.btnIRModulation, FDialog.btnCustomEQ, FDialog.Button3})
            EXPECT_TRUE(always->isEnabled());
          if (c.Binding == TBinding::Router) SaveScreenshot(&FDialog);
        },
        c.Binding);
    EXPECT_EQ(result, TfrmAdvanced::kClosed);
  }
  // Escape closes as "Close" does.
  EXPECT_EQ(Show([&] { FDialog.reject(); }), TfrmAdvanced::kClosed);
}

TEST_F(AdvancedTest, RestoringDefaultsKeepsTheControllersTheRouterReportsConnected) {
  FModel.FInputs[0]->Name = "TURNTABLE";
  FModel.FControllers[0]->Name = "DEN";
  const TCustomEQItem item;
  // The model keeps a pointer, so the check after the restore compares addresses: the very same
  // item must still be chosen.
  FModel.FCustomEQ[1] = &item;
  FModel.RoutePages = false;

  // No keeps everything.
  FPrompts.Answer(R::No);
  Show([&] { FDialog.Button1->click(); });
  EXPECT_EQ(FModel.FInputs[0]->Name, "TURNTABLE");
  EXPECT_FALSE(AnyFlag());
  // The user is asked before the router is: after a No, not one command has gone out.
  EXPECT_TRUE(FSim->CommandsSeen().empty());
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "Restoring system defaults will overwrite any changes you have made so far, are you "
            "sure you want to continue?");
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Confirmation);

  // Drops the prompts recorded so far along with any answers, so the second pass starts with an
  // empty script.
  FPrompts = {};
  FPrompts.Answer(R::Yes);
  Show([&] { FDialog.Button1->click(); });
  EXPECT_EQ(Texts().back(),
            "Defaults restored successfully. You will need to save these changes to the Router "
            "and Controllers (or to a file)before they will take effect.");
  // The expected values come from a second model built the same way, with a state of its own so
  // that building it cannot touch the flags under test.
  TAppState defaultState;
  TSystemModel defaults(defaultState);
  defaults.CreateDefaultModel();
  ASSERT_EQ(FModel.FInputs.size(), defaults.FInputs.size());
  EXPECT_EQ(FModel.FInputs[0]->Name, defaults.FInputs[0]->Name);
  EXPECT_EQ(FModel.FControllers.size(), 8u);
  std::vector<std::string> connected;
  // All eight controllers stay in the list, and the restore only decides which of them are marked
  // connected. The result must match what the simulator was started with, in list order.
  for (const auto& c : FModel.FControllers)
    if (c->Connected) connected.push_back(test::ZoneLabel(c->ID));
  EXPECT_EQ(connected, (std::vector<std::string>{"A", "A-Sub", "C"}));
  EXPECT_EQ(FModel.FControllers[0]->Name, defaults.FControllers[0]->Name);
  EXPECT_EQ(FModel.FCustomEQ[1], &item) << "the custom EQ choices stay";
  EXPECT_FALSE(FModel.RoutePages) << "the page options stay";
  // The defaults exist only in the program so far, so every part counts as changed and still has
  // to be saved.
  EXPECT_TRUE(AllFlags());
}

// Without a router nobody answers the question: after the wait no controller is connected. While
// it waits, the dialog's buttons do nothing.
TEST_F(AdvancedTest, RestoringDefaultsWithoutARouterWaitsAndIgnoresClicksMeanwhile) {
  Open(TTime::Real);    // the clicks come from a timer of real time
  FSim->SetOutput({});  // the router's questions go unanswered
  // Marks them all first, so that the false values at the end must come from the restore and not
  // from the starting state.
  for (auto& c : FModel.FControllers) c->Connected = true;
  FPrompts.Answer(R::Yes);
  int clicks = 0;
  QTimer clicker;
  clicker.setInterval(1);
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    // Clicks only while the restore is running. Outside that time the click on Button3 would close
    // the dialog and the test would prove nothing.
    if (!FOperations.Busy()) return;
    ++clicks;
    // No file answer has been queued, and a click that got through would add a prompt to the two
    // expected below.
    FDialog.btnCreateSCF->click();  // would ask for a file name
    FDialog.Button3->click();
  });
  const int result = Show([&] {
    // The timer must be running before the click, because click() comes back only when the restore
    // is over; the ticks arrive during the wait inside it.
    clicker.start();
    FDialog.Button1->click();
  });
  // Guards the test itself: if no tick had fallen into the wait, the checks that follow would pass
  // without a single click having been tried.
  EXPECT_GT(clicks, 0);
  EXPECT_EQ(result, TfrmAdvanced::kClosed);
  EXPECT_EQ(Texts().size(), 2u) << "the question and the confirmation only";
  for (const auto& c : FModel.FControllers) EXPECT_FALSE(c->Connected) << test::ZoneLabel(c->ID);
  EXPECT_TRUE(AllFlags());
  EXPECT_FALSE(FOperations.Busy());
}

TEST_F(AdvancedTest, LoadingAFileAsksOverChangesAndGives100ForAnExistingFile) {
  const std::string existing = FDir.Path() + "/old.SCF";
  std::ofstream(existing) << "[SOURCE0]\nKIND=NIV\nNUMBER=1\n";
  const std::string missing = FDir.Path() + "/none.SCF";
  const struct {
    const char* Name;
    bool Changed;
    std::vector<R> Answers;
    std::optional<std::string> File;
    // Says whether the file chooser is expected at all. File alone cannot tell, since it is empty
    // both when the chooser is cancelled and when a No to the question means it never opens.
    bool Chooser;
    int Result;
    std::vector<std::string> Texts;  // besides the file chooser
  } cases[] = {
      {"Unchanged", false, {}, existing, true, 100, {}},
      {"ChangedYes",
       true,
       {R::Yes},
       existing,
       true,
       100,
       {"Loading a new SCF file will overwrite any changes you have made. Are you sure you want "
        "to continue?"}},
      {"ChangedNo",
       true,
       {R::No},
       std::nullopt,
       false,
       1,
       {"Loading a new SCF file will overwrite any changes you have made. Are you sure you want "
        "to continue?"}},
      {"Cancelled", false, {}, std::nullopt, true, 1, {}},
      {"Missing", false, {}, missing, true, 1, {"The file \"" + missing + "\" does not exist."}},
  };
  for (const auto& c : cases) {
    FPrompts = {};
    SetFlags(c.Changed);
    for (R answer : c.Answers) FPrompts.Answer(answer);
    if (c.Chooser) FPrompts.AnswerFile(c.File);
    bool leftOpen = false;
    const int result = Show([&] { FDialog.btnLoadSCF->click(); }, TBinding::Router, &leftOpen);
    EXPECT_EQ(result, c.Result) << c.Name;
    // Result 1 comes from Show's own closing click: a load that was refused, cancelled or pointed
    // at a missing file leaves the dialog open. Only 100 closes it by itself.
    EXPECT_EQ(leftOpen, c.Result == 1) << c.Name;
    std::vector<std::string> texts;
    // The chooser is recorded among the prompts under a fixed text, so it is filtered out before
    // the messages are compared.
    for (const auto& s : FPrompts.Shown())
      if (s.text != "<file chooser>") texts.push_back(s.text);
    EXPECT_EQ(texts, c.Texts) << c.Name;
    if (c.Result == 100) {
      EXPECT_EQ(FDialog.FileName(), existing) << c.Name;
      // The "Unchanged" case enters with all three flags clear, so the dialog must have set them
      // itself.
      EXPECT_TRUE(AllFlags()) << c.Name << ": set although the data comes from a file";
    } else {
      // Without a load the flags keep the state that SetFlags gave them.
      EXPECT_EQ(AnyFlag(), c.Changed) << c.Name;
    }
    if (!c.Answers.empty()) {
      // Index 0, because the question about changes comes before the file chooser.
      EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Warning) << c.Name;
    }
  }
}

TEST_F(AdvancedTest, SavingAFileGives101AndLeavesTheFlagsToTheSave) {
  SetFlags(true);
  const std::string chosen = FDir.Path() + "/new.SCF";
  FPrompts.AnswerFile(chosen);
  EXPECT_EQ(Show([&] { FDialog.btnCreateSCF->click(); }), TfrmAdvanced::kSaveFile);
  EXPECT_EQ(FDialog.FileName(), chosen);
  // The chooser is the one prompt. The test has not created new.SCF, and unlike loading, saving
  // does not complain about that.
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Select new SCF file name");
  EXPECT_TRUE(AllFlags()) << "nothing has been written yet";

  // Cancelling the chooser keeps the dialog open, this time with a file as the binding.
  FPrompts.AnswerFile(std::nullopt);
  bool leftOpen = false;
  EXPECT_EQ(Show([&] { FDialog.btnCreateSCF->click(); }, TBinding::File, &leftOpen),
            TfrmAdvanced::kClosed);
  EXPECT_TRUE(leftOpen);
}

TEST_F(AdvancedTest, TheHooksOpenTheirDialogsAndIRModulationAlwaysMarksTheOptions) {
  // Without hooks the buttons do nothing.
  FState.IRModulation = 500;
  Show([&] {
    for (QPushButton* b :
         {FDialog.btnFirmware, FDialog.btnCustomEQ, FDialog.btnIRModulation, FDialog.Button2})
      b->click();
  });
  EXPECT_EQ(FState.IRModulation, 500);
  EXPECT_FALSE(AnyFlag());

  std::vector<std::string> opened;
  FDialog.Hooks.OpenFirmware = [&] { opened.push_back("firmware"); };
  FDialog.Hooks.OpenCustomEQ = [&] { opened.push_back("custom EQ"); };
  FDialog.Hooks.OpenSummary = [&] { opened.push_back("summary"); };
  FDialog.Hooks.OpenHandoverPack = [&] { opened.push_back("hand-over pack"); };
  std::vector<int> offered;
  int chosen = 1234;
  // The hook receives the current frequency and returns the one to store. It reads `chosen` by
  // reference, so a later pass can change the answer without setting the hook again.
  FDialog.Hooks.ChooseIRModulation = [&](int current) {
    offered.push_back(current);
    return chosen;
  };
  Show([&] {
    FDialog.btnFirmware->click();
    FDialog.btnCustomEQ->click();
    FDialog.Button2->click();
    FDialog.btnHandoverPack->click();
    FDialog.btnIRModulation->click();
  });
  EXPECT_EQ(opened,
            (std::vector<std::string>{"firmware", "custom EQ", "summary", "hand-over pack"}));
  EXPECT_EQ(offered, std::vector<int>{500});
  EXPECT_EQ(FState.IRModulation, 1234);
  EXPECT_TRUE(FState.RouterOptionsChanged);
  EXPECT_FALSE(FState.SourceTableChanged || FState.ControllersChanged);

  // The dialog left as it was (cancelled): the flag is set all the same.
  FState.RouterOptionsChanged = false;
  // Returning the value that is already set stands for a cancelled choice; the dialog has no other
  // way to learn of it from the hook's result.
  chosen = 1234;
  Show([&] { FDialog.btnIRModulation->click(); });
  EXPECT_EQ(offered.back(), 1234);
  EXPECT_TRUE(FState.RouterOptionsChanged);
}

TEST_F(AdvancedTest, RecordingLineTrafficStartsOnlyWithAFileChosen) {
  // Starts as true so that the false below has to come from the dialog, which at this point has no
  // recording hooks.
  bool enabled = true;
  Show([&] { enabled = FDialog.cbRecordTraffic->isEnabled(); });
  EXPECT_FALSE(enabled) << "offered only by a window that can record";

  bool recording = false;
  std::vector<std::string> started;
  FDialog.Hooks.RecordingTraffic = [&] { return recording; };
  // Plays a window that can fail to open the log: it refuses one name and reports that by
  // returning false, and RecordingTraffic then agrees with the outcome.
  FDialog.Hooks.StartTrafficLog = [&](const std::string& name) {
    started.push_back(name);
    recording = name != "/refused.log";
    return recording;
  };
  FDialog.Hooks.StopTrafficLog = [&] { recording = false; };
  std::vector<bool> shown;
  // Clicking a check box flips it before the handler is done, so the dialog must put it back when
  // no recording started. The state after the click shows whether it did.
  const auto clickAndLook = [&] {
    FDialog.cbRecordTraffic->click();
    shown.push_back(FDialog.cbRecordTraffic->isChecked());
  };
  // One answer for each of the first three clicks, in order. The fourth click stops the recording
  // and needs no file.
  FPrompts.AnswerFile(std::nullopt);  // cancelled
  FPrompts.AnswerFile("/refused.log");
  FPrompts.AnswerFile("/line.log");
  Show([&] {
    clickAndLook();
    clickAndLook();
    clickAndLook();
    clickAndLook();  // stops
  });
  // The cancelled chooser never reaches the start hook; the refused name does, but leaves the box
  // unchecked.
  EXPECT_EQ(started, (std::vector<std::string>{"/refused.log", "/line.log"}));
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false}));
  EXPECT_FALSE(recording);
}

TEST_F(AdvancedTest, TheHiddenVolumeTableButtonOpensTheVolumeTableDialog) {
  TfrmVolumeTable volume(FPrompts, FState);
  FDialog.VolumeTable = &volume;
  QStringList listed;
  // Show's own driver plans only frmAdvanced. The volume table opens from within that dialog and
  // needs this second driver, planned before the click.
  TModalDriver driver;
  driver.Plan("frmVolumeTable", [&](QWidget*) {
    for (int i = 0; i < volume.findChild<QComboBox*>("cbController")->count(); ++i)
      listed << volume.findChild<QComboBox*>("cbController")->itemText(i);
    // The inner dialog has to close first; only then does the click in Show's script return and
    // the outer dialog get closed.
    volume.btnClose->click();
  });
  Show([&] { FDialog.btnVolumeTable->click(); });
  EXPECT_EQ(driver.Seen(), std::vector<std::string>{"frmVolumeTable"});
  EXPECT_EQ(listed.size(), 3) << "A, its sub-zone and C";
}

}  // namespace
}  // namespace kel
