// The controller data dialog against the in-process simulator: which entries it offers, the
// precautions, one controller with its sub-zone or all of them, refusals of a controller that
// needs a reboot, the 8 s pauses (recorded, and once taken at full length) and failures.
#include "ui/transfers/TfrmFlashVOKData.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "TransferDialogFixture.h"
#include "sim/SimFaultPlan.h"
#include "ui/transfers/TfrmFlashWarning.h"

namespace kel {
namespace {

// Closes a run in which no update failed, even when a controller was refused for needing a reboot.
// After a failure or a stop the tests below expect an account of each controller in its place.
constexpr const char* kCompleteText =
    "Controller updates complete. For the controllers to recognize the new data, the KEL system "
    "should be powered down for at least 30 seconds to allow the controllers sufficient time to "
    "reset.";

// Each test calls Begin to set up the router, the simulator and the changed data, then opens the
// dialog with Run or with a driver of its own. Some tests call Begin several times while FDialog
// stays the same object, so they also show that nothing of an earlier opening remains in it.
class FlashVOKDataTest : public test::TransferDialogTest {
 protected:
  // The dialog gets a plain pointer to the fixture's warning window. FWarning is declared before
  // FDialog, so it is destroyed after it and the pointer holds for the dialog's whole life; keep
  // that order.
  FlashVOKDataTest() { FDialog.FlashWarning = &FWarning; }

  // Both masks give zone A bit 0 and zone D bit 3. The defaults connect four mains (0x0F) and give
  // sub-zones to A, B and D (0x0B is binary 1011), so C has none and there are seven controllers
  // in all. A `timeScale` of exactly 1.0 also switches the run to real time.
  void Begin(uint8_t connected = 0x0F, uint8_t subZones = 0x0B, double timeScale = 0.01,
             int routerKind = 2) {
    kelsim::TSimOptions options;
    options.RouterKind = routerKind;
    options.Controllers = connected;
    options.SubZones = subZones;
    // The real length asked for is run in real time.
    Start(options, timeScale, timeScale == 1.0 ? TTime::Real : TTime::Virtual);
    // Leaves data waiting to be sent, so a test can tell a run that sent it from one that left it
    // unsent.
    FState.ControllersChanged = true;
  }
  // Opens the dialog, picks entry `index` (none when -1), presses "Start Download" and answers
  // the precautions with `confirm`; closes the dialog when the download left it open.
  struct TRun {
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so it can't pass for the outcome of
    // a dialog.
    int Result = -1;
    QStringList Entries;
    bool OpenAfterStart = false;
    bool WarningShown = false;
  };
  // Execute blocks until the dialog closes, so both plans are made before it. The precautions open
  // inside the click on btnStart, and that click returns only when the download has ended or was
  // given up, which is why visibility is read right after it. Closing with btnClose gives Accepted
  // too, so Result alone doesn't tell a finished download from a failed one; look at Texts() and
  // OpenAfterStart.
  TRun Run(int index, bool confirm = true) {
    TRun run;
    TModalDriver driver;
    driver.Plan("frmFlashVOKData", [&](QWidget*) {
      for (int i = 0; i < FDialog.cbController->count(); ++i)
        run.Entries << FDialog.cbController->itemText(i);
      // The dialog may preselect an entry when it opens, so the choice is always made here; -1
      // clears it.
      FDialog.cbController->setCurrentIndex(index);
      FDialog.btnStart->click();
      run.OpenAfterStart = FDialog.isVisible();
      // Without this Execute would not return after a cancelled or failed download.
      if (run.OpenAfterStart) FDialog.btnClose->click();
    });
    // This plan may stay unused, as when no entry is chosen. Run therefore checks only for
    // unexpected dialogs, not for pending plans, and leaves WarningShown to the test.
    driver.Plan("frmFlashWarning", [&](QWidget*) {
      run.WarningShown = true;
      (confirm ? FWarning.Button1 : FWarning.Cancel)->click();
    });
    run.Result = FDialog.Execute(*FRouter, FModel.FControllers);
    EXPECT_TRUE(driver.Unexpected().empty());
    return run;
  }
  // Counts within the current simulator. The test that calls Begin for each failing zone relies on
  // the count starting from zero each time.
  int SettingsUpdates(TVOKID id) const {
    return FSim->Controllers().Update(Ord(id)).SettingsUpdates;
  }
  std::string Name(TVOKID id) { return Controller(id).Name; }

  TfrmFlashWarning FWarning;
  TfrmFlashVOKData FDialog{FPrompts, FState};
};

TEST_F(FlashVOKDataTest, EntriesOneForEachMainWithItsSubZonesAndAllOnlyForTwoOrMore) {
  // A sub-zone shares its main's entry. With 0x05 and 0x01, A and its sub-zone make one entry and
  // C another; "All connected controllers." comes third, so three entries are expected and index 2
  // is current.
  const struct {
    uint8_t Connected, SubZones;
    int Entries;  // besides "All connected controllers."
    bool All;
  } cases[] = {
      {0x00, 0x00, 0, false}, {0x01, 0x01, 1, false}, {0x05, 0x01, 2, true}, {0x0F, 0x0B, 4, true}};
  for (const auto& c : cases) {
    Begin(c.Connected, c.SubZones);
    QStringList entries;
    // An empty combo box reports -1, so -2 shows that the plan did not run.
    int current = -2;
    TModalDriver driver;
    driver.Plan("frmFlashVOKData", [&](QWidget*) {
      for (int i = 0; i < FDialog.cbController->count(); ++i)
        entries << FDialog.cbController->itemText(i);
      current = FDialog.cbController->currentIndex();
      FDialog.btnClose->click();
    });
    EXPECT_EQ(FDialog.Execute(*FRouter, FModel.FControllers), QDialog::Accepted);
    // Streamed as a uint8_t, the mask would print as a character in a failure message.
    const int connected = static_cast<int>(c.Connected);
    ASSERT_EQ(entries.size(), c.Entries + (c.All ? 1 : 0)) << connected;
    // Every controller still to send to: "All connected controllers." when offered.
    EXPECT_EQ(current, entries.isEmpty() ? -1 : c.All ? entries.size() - 1 : 0) << connected;
    if (c.All) {
      EXPECT_EQ(entries.back(), "All connected controllers.");
    }
    // Bit 0 is zone A. Each case that connects A also gives it a sub-zone, so the expected text
    // can name both.
    if (c.Connected & 1) {
      EXPECT_EQ(entries.front().toStdString(),
                "VOK A- " + Name(TVOKID::VOKA) + ", and SUBZONE-" + Name(TVOKID::VOKAE));
    }
  }
}

TEST_F(FlashVOKDataTest, NothingIsSentWithoutAnEntryOrWhenThePrecautionsAreCancelled) {
  Begin(0x00, 0x00);
  TRun run = Run(-1);
  EXPECT_TRUE(run.OpenAfterStart);
  EXPECT_FALSE(run.WarningShown);
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "You must select a controller before downloading new firmware."});

  Begin();
  // Drops the first run's message, so that the empty Texts() below speaks for the cancelled run
  // alone.
  FPrompts = {};
  run = Run(0, false);
  EXPECT_TRUE(run.WarningShown);
  EXPECT_TRUE(run.OpenAfterStart) << "cancelling the precautions leaves the dialog open";
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(Seen("~S").empty());
  EXPECT_EQ(FTiming->Count(kSettingsUpdatePauseMs), 0);
  EXPECT_TRUE(FState.ControllersChanged);
}

TEST_F(FlashVOKDataTest, OneControllerRefusedStillPausesThenItsSubZoneIsUpdated) {
  Begin();
  // The refusal holds for the main controller only. Entry 0 also covers its sub-zone, which has no
  // such flag and must still get its settings.
  Controller(TVOKID::VOKA).NeedsReboot = true;
  const std::string entry = "VOK A- " + Name(TVOKID::VOKA) + ", and SUBZONE-" + Name(TVOKID::VOKAE);
  const TRun run = Run(0);
  EXPECT_EQ(run.Result, QDialog::Accepted);
  EXPECT_FALSE(run.OpenAfterStart);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "The selected controller, \"" + entry +
                             "\", has had new firmware downloaded to it. It cannot be downloaded "
                             "to again until the system has been re-booted.",
                         kCompleteText}));
  EXPECT_EQ(FPrompts.Shown().back().caption, "Updates Complete");
  EXPECT_EQ(FPrompts.Shown().back().type, TMsgType::Information);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKA), 0);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKAE), 1);
  // Two controllers are handled but only one pause is asked for. The count does not tell where in
  // the run it fell.
  EXPECT_EQ(FTiming->Count(kSettingsUpdatePauseMs), 1);
  EXPECT_EQ(FState.UnsentControllers().Contains(TVOKID::VOKA), true);  // refused: still to send
  EXPECT_EQ(FState.UnsentControllers().Contains(TVOKID::VOKAE), false);
  // Idle again for the next opening.
  EXPECT_EQ(FDialog.ProgressBar1->value(), 0);
  EXPECT_TRUE(FDialog.Label1->text().isEmpty());
}

TEST_F(FlashVOKDataTest, AllConnectedSkipsTheOneNeedingARebootAndPausesAfterEachUpdate) {
  Begin();
  Controller(TVOKID::VOKB).NeedsReboot = true;
  // The four mains take indexes 0 to 3, so the entry for all is at 4.
  const TRun run = Run(4);
  ASSERT_EQ(run.Entries.size(), 5);
  EXPECT_EQ(run.Entries[4], "All connected controllers.");
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "The selected controller, \"" + Name(TVOKID::VOKB) +
                             "\", has had new firmware downloaded to it. It cannot be downloaded "
                             "to again until the system has been re-booted.",
                         kCompleteText}));
  // B's sub-zone is in this list although B itself is refused: seven controllers less one gives
  // the six updates and six pauses.
  for (TVOKID id :
       {TVOKID::VOKA, TVOKID::VOKAE, TVOKID::VOKBE, TVOKID::VOKC, TVOKID::VOKD, TVOKID::VOKDE})
    EXPECT_EQ(SettingsUpdates(id), 1) << test::ZoneLabel(id);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKB), 0);
  EXPECT_EQ(FTiming->Count(kSettingsUpdatePauseMs), 6);
  EXPECT_EQ(FState.UnsentControllers(), TVOKS{TVOKID::VOKB});  // the refused one is left
}

TEST_F(FlashVOKDataTest, AFailedUpdateQuotesTheStatusKeepsTheFlagAndClaimsNoCompletion) {
  // C alone, on an older router that takes it into its update mode; it does not go.
  Begin(0x04, 0x00, 0.01, 1);
  kelsim::TSimUpdateFaults faults;
  faults.RefuseModes = true;
  FSim->Controllers().SetUpdateFaults(faults);
  const TRun run = Run(0);
  EXPECT_EQ(run.Result, QDialog::Accepted);
  // No controller took its settings here, and the account ends without
  // kPowerDownAfterPartialUpdate; in the next test three did, and the advice follows.
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"There was an error while attempting to update the "
                                      "settings table. The error message was: \"" +
                                          FRouter->Channel().LastStatus() + "\".",
                                      "Not every controller took its settings.\nFailed while "
                                      "being updated: \"" +
                                          Name(TVOKID::VOKC) +
                                          "\".\nA controller whose update failed may now hold "
                                          "partly written settings."}));
  // The expected text quotes this same status, so an empty one would match without telling the
  // user anything.
  EXPECT_FALSE(FRouter->Channel().LastStatus().empty());
  EXPECT_EQ(FTiming->Count(kSettingsUpdatePauseMs), 1);
  EXPECT_TRUE(FState.ControllersChanged);
  EXPECT_EQ(FDialog.ProgressBar1->format(), "Failed");
  EXPECT_EQ(FDialog.ProgressBar1->value(), 0);
}

// All four zones on an older router; the chosen one never enters its update mode (every mode
// reading of that zone is lost). The dialog names it as failed, the others as having taken their
// settings, never a full bar; the next opening starts clean.
TEST_F(FlashVOKDataTest, AFailureOnOneControllerIsShownPerController) {
  struct TCase {
    TVOKID Failing;
    char Digit;
  };
  for (const TCase c :
       {TCase{TVOKID::VOKA, '1'}, TCase{TVOKID::VOKC, '3'}, TCase{TVOKID::VOKD, '4'}}) {
    SCOPED_TRACE(test::ZoneLabel(c.Failing));
    Begin(0x0F, 0x00, 0.01, 1);
    FState.MarkControllersChanged();
    // For zone C this plans "drop@~FQ3#1", "drop@~FQ3#2" and "drop@~FQ3#3".
    for (int k = 1; k <= 3; ++k) {
      std::string error;
      const auto rule = kelsim::ParseFaultRule(
          std::string("drop@~FQ") + c.Digit + "#" + std::to_string(k), error);
      // Stops before an empty rule is dereferenced and shows the parser's reason.
      ASSERT_TRUE(rule) << error;
      FSim->Faults().Plan(*rule);
    }
    // Earlier cases may have left prompts in the list, so this case's two are found by counting
    // from here.
    const size_t before = FPrompts.Shown().size();
    const TRun run = Run(4);  // "All connected controllers."
    ASSERT_EQ(run.Entries.size(), 5);
    std::string took;
    for (TVOKID id : {TVOKID::VOKA, TVOKID::VOKB, TVOKID::VOKC, TVOKID::VOKD}) {
      EXPECT_EQ(SettingsUpdates(id), id == c.Failing ? 0 : 1) << test::ZoneLabel(id);
      EXPECT_EQ(FState.UnsentControllers().Contains(id), id == c.Failing);
      // Builds the quoted list in zone order, with a comma before each name but the first. When C
      // fails it holds the names of A, B and D.
      if (id != c.Failing) took += (took.empty() ? "\"" : ", \"") + Name(id) + "\"";
    }
    ASSERT_EQ(FPrompts.Shown().size(), before + 2);  // the failure as it happened, the account
    // Only the start is compared, since the status quoted after it is not fixed here. With several
    // controllers in the run the message names the one that failed.
    EXPECT_TRUE(FPrompts.Shown()[before].text.starts_with(
        "There was an error while attempting to update the settings table for \"" +
        Name(c.Failing) + "\"."));
    EXPECT_EQ(FPrompts.Shown()[before + 1].type, TMsgType::Warning);
    EXPECT_EQ(FPrompts.Shown()[before + 1].text,
              "Not every controller took its settings.\nTook their settings: " + took +
                  ".\nFailed while being updated: \"" + Name(c.Failing) +
                  "\".\nA controller whose update failed may now hold partly written "
                  "settings.\n" +
                  kPowerDownAfterPartialUpdate);
    EXPECT_EQ(FDialog.ProgressBar1->format(), "Failed");
    EXPECT_EQ(FDialog.ProgressBar1->value(), 0);
    EXPECT_EQ(FDialog.Label1->text().toStdString(), "Failed: \"" + Name(c.Failing) + "\"");
    // Nor a share of the whole that reads as done.
    EXPECT_TRUE(FDialog.lblProgressTimes->text().startsWith("Not finished, "))
        << FDialog.lblProgressTimes->text().toStdString();
    if (c.Failing == TVOKID::VOKC) SaveScreenshot(&FDialog, "TfrmFlashVOKData-failed.png");
  }
  // Opened again, it starts clean.
  TModalDriver driver;
  QString format, label;
  int value = -1;
  // The last case left "Failed" in the bar and in the label, so the values read here show that
  // opening resets both. "%p%" is the default format of a QProgressBar.
  driver.Plan("frmFlashVOKData", [&](QWidget*) {
    format = FDialog.ProgressBar1->format();
    value = FDialog.ProgressBar1->value();
    label = FDialog.Label1->text();
    FDialog.btnClose->click();
  });
  FDialog.Execute(*FRouter, FModel.FControllers);
  EXPECT_EQ(format, "%p%");
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(label.isEmpty());
}

// A stop asked (the main window being closed) while the first controller is updated: it finishes,
// no other is begun, and the dialog says so.
TEST_F(FlashVOKDataTest, AStopEndsBeforeTheNextControllerAndSaysWhichWereNotUpdated) {
  Begin(0x0F, 0x00);
  // Becomes true once the simulator has counted A's update and stays true, so the stop is found
  // before B is begun.
  FDialog.StopAsked = [this] { return SettingsUpdates(TVOKID::VOKA) > 0; };
  Run(4);
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKA), 1);
  for (TVOKID id : {TVOKID::VOKB, TVOKID::VOKC, TVOKID::VOKD}) EXPECT_EQ(SettingsUpdates(id), 0);
  const std::string rest = "\"" + Name(TVOKID::VOKB) + "\", \"" + Name(TVOKID::VOKC) + "\", \"" +
                           Name(TVOKID::VOKD) + "\"";
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"The controller updates were stopped as asked, between two "
                                     "controllers.\nTook their settings: \"" +
                                     Name(TVOKID::VOKA) +
                                     "\".\nNot updated (they keep the settings they had): " + rest +
                                     ".\n" + kPowerDownAfterPartialUpdate});
  EXPECT_EQ(FDialog.ProgressBar1->format(), "Stopped");
  EXPECT_EQ(FDialog.Label1->text().toStdString(), "Stopped before " + rest);
  SaveScreenshot(&FDialog, "TfrmFlashVOKData-stopped.png");
}

// The pause at its real length: the controller gets its 8 s, and the dialog keeps painting with
// its buttons disabled meanwhile.
TEST_F(FlashVOKDataTest, TheRealPauseKeepsTheDialogPainting) {
  // Zone C without a sub-zone keeps the real-time run to one update and one pause.
  Begin(0x04, 0x00, 1.0);
  int ticksDuringPause = 0;
  int ticksWithButtons = 0;
  QTimer ticker;
  ticker.setInterval(100);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    // The label is empty while the dialog is idle, so only ticks within the run are counted. They
    // can arrive only if the wait keeps running the event loop.
    if (FDialog.Label1->text().isEmpty()) return;
    ++ticksDuringPause;
    FDialog.repaint();
    if (FDialog.btnStart->isEnabled() || FDialog.btnClose->isEnabled()) ++ticksWithButtons;
  });
  ticker.start();
  const auto start = std::chrono::steady_clock::now();
  Run(0);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(SettingsUpdates(TVOKID::VOKC), 1);
  EXPECT_EQ(FTiming->Count(kSettingsUpdatePauseMs), 1);
  // Only a lower bound, as a loaded machine may take longer.
  EXPECT_GE(took, std::chrono::milliseconds(kSettingsUpdatePauseMs));
  // A tick every 100 ms gives about 80 in 8 s; asking for more than 40 leaves room for a slow
  // machine.
  EXPECT_GT(ticksDuringPause, 40);
  EXPECT_EQ(ticksWithButtons, 0);
}

TEST_F(FlashVOKDataTest, Pictures) {
  Begin();
  TModalDriver driver;
  driver.Plan("frmFlashVOKData", [&](QWidget* d) {
    SaveScreenshot(d);
    FDialog.btnStart->click();
  });
  driver.Plan("frmFlashWarning", [&](QWidget* w) {
    SaveScreenshot(w);
    FWarning.Cancel->click();
  });
  // The first plan returns with the dialog still open after the precautions are cancelled. The
  // driver then meets it again, hence its second place in Seen(), and this step closes it so that
  // Execute can return.
  driver.Next([&](QWidget*) { FDialog.btnClose->click(); });
  FDialog.Execute(*FRouter, FModel.FControllers);
  EXPECT_TRUE(driver.Unexpected().empty());
  EXPECT_EQ(driver.Seen(),
            (std::vector<std::string>{"frmFlashVOKData", "frmFlashWarning", "frmFlashVOKData"}));
}

}  // namespace
}  // namespace kel
