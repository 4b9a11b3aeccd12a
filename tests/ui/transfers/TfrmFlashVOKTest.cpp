// The controller firmware dialog against the in-process simulator: the list of connected
// controllers, the refusals before anything is sent, the red warning, a load with its progress,
// and a load the router rejects.
#include "ui/transfers/TfrmFlashVOK.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "FirmwareDialogFixture.h"
#include "UiTestUtil.h"
#include "model/SystemModel.h"
#include "support/ModalDriver.h"
#include "ui/transfers/TfrmFirmwareWarning.h"

namespace kel {
namespace {

// Compared whole with the text of the prompt, so the dialog's wording has to match it character
// for character.
constexpr const char* kLoaded =
    "Firmware download complete. You must reboot your the system before it will recognize the new "
    "controller firmware. You will not have any further access to the controller you just loaded "
    "firmware into until you have restarted your system and re-connected to it with this "
    "application.";

// A firmware image for the newer router: 632 blocks of 64 bytes, all but the first 24 erased.
std::vector<uint8_t> ControllerFirmware() {
  // 632 * 64 gives 40,448 bytes. The generated part fills the first 24 * 64 = 1,536 of them and
  // the rest keeps 0xFF, the erased value.
  std::vector<uint8_t> image(632 * 64, 0xFF);
  const auto used = SyntheticImage(24 * 64, 3);
  std::copy(used.begin(), used.end(), image.begin());
  return image;
}

// The dialog under test works on a model whose controllers SetUp marks as connected, and sends
// through the base fixture's router to the simulator. Run drives one whole session and reports how
// it ended. The tests then look at the prompts, the controllers' NeedsReboot flags and what the
// simulator received.
class FlashVOKTest : public test::FirmwareDialogTest {
 protected:
  void SetUp() override {
    StartSimulator();
    FSim->Controllers().SetProgressStep(std::chrono::milliseconds(1));
    FModel.CreateDefaultModel();
    for (const auto& c : FModel.FControllers) {
      // Number counts from 1, so 1 gives 'A'. The dialog's entries join this name with the one
      // below: the sub-zone of A, whose ID has the ordinal 4, is listed as "VOK A Sub (ROOM 4)".
      c->ConnectionName = "VOK " + std::string(1, static_cast<char>('A' + c->Number - 1)) +
                          (c->IsSubZone() ? " Sub" : "");
      c->Name = "ROOM " + std::to_string(Ord(c->ID));
      // The dialog lists only connected controllers. With the whole list connected, the entries
      // run A, A Sub, B, B Sub and so on, which is what the entry numbers 2 and 3 used further
      // down rely on.
      c->Connected = true;
    }
    // The dialog shows this warning instead of one the tests could not reach, so Run can press its
    // buttons. FWarning is declared before FDialog and is therefore destroyed after it.
    FDialog.FirmwareWarning = &FWarning;
    WatchProgress(FDialog.ProgressBar1);
  }

  // The result of the search is dereferenced unchecked, so the id must be one that the default
  // model contains.
  TVOK& Controller(TVOKID id) { return *FindController(FModel.FControllers, id); }
  std::string File() { return FDir.Write("VOK.VOK", ControllerFirmware()); }
  QStringList Entries() const {
    QStringList entries;
    for (int i = 0; i < FDialog.cbController->count(); ++i)
      entries << FDialog.cbController->itemText(i);
    return entries;
  }

  // Opens the dialog, picks the entry `entry` (or keeps the first), starts with `file`, answers
  // the warning with `proceed`, and closes the dialog when the start left it open.
  struct TRun {
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a result that was never assigned
    // cannot pass for a real one.
    int Result = -1;
    bool OpenAfterStart = false;
    bool WarningShown = false;
  };
  TRun Run(const std::string& file, int entry = 0, bool proceed = true,
           const std::function<void()>& beforeStart = {}) {
    TRun run;
    TModalDriver driver;
    // The plans have to be in place before Execute, which does not return until the dialog is
    // closed. The driver runs this callback while the dialog is up.
    driver.Plan("frmFlashVOK", [&](QWidget*) {
      FDialog.Edit1->setText(QString::fromStdString(file));
      FDialog.cbController->setCurrentIndex(entry);
      if (beforeStart) beforeStart();
      // The click returns only when the start has been dealt with: refused, cancelled at the
      // warning, or loaded to its end or failure. The warning's plan below runs inside this call.
      FDialog.btnStart->click();
      run.OpenAfterStart = FDialog.isVisible();
      // A dialog that a refusal or a cancelled warning left open must be closed here, or Execute
      // would not return.
      if (run.OpenAfterStart) FDialog.btnClose->click();
    });
    // Planned for every run, even where the warning must not appear. An unused plan is not
    // reported as unexpected, so the refusal tests check WarningShown instead.
    driver.Plan("frmFirmwareWarning", [&](QWidget*) {
      run.WarningShown = true;
      (proceed ? FWarning.Button1 : FWarning.Cancel)->click();
    });
    run.Result = FDialog.Execute(FRouter, FModel.FControllers);
    EXPECT_TRUE(driver.Unexpected().empty());
    return run;
  }

  TSystemModel FModel{FState};
  TfrmFirmwareWarning FWarning;
  TfrmFlashVOK FDialog{FPrompts, FState};
};

TEST_F(FlashVOKTest, ListsTheConnectedControllersInListOrderAndSelectsTheFirst) {
  // Removing A and C's sub-zone leaves six of the eight entries, and shows that a sub-zone is
  // listed without its main controller and the other way round.
  Controller(TVOKID::VOKA).Connected = false;
  Controller(TVOKID::VOKCE).Connected = false;
  TModalDriver driver;
  QStringList entries;
  // An empty combo box reports -1 as its current index, so -2 means that the callback never ran.
  int selected = -2;
  driver.Plan("frmFlashVOK", [&](QWidget*) {
    entries = Entries();
    selected = FDialog.cbController->currentIndex();
    EXPECT_TRUE(FDialog.btnStart->isDefault());
    EXPECT_EQ(FDialog.Edit1->placeholderText(), "Enter filename or click 'Browse'...");
    FDialog.btnClose->click();
  });
  EXPECT_EQ(FDialog.Execute(FRouter, FModel.FControllers), QDialog::Accepted);
  // The model's list order: each main controller followed by its sub-zone.
  EXPECT_EQ(entries, (QStringList{"VOK A Sub (ROOM 4)", "VOK B (ROOM 1)", "VOK B Sub (ROOM 5)",
                                  "VOK C (ROOM 2)", "VOK D (ROOM 3)", "VOK D Sub (ROOM 7)"}));
  EXPECT_EQ(selected, 0);
}

// Each case opens the same dialog again with the prompts emptied, so the single text found belongs
// to that case. The dialog must stay open after a refusal so that the input can be corrected.
TEST_F(FlashVOKTest, RefusalsComeBeforeTheWarningAndSendNothing) {
  const std::string missing = FDir.Path() + "/none.VOK";
  const std::string file = File();
  struct Case {
    const char* what;
    std::string file;
    // Passed to setCurrentIndex; -1 clears the selection.
    int entry;
    std::function<void()> beforeStart;
    std::string text;
  };
  const Case cases[] = {
      {"missing file",
       missing,
       0,
       {},
       "The file \"" + missing + "\" does not exists. Select a new filename and try again."},
      {"a folder",
       FDir.Path(),
       0,
       {},
       "The file \"" + FDir.Path() + "\" cannot be read: it is a folder, not a file."},
      // The box's hint is a placeholder: an empty box names no file at all.
      {"no name typed", "", 0, {}, TfrmFlashVOK::kNoFileGiven},
      {"only blanks typed", "  ", 0, {}, TfrmFlashVOK::kNoFileGiven},
      {"no entry", file, -1, {}, "You must select a controller before downloading new firmware."},
      // An entry that names no controller of the list.
      {"not a controller", file, 0,
       [this] {
         // The entry carries 99 as its item data, which matches no controller. Qt keeps the former
         // item selected when one is inserted before it, so the new entry has to be selected
         // explicitly.
         FDialog.cbController->insertItem(0, "MODULE", 99);
         FDialog.cbController->setCurrentIndex(0);
       },
       "Unable to download new firmware to the selected controller type."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FPrompts = {};
    // The warning would be answered with "proceed", so a refusal that came too late would show up
    // as a warning and as firmware commands.
    const TRun run = Run(c.file, c.entry, true, c.beforeStart);
    EXPECT_TRUE(run.OpenAfterStart);
    EXPECT_FALSE(run.WarningShown);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.text});
    EXPECT_TRUE(Seen("~F#").empty());
  }
}

TEST_F(FlashVOKTest, CancellingTheRedWarningKeepsTheDialogOpenAndSendsNothing) {
  const TRun run = Run(File(), 0, false);
  EXPECT_TRUE(run.WarningShown);
  EXPECT_TRUE(run.OpenAfterStart);
  EXPECT_EQ(run.Result, QDialog::Accepted);  // by "Close"
  // Cancelling is silent: the user has just made that choice and is not told about it again.
  EXPECT_TRUE(FPrompts.Shown().empty());
  EXPECT_TRUE(FSim->CommandsSeen().empty());
  EXPECT_FALSE(Controller(TVOKID::VOKA).NeedsReboot);
}

TEST_F(FlashVOKTest, ALoadShowsItsProgressAndMarksTheControllerForAReboot) {
  const std::string file = File();
  std::vector<bool> buttonsDuringLoad;
  QString activityDuringLoad;
  bool pictured = false;
  // QProgressBar emits valueChanged only when the value really changes, so the list gets one entry
  // per visible step.
  FDialog.ProgressBar1->connect(FDialog.ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
    buttonsDuringLoad.push_back(FDialog.btnStart->isEnabled() || FDialog.btnClose->isEnabled() ||
                                FDialog.btnBrowse->isEnabled());
    // The picture is taken once, at the first value strictly between 30 and 70. A load that jumped
    // over that range would fail the check on `pictured` below.
    if (v > 30 && v < 70 && !pictured) {
      pictured = true;
      activityDuringLoad = FDialog.lblActivity->text();
      SaveScreenshot(&FDialog, "TfrmFlashVOK-progress.png");
    }
  });
  // The fourth entry is B's sub-zone controller.
  const TRun run = Run(file, 3);
  EXPECT_TRUE(run.WarningShown);
  EXPECT_FALSE(run.OpenAfterStart);
  EXPECT_EQ(run.Result, QDialog::Accepted);
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Information);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Download Complete");
  EXPECT_EQ(FPrompts.Shown()[0].text, kLoaded);
  EXPECT_TRUE(Controller(TVOKID::VOKBE).NeedsReboot);
  // The main controller of the same letter must stay unmarked, which shows that the sub-zone entry
  // was not mistaken for it.
  EXPECT_FALSE(Controller(TVOKID::VOKB).NeedsReboot);
  // Firmware for B's sub-zone, and what the simulated controller took is the file.
  const auto announced = Seen("~F#FI");
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].substr(0, 13), "~F#FI08207802");
  // B has the ordinal 1 and its sub-zone 5, as the room numbers in the list show. The comparison
  // covers the erased blocks as well as the used ones.
  EXPECT_EQ(FSim->Controllers().Update(5).Firmware, ControllerFirmware());
  EXPECT_TRUE(test::MovedPartWay(FProgress));
  EXPECT_TRUE(pictured);
  EXPECT_FALSE(activityDuringLoad.isEmpty());
  ASSERT_FALSE(buttonsDuringLoad.empty());
  // The one true entry comes from the bar's return to 0, after the buttons have been enabled
  // again. A second one would mean that a button could be pressed during the load.
  EXPECT_EQ(std::count(buttonsDuringLoad.begin(), buttonsDuringLoad.end(), true), 1)
      << "enabled only when the bar goes back to 0";
  EXPECT_EQ(FDialog.ProgressBar1->value(), 0);
  EXPECT_TRUE(FDialog.btnStart->isEnabled());
}

TEST_F(FlashVOKTest, ARejectedBlockIsToldWithTheRoutersReasonAndClosesWithCancel) {
  kelsim::TSimUpdateFaults faults;
  // Block 5 lies within the 24 used blocks, so the load has begun by the time it is rejected.
  faults.RejectBlock = 5;
  FSim->Controllers().SetUpdateFaults(faults);
  const TRun run = Run(File(), 2);  // B
  EXPECT_FALSE(run.OpenAfterStart);
  // A failed load closes the dialog with Rejected, unlike a refusal, which leaves it open for
  // another try.
  EXPECT_EQ(run.Result, QDialog::Rejected);
  EXPECT_EQ(Texts(), std::vector<std::string>{"There was an error while attempting to upgrade the "
                                              "firmware. The error message was: \"Failed to "
                                              "flash sector.\"."});
  EXPECT_FALSE(Controller(TVOKID::VOKB).NeedsReboot);
  // The last status the router interface reported is the same reason that the box quotes.
  EXPECT_EQ(FStatuses.back(), "Failed to flash sector.");
}

// Makes a picture of the freshly opened dialog. The only check is that no unplanned window
// appeared.
TEST_F(FlashVOKTest, PicturesForReview) {
  TModalDriver driver;
  driver.Plan("frmFlashVOK", [&](QWidget* d) {
    SaveScreenshot(d);
    FDialog.btnClose->click();
  });
  FDialog.Execute(FRouter, FModel.FControllers);
  EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace kel
