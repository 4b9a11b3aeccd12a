// The volume table dialog against the in-process simulator: what it checks before asking, the
// question, a download that marks the controller for a reboot (and the controller data dialog
// then refusing it), and a failure.
#include "ui/transfers/TfrmVolumeTable.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "TransferDialogFixture.h"
#include "ui/transfers/TfrmFlashVOKData.h"
#include "ui/transfers/TfrmFlashWarning.h"

namespace kel {
namespace {

// Drives the dialog modally from inside a planned callback and checks three sides of the result:
// the prompts shown, the bytes the simulator stored and the reboot marks in the model. A test
// calls Begin to build the simulated house, queues its answers in FPrompts, then calls Run, which
// needs the router that Begin creates. The dialog, prompts and state outlive a second Begin, so a
// test with several cases resets FPrompts between them.
constexpr const char* kQuestion =
    "Before beginning download, make sure you have a stable power source to your router and make "
    "sure no cables are plugged or unplugged from the system during the transfer. If the transfer "
    "is interrutped unexpectedly, your Controller may become unusable. Are you sure you want to "
    "continue?";

class VolumeTableTest : public test::TransferDialogTest {
 protected:
  // Files written earlier stay in FDir when Begin is called again, so a case that needs the table
  // missing has to run before one that writes it.
  void Begin(uint8_t connected = 0x0F, bool withFile = true) {
    kelsim::TSimOptions options;
    options.Controllers = connected;
    Start(options);
    if (withFile) FTable = FDir.Write("default.vtb", std::vector<uint8_t>(512, 0x5A));
  }
  struct TRun {
    // Neither Accepted (1) nor Rejected (0), so a run that never got a result cannot pass for
    // either.
    int Result = -1;
    QStringList Entries;
    bool OpenAfterStart = false;
  };
  // The plan is made before Execute because Execute blocks until the dialog closes; the callback
  // fills `run` meanwhile. An index of -1 leaves the combo box with nothing selected.
  TRun Run(int index) {
    TRun run;
    TModalDriver driver;
    driver.Plan("frmVolumeTable", [&](QWidget*) {
      for (int i = 0; i < FDialog.cbController->count(); ++i)
        run.Entries << FDialog.cbController->itemText(i);
      FDialog.cbController->setCurrentIndex(index);
      FDialog.btnStart->click();
      run.OpenAfterStart = FDialog.isVisible();
      // A start that was refused leaves the dialog open, and Execute would not return without this
      // click.
      if (run.OpenAfterStart) FDialog.btnClose->click();
    });
    run.Result = FDialog.Execute(*FRouter, FModel.FControllers);
    EXPECT_TRUE(driver.Unexpected().empty());
    return run;
  }
  std::vector<uint8_t> VolumeTableIn(TVOKID id) const {
    return FSim->Controllers().Update(Ord(id)).VolumeTable;
  }

  std::string FTable;
  TfrmVolumeTable FDialog{FPrompts, FState};
};

TEST_F(VolumeTableTest, TheFileTheChoiceAndTheQuestionComeBeforeAnythingIsSent) {
  // No file: said before anything else.
  Begin(0x00, false);
  Run(-1);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(
      Texts()[0].starts_with("The volume file does not exist. Re-installing the latest "
                             "KEL Config version may fix this. It should be \""))
      << Texts()[0];
  EXPECT_TRUE(Texts()[0].ends_with("default.vtb\".")) << Texts()[0];
  // A file, no controller connected.
  Begin(0x00);
  FPrompts = {};
  const TRun none = Run(-1);
  EXPECT_TRUE(none.Entries.isEmpty());
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "You must select a controller before downloading the volume table."});
  // The question answered No.
  Begin();
  FPrompts = {};
  // Queued before Run, since the question appears while the Start click is still being handled.
  FPrompts.Answer(TMsgResult::No);
  const TRun no = Run(0);
  EXPECT_TRUE(no.OpenAfterStart);
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[0].text, kQuestion);
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Warning);
  EXPECT_EQ(FPrompts.Shown()[0].buttons, TMsgButtons::YesNo);
  // Start reads the connect status and then clears the logs, so an empty list means the dialog
  // itself sent nothing.
  EXPECT_TRUE(FSim->CommandsSeen().empty());
}

TEST_F(VolumeTableTest, ADownloadMarksTheControllerWhichTheDataDialogThenRefuses) {
  Begin();
  FPrompts.Answer(TMsgResult::Yes);
  const TRun run = Run(1);  // A's sub-zone: every connected controller is listed
  ASSERT_GE(run.Entries.size(), 2);
  const TVOK& sub = Controller(TVOKID::VOKAE);
  EXPECT_EQ(run.Entries[1].toStdString(), sub.ConnectionName + " (" + sub.Name + ")");
  EXPECT_EQ(run.Result, QDialog::Accepted);
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[1].caption, "Download Complete");
  EXPECT_EQ(FPrompts.Shown()[1].text, "Volume table download competed.");
  EXPECT_EQ(FPrompts.Shown()[1].type, TMsgType::Information);
  EXPECT_EQ(VolumeTableIn(TVOKID::VOKAE), std::vector<uint8_t>(512, 0x5A));
  EXPECT_TRUE(Controller(TVOKID::VOKAE).NeedsReboot);
  // The mark belongs to one controller: the main controller of the same zone stays unmarked.
  EXPECT_FALSE(Controller(TVOKID::VOKA).NeedsReboot);

  // The controller data dialog now refuses the sub-zone and updates its main controller.
  FPrompts = {};
  TfrmFlashWarning warning;
  TfrmFlashVOKData data(FPrompts, FState);
  data.FlashWarning = &warning;
  TModalDriver driver;
  driver.Plan("frmFlashVOKData", [&](QWidget*) { data.btnStart->click(); });
  driver.Plan("frmFlashWarning", [&](QWidget*) { warning.Button1->click(); });
  // The same FModel.FControllers is passed on, which is how the mark left by the first dialog
  // reaches this one.
  data.Execute(*FRouter, FModel.FControllers);
  ASSERT_FALSE(FPrompts.Shown().empty());
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "The selected controller, \"" + sub.Name +
                "\", has had new firmware downloaded to it. It cannot be downloaded to again "
                "until the system has been re-booted.");
  // Counts of 1 for A and 0 for its sub-zone show that the refusal skips one controller without
  // ending the whole upload.
  EXPECT_EQ(FSim->Controllers().Update(Ord(TVOKID::VOKA)).SettingsUpdates, 1);
  EXPECT_EQ(FSim->Controllers().Update(Ord(TVOKID::VOKAE)).SettingsUpdates, 0);
}

TEST_F(VolumeTableTest, AFailedDownloadQuotesTheStatusAndMarksNothing) {
  Begin();
  FPrompts.Answer(TMsgResult::Yes);
  // Armed after Begin, whose connect status read goes over the same link and needs its reply.
  FSim->Faults().DropNext(1000);
  const TRun run = Run(0);
  EXPECT_EQ(run.Result, QDialog::Rejected);
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  // The expected text takes the status from the router's channel after the run, so it follows
  // whatever error the transfer ended with.
  EXPECT_EQ(FPrompts.Shown()[1].text,
            "There was an error while attempting to download the "
            "volume table. The error message was: \"" +
                FRouter->Channel().LastStatus() + "\".");
  EXPECT_FALSE(Controller(TVOKID::VOKA).NeedsReboot);
}

TEST_F(VolumeTableTest, Picture) {
  Begin();
  TModalDriver driver;
  driver.Plan("frmVolumeTable", [&](QWidget* d) {
    EXPECT_TRUE(FDialog.rbDefault->isChecked());
    EXPECT_FALSE(FDialog.rbCustom->isEnabled());
    SaveScreenshot(d);
    FDialog.btnClose->click();
  });
  // Closing without a download also gives Accepted, so that result alone doesn't prove a transfer;
  // the download test compares the stored table as well.
  EXPECT_EQ(FDialog.Execute(*FRouter, FModel.FControllers), QDialog::Accepted);
}

}  // namespace
}  // namespace kel
