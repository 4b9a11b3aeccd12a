// The RAX-232 firmware dialog against the in-process simulator, opened for a bay as the IR module
// window opens it: a load into the module of that bay, a load the module keeps refusing, and a
// missing file.
#include "ui/transfers/TfrmLoadRAXFirmware.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "FirmwareDialogFixture.h"
#include "UiTestUtil.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

using kelsim::TSimModuleKind;

constexpr const char* kLoaded =
    "New firmware has been successfully downloaded to the RAX-232. This application will now "
    "close. For the RAX-232 to recognize the new firmware, you must power cycle the KEL system.";

// The simulator has one RAX-232 module, and the dialog is opened for a bay number. Run starts a
// load and notes the state of the dialog before closing it. The tests compare that with the
// prompts, the count of terminations and what the simulated flash loader stored.
class RAXFirmwareTest : public test::FirmwareDialogTest {
 protected:
  void SetUp() override {
    kelsim::TSimOptions options;
    // The list counts from 0 and the bays from 1: the module at index 1 is in bay 2, the bay that
    // the load tests pass to Run.
    options.Bays = {TSimModuleKind::None, TSimModuleKind::RAX232, TSimModuleKind::None,
                    TSimModuleKind::None};
    StartSimulator(options);
    // The dialog asks for the program's end through this callback. Counting the calls keeps the
    // test process alive and shows whether the end was asked for exactly once.
    FDialog.OnTerminate = [this] { ++FTerminated; };
    WatchProgress(FDialog.ProgressBar1);
  }
  // 1,100 bytes do not fill whole sectors of 512, so the last sector of the load is only partly
  // used.
  std::string File() { return ModuleFirmwareFile("RAX.RAX", kModuleTypeRAX, 1100); }

  struct TRun {
    bool OpenAfterStart = false;
    bool ButtonsEnabledAfter = false;
    QString Activity;
  };
  TRun Run(const std::string& file, int bay) {
    TRun run;
    TModalDriver driver;
    // The state is read between the two clicks: after the start has returned, but before "Close"
    // ends the session.
    driver.Plan("frmLoadRAXFirmware", [&](QWidget*) {
      FDialog.Edit1->setText(QString::fromStdString(file));
      FDialog.btnStart->click();
      run.OpenAfterStart = FDialog.isVisible();
      run.ButtonsEnabledAfter = FDialog.btnStart->isEnabled() && FDialog.btnClose->isEnabled();
      run.Activity = FDialog.lblActivity->text();
      // After a successful load the dialog has closed itself, so "Close" is pressed only when it
      // is still open.
      if (run.OpenAfterStart) FDialog.btnClose->click();
    });
    FDialog.Execute(FRouter, bay);
    EXPECT_TRUE(driver.Unexpected().empty());
    return run;
  }

  TfrmLoadRAXFirmware FDialog{FPrompts, FState};
  int FTerminated = 0;
};

TEST_F(RAXFirmwareTest, FirmwareReachesTheModuleOfTheBayAndTheProgramEnds) {
  const TRun run = Run(File(), 2);
  EXPECT_FALSE(run.OpenAfterStart);
  EXPECT_EQ(Texts(), std::vector<std::string>{kLoaded});
  EXPECT_EQ(FTerminated, 1);
  EXPECT_EQ(Seen("~E"), std::vector<std::string>{"~EBLM"});
  const auto transfers = FSim->FlashLoader().Transfers();
  // Stops the test here if the count is wrong, because the next lines index the first element.
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0].Target, kelsim::TSimFlashTarget::ModuleFirmware);
  EXPECT_EQ(transfers[0].Index, 2);
  EXPECT_TRUE(transfers[0].Done);
  const auto stored = FSim->FlashLoader().ModuleFirmware(2);
  // 1,100 bytes need three sectors, as two hold only 1,024. The stored image is therefore 1,536
  // bytes long.
  ASSERT_EQ(stored.size(), 3 * 512u);
  const auto image = SyntheticImage(1100);
  // Only the first 1,100 bytes are compared with the image; the 436 that fill up the last sector
  // are left open.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), stored.begin()));
  EXPECT_TRUE(test::MovedPartWay(FProgress));
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(RAXFirmwareTest, AModuleThatKeepsRefusingIsToldAndTheDialogStaysUsable) {
  kelsim::TSimFlashFaults faults;
  // Checksums are refused from the first one on, and 100 times, which outlasts the repeats that
  // the sender makes before it gives up.
  faults.BadChecksumFrom = 1;
  faults.BadChecksumCount = 100;
  FSim->FlashLoader().SetFaults(faults);
  const TRun run = Run(File(), 2);
  EXPECT_TRUE(run.OpenAfterStart);
  EXPECT_TRUE(run.ButtonsEnabledAfter);
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"Could not download firmware to the RAX-232 module."});
  // The router's reason stays under the bar.
  ASSERT_FALSE(FStatuses.empty());
  // The box gives only a general text, so the label has to keep the last status for the user to
  // learn the cause.
  EXPECT_EQ(run.Activity.toStdString(), FStatuses.back());
  EXPECT_FALSE(run.Activity.isEmpty());
  // The program may end only after new firmware has been stored. A failed load must leave it
  // running for another try.
  EXPECT_EQ(FTerminated, 0);
}

TEST_F(RAXFirmwareTest, AMissingFileIsNamedAndNothingIsSent) {
  const std::string missing = FDir.Path() + "/none.RAX";
  const TRun run = Run(missing, 2);
  EXPECT_TRUE(run.OpenAfterStart);
  EXPECT_TRUE(run.ButtonsEnabledAfter);
  EXPECT_EQ(Texts(), std::vector<std::string>{"The file \"" + missing +
                                              "\" does not exists. Select a new filename and "
                                              "try again."});
  // The file is checked before the router is spoken to, so not even the command that enters flash
  // mode goes out.
  EXPECT_TRUE(FSim->CommandsSeen().empty());
}

TEST_F(RAXFirmwareTest, PictureForReview) {
  TModalDriver driver;
  driver.Plan("frmLoadRAXFirmware", [&](QWidget* d) {
    FDialog.Edit1->setText(QString::fromStdString(FDir.Path() + "/RAX232.RAX"));
    SaveScreenshot(d);
    FDialog.btnClose->click();
  });
  // Bay 1 has no module in this simulator. Opening and closing the dialog works all the same,
  // since nothing is sent until the start.
  FDialog.Execute(FRouter, 1);
  EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace kel
