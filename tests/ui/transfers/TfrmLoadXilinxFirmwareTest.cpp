// The FPGA firmware dialog against the in-process simulator: a load that the FPGA takes, the
// configure tried twice with its pauses (once at their real length), a failed transmission that
// keeps the buttons disabled, and a missing file.
#include "ui/transfers/TfrmLoadXilinxFirmware.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "FirmwareDialogFixture.h"
#include "UiTestUtil.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kLoaded =
    "New firmware has been successfully downloaded to the FPGA. This application will now close. "
    "For the FPGA to recognize the new firmware, you must power cycle the KEL system.";
constexpr const char* kNotProgrammed =
    "The FPGA firmware was transmitting successfully but the FPGA did was not able to be "
    "programmed.";
constexpr const char* kTransmitFailed =
    "An error occured while transmitting the FPGA data. Reboot your KEL system before trying "
    "again.";

// Records when each message was shown.
class TTimedPrompts : public TScriptedPrompts {
 public:
  TMsgResult Message(TMsgType type, const std::string& caption, const std::string& text,
                     TMsgButtons buttons) override {
    ShownAt.push_back(Clock::now());
    return TScriptedPrompts::Message(type, caption, text, buttons);
  }
  std::vector<Clock::time_point> ShownAt;
};

class XilinxFirmwareTest : public test::FirmwareDialogTest {
 protected:
  void SetUp() override {
    StartSimulator();
    // Programming outlasts the time the router interface takes to wait for DONE after START.
    FSim->Router().SetFpgaProgramTime(5ms);
    FDialog.OnTerminate = [this] { ++FTerminated; };
    WatchProgress(FDialog.ProgressBar1);
  }
  std::string File() { return ModuleFirmwareFile("a.FPW", kModuleTypeXilinx, 1300); }
  // The replies of the configure steps that never come: armed at the pause before the first.
  void DropConfigureReplies(int count) {
    FTiming.OnRequest = [this, count](int ms) {
      if (ms == 1000) FSim->Faults().DropNext(count);
    };
  }

  struct TRun {
    bool OpenAfterStart = false;
    bool StartEnabledAfter = false;
    bool CloseEnabledAfter = false;
    QString Activity;
  };
  // Opens the dialog, starts with `file`, and closes it with Escape (the buttons may be disabled)
  // when the start left it open.
  TRun Run(const std::string& file) {
    TRun run;
    TModalDriver driver;
    driver.Plan("frmLoadXilinxFirmware", [&](QWidget*) {
      FDialog.Edit1->setText(QString::fromStdString(file));
      FDialog.btnStart->click();
      run.OpenAfterStart = FDialog.isVisible();
      run.StartEnabledAfter = FDialog.btnStart->isEnabled();
      run.CloseEnabledAfter = FDialog.btnClose->isEnabled();
      run.Activity = FDialog.lblActivity->text();
      if (run.OpenAfterStart) FDialog.reject();
    });
    FDialog.Execute(FRouter);
    EXPECT_TRUE(driver.Unexpected().empty());
    return run;
  }

  TTimedPrompts FBoxes;
  TfrmLoadXilinxFirmware FDialog{FBoxes, FState};
  int FTerminated = 0;
};

TEST_F(XilinxFirmwareTest, ALoadTheFPGATakesEndsTheProgramWithProgressShown) {
  const TRun run = Run(File());
  EXPECT_FALSE(run.OpenAfterStart);
  ASSERT_EQ(FBoxes.Shown().size(), 1u);
  EXPECT_EQ(FBoxes.Shown()[0].text, kLoaded);
  EXPECT_EQ(FTerminated, 1);
  EXPECT_EQ(FSim->FlashLoader().FPGAImage().size(), 3 * 512u);
  EXPECT_EQ(Seen("~FXF").size(), 1u);
  EXPECT_EQ(FTiming.Of({1000, 2000}).size(), 1u) << "configured at the first try";
  EXPECT_TRUE(test::MovedPartWay(FProgress));
}

TEST_F(XilinxFirmwareTest, TheConfigureIsTriedTwiceWithItsPausesBeforeTheFailure) {
  struct Case {
    const char* what;
    int dropped;  // START and DONE of the first try, or of both
    bool ok;
  };
  const Case cases[] = {{"the second try works", 2, true}, {"both tries fail", 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FBoxes = {};
    FTerminated = 0;
    FSim->ClearLogs();
    FTiming.Clear();
    DropConfigureReplies(c.dropped);
    const TRun run = Run(File());
    EXPECT_EQ(Seen("~FXF").size(), 2u);
    const auto pauses = FTiming.Of({1000, 2000});
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0].Ms, 1000);
    EXPECT_EQ(pauses[1].Ms, 2000);
    ASSERT_EQ(FBoxes.Shown().size(), 1u);
    EXPECT_EQ(FBoxes.Shown()[0].text, c.ok ? kLoaded : kNotProgrammed);
    EXPECT_EQ(FTerminated, c.ok ? 1 : 0);
    EXPECT_EQ(run.OpenAfterStart, !c.ok);
    if (!c.ok) {
      // Tried twice and failed: the user may try again at once.
      EXPECT_TRUE(run.StartEnabledAfter && run.CloseEnabledAfter);
      EXPECT_EQ(run.Activity, "No reply after programming.");
    }
  }
}

TEST_F(XilinxFirmwareTest, TheConfigurePausesRunAtTheirRealLength) {
  // Pauses up to 2 s at their real length; the reply time-outs of the failed tries shortened.
  FTiming.UseRealTime();
  FTiming.RealUpToMs = 2000;
  FTiming.Scale = 0.01;
  DropConfigureReplies(4);
  const auto started = Clock::now();
  const TRun run = Run(File());
  EXPECT_TRUE(run.OpenAfterStart);
  ASSERT_EQ(FBoxes.ShownAt.size(), 1u);
  EXPECT_EQ(FBoxes.Shown()[0].text, kNotProgrammed);
  const auto pauses = FTiming.Of({1000, 2000});
  ASSERT_EQ(pauses.size(), 2u);
  // Each pause lies between its request and whatever came next: the second request, the box.
  EXPECT_GE(pauses[1].At - pauses[0].At, 1000ms);
  EXPECT_GE(FBoxes.ShownAt[0] - pauses[1].At, 2000ms);
  EXPECT_GE(pauses[0].At, started);
}

TEST_F(XilinxFirmwareTest, AFailedTransmissionKeepsTheButtonsDisabled) {
  kelsim::TSimFlashFaults faults;
  faults.Drop = kelsim::TSimFlashReply::Checksum;
  faults.DropAt = 2;
  FSim->FlashLoader().SetFaults(faults);
  const TRun run = Run(File());
  EXPECT_TRUE(run.OpenAfterStart);
  EXPECT_EQ(FBoxes.Shown().size(), 1u);
  EXPECT_EQ(FBoxes.Shown()[0].text, kTransmitFailed);
  EXPECT_FALSE(run.StartEnabledAfter);
  EXPECT_FALSE(run.CloseEnabledAfter);
  EXPECT_EQ(run.Activity, "Failed during sector write.");
  EXPECT_TRUE(Seen("~FXF").empty());
  EXPECT_EQ(FTerminated, 0);
  // The next opening offers a new start.
  TModalDriver driver;
  bool enabled = false;
  driver.Plan("frmLoadXilinxFirmware", [&](QWidget*) {
    enabled = FDialog.btnStart->isEnabled() && FDialog.btnClose->isEnabled();
    FDialog.btnClose->click();
  });
  FDialog.Execute(FRouter);
  EXPECT_TRUE(enabled);
}

TEST_F(XilinxFirmwareTest, AMissingFileIsNamedAndNothingIsSent) {
  const std::string missing = FDir.Path() + "/none.FPW";
  const TRun run = Run(missing);
  EXPECT_TRUE(run.OpenAfterStart);
  EXPECT_TRUE(run.StartEnabledAfter && run.CloseEnabledAfter);
  ASSERT_EQ(FBoxes.Shown().size(), 1u);
  EXPECT_EQ(FBoxes.Shown()[0].text,
            "The file \"" + missing + "\" does not exists. Select a new filename and try again.");
  EXPECT_TRUE(FSim->CommandsSeen().empty());
}

TEST_F(XilinxFirmwareTest, PictureForReview) {
  TModalDriver driver;
  driver.Plan("frmLoadXilinxFirmware", [&](QWidget* d) {
    FDialog.Edit1->setText(QString::fromStdString(FDir.Path() + "/ROUTER.FPW"));
    SaveScreenshot(d);
    FDialog.btnClose->click();
  });
  FDialog.Execute(FRouter);
  EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace kel
