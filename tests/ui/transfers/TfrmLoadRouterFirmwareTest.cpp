// The router firmware dialog against a scripted flash loader: the file and version checks, the
// load with its progress, a failed load, and browsing for the file.
#include "ui/transfers/TfrmLoadRouterFirmware.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "model/AppState.h"
#include "router/RouterInterface.h"
#include "support/FlashPeer.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/SyntheticFirmware.h"
#include "support/VirtualTiming.h"

namespace kel {
namespace {

// The router interface talks to a scripted peer that records the tokens it receives, and time is
// virtual, so no simulator is needed. Download runs one session of the dialog for a pair of
// installed versions. The tests compare the prompts, the peer's tokens and the count of
// terminations.
class RouterFirmwareDialogTest : public ::testing::Test {
 protected:
  RouterFirmwareDialogTest() {
    // The dialog requests the end of the program through this callback, which only counts here, so
    // the test process lives on.
    FDialog.OnTerminate = [this] { ++FTerminated; };
    FState.ProgramFolder = FDir.Path();
  }

  // By default the file has an empty first part and a primary image of 700 bytes, enough for two
  // sectors of 512. The tests on versions vary only the name.
  std::string Qrf(const std::string& name, const std::vector<uint8_t>& comm = {},
                  const std::vector<uint8_t>& primary = SyntheticImage(700)) {
    return FDir.Write(name, QRFFile(comm, primary));
  }

  struct TRun {
    int result = -1;
    bool openAfterStart = false;
    bool timedOut = false;
  };
  // Opens the dialog for the versions, starts a download of `file` and closes the dialog with
  // "Close" when the download left it open.
  TRun Download(const std::string& primary, const std::string& comm, const std::string& file) {
    // `result` starts at -1, which is neither Accepted nor Rejected, so a session that gave no
    // result is noticed.
    TRun run;
    TModalDriver driver;
    // Planned before Execute, which blocks until the dialog is closed. The click on the start
    // button returns only after the refusal or the whole load.
    driver.Plan("frmLoadRouterFirmware", [&](QWidget*) {
      FDialog.Edit1->setText(QString::fromStdString(file));
      FDialog.btnStart->click();
      run.openAfterStart = FDialog.isVisible();
      if (run.openAfterStart) FDialog.btnClose->click();
    });
    run.result = FDialog.Execute(FRouter, primary, comm);
    // Set when the driver met anything it had no plan for. It is handed back instead of checked
    // here, so a caller can report it with its own case.
    run.timedOut = !driver.Unexpected().empty();
    return run;
  }
  // Checks the kind and caption of the prompts on the way, so comparing the returned texts covers
  // the whole box.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& s : FPrompts.Shown()) {
      EXPECT_EQ(s.type, TMsgType::Plain);
      EXPECT_EQ(s.caption, "KEL Config");
      texts.push_back(s.text);
    }
    return texts;
  }

  static constexpr const char* kSuccess =
      "New firmware has been successfully downloaded to the router. This application will now "
      "close. For the router to recognize the new firmware, you must power cycle the KEL system.";
  static constexpr const char* kEarlier =
      "The firmware you are attempting to load is an earlier version than your current firmware, "
      "and cannot be re-loaded into the router.";

  TScratchDir FDir;
  // The order of these members matters. They are constructed from top to bottom, and the pump
  // needs the timing, the router needs both, the peer needs the router, and the dialog needs the
  // prompts and the state.
  testing::TVirtualTiming FTiming{0.001};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TFlashPeer FPeer{FRouter};
  TScriptedPrompts FPrompts;
  TAppState FState;
  TfrmLoadRouterFirmware FDialog{FPrompts, FState};
  int FTerminated = 0;
};

TEST_F(RouterFirmwareDialogTest, MissingFileIsNamedAndNothingIsSent) {
  const std::string file = FDir.Path() + "/QRF_2-0-5.QRF";
  const TRun run = Download("HQ 2.0.3", "2.0.1", file);
  EXPECT_TRUE(run.openAfterStart);
  // "Close" ends this dialog with Accepted, so the result alone does not tell a load from a
  // refusal. The tests also look at openAfterStart.
  EXPECT_EQ(run.result, QDialog::Accepted);
  EXPECT_EQ(Texts(), std::vector<std::string>{"The file \"" + file +
                                              "\" does not exists. Select a new filename and "
                                              "try again."});
  EXPECT_TRUE(FPeer.Tokens.empty());
  EXPECT_EQ(FTerminated, 0);
  // A folder is not a firmware file either.
  FPrompts = {};
  EXPECT_TRUE(Download("HQ 2.0.3", "2.0.1", FDir.Path()).openAfterStart);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(FPeer.Tokens.empty());
}

TEST_F(RouterFirmwareDialogTest, EarlierChainFirmwareIsRefusedOncePastTheSequence) {
  struct Case {
    const char* primary;
    const char* comm;
    const char* file;
    bool refused;
  };
  // Read as numbers, "HQ 1.0.7" is 107 and "1.0.6B" is 106. A file of the chain is refused when
  // one of the two versions is above 106 and neither is 103 or 104. So 203 with 201 refuses, but
  // 203 with 104 does not.
  const Case cases[] = {
      // One number above 106 is enough ...
      {"HQ 1.0.7", "1.0.6", "QRF_1-0-4.QRF", true},
      {"HQ 1.0.6", "1.0.7", "QRF_1-0-6.QRF", true},
      {"HQ 2.0.3", "2.0.1", "QRF_1-0-6A.QRF", true},
      // ... 106 is not, whatever letter follows ...
      {"1.0.6B", "1.0.6", "QRF_1-0-6.QRF", false},
      {"HQ 1.0.6A", "1.0.6", "QRF_1-0-4.QRF", false},
      // ... and a text still at 1.0.3 or 1.0.4 never refuses.
      {"HQ 2.0.3", "1.0.4", "QRF_1-0-4.QRF", false},
      {"HQ 1.0.4", "2.0.1", "QRF_1-0-6.QRF", false},
      {"HQ 1.0.3", "1.0.3", "QRF_1-0-4.QRF", false},
      // Files outside the upgrade chain are always taken.
      {"HQ 2.0.3", "2.0.1", "QRF_2-0-5.QRF", false},
  };
  for (const auto& c : cases) {
    FPrompts = {};
    // A new peer on the same router for each case starts with an empty token list, so the tokens
    // belong to this case alone.
    TFlashPeer peer(FRouter);
    FTerminated = 0;
    // The contents are the same in each case. Only the file name differs, so the name decides
    // whether the file counts as an earlier version.
    const TRun run = Download(c.primary, c.comm, Qrf(c.file));
    const std::string what = std::string(c.primary) + " / " + c.comm + " " + c.file;
    EXPECT_FALSE(run.timedOut) << what;
    if (c.refused) {
      EXPECT_EQ(Texts(), std::vector<std::string>{kEarlier}) << what;
      // A refusal has to come before the first byte is sent, as a router already in flash mode
      // would have been disturbed for nothing.
      EXPECT_TRUE(peer.Tokens.empty()) << what;
      EXPECT_TRUE(run.openAfterStart) << what;
      EXPECT_EQ(FTerminated, 0) << what;
    } else {
      EXPECT_EQ(Texts(), std::vector<std::string>{kSuccess}) << what;
      EXPECT_FALSE(peer.Tokens.empty()) << what;
      EXPECT_FALSE(run.openAfterStart) << what;
      EXPECT_EQ(FTerminated, 1) << what;
    }
  }
}

TEST_F(RouterFirmwareDialogTest, SuccessInformsTerminatesAndClosesWithProgressShown) {
  // The two images take two sectors each. 768 bytes leave 256 to pad and 1,000 bytes leave 24, so
  // the load covers the case in which padding is counted as progress.
  const TRun run = Download("HQ 2.0.3", "2.0.1",
                            Qrf("QRF_2-0-5.QRF", SyntheticImage(768, 1), SyntheticImage(1000, 2)));
  EXPECT_EQ(Texts(), std::vector<std::string>{kSuccess});
  EXPECT_EQ(FTerminated, 1);
  EXPECT_FALSE(run.openAfterStart);
  EXPECT_EQ(run.result, QDialog::Accepted);
  // The first and last tokens frame the load: it opens with the command for flash mode and ends
  // with the token that finishes it.
  EXPECT_EQ(FPeer.Tokens.front(), "~FLM\r");
  EXPECT_EQ(FPeer.Tokens.back(), "D");
  // The router's progress went to the bar (it runs past 100 on pad bytes), not to the handler
  // that was assigned before, which has it back now.
  EXPECT_EQ(FDialog.ProgressBar1->value(), 100);
  EXPECT_TRUE(FPeer.Progress.empty());
  // Calls the handler directly with a value the load did not report to the peer. It arrives in the
  // peer's list only if the dialog put the former handler back.
  FRouter.OnFlashProgress(42);
  EXPECT_EQ(FPeer.Progress, std::vector<int>{42});
}

TEST_F(RouterFirmwareDialogTest, LegacyLayoutFlagsReachTheLoader) {
  // 1,280-byte images take three sectors each, or two when the second half of every sector after
  // the first is skipped.
  struct Case {
    bool part1, part2;
    long commSectors, primarySectors;
  };
  // The first flag shortens only the first part and the second only the primary one. The two mixed
  // rows would fail if the flags were swapped on their way to the loader.
  const Case cases[] = {
      {false, false, 3, 3}, {true, false, 2, 3}, {false, true, 3, 2}, {true, true, 2, 2}};
  const std::string file = Qrf("QRF_1-0-6B.QRF", SyntheticImage(1280, 1), SyntheticImage(1280, 2));
  for (const auto& c : cases) {
    FState.LegacyLayoutPart1 = c.part1;
    FState.LegacyLayoutPart2 = c.part2;
    TFlashPeer peer(FRouter);
    // With both versions at 1.0.4 the check for earlier firmware never refuses, so this file of
    // the chain gets as far as the loader.
    Download("HQ 1.0.4", "1.0.4", file);
    // This token opens the primary part. The "S" tokens before it belong to the first part and
    // those after it to the primary one, so one recording gives both counts.
    const auto primaryStart = std::find(peer.Tokens.begin(), peer.Tokens.end(), "~LM\r");
    ASSERT_NE(primaryStart, peer.Tokens.end());
    EXPECT_EQ(std::count(peer.Tokens.begin(), primaryStart, "S"), c.commSectors)
        << c.part1 << c.part2;
    EXPECT_EQ(std::count(primaryStart, peer.Tokens.end(), "S"), c.primarySectors)
        << c.part1 << c.part2;
  }
}

TEST_F(RouterFirmwareDialogTest, FailureLeavesTheDialogOpenWithoutABox) {
  FPeer.SilentAt[TFlashPeer::kDone] = 1;  // the loader never confirms the end
  std::vector<bool> buttonsDuringLoad;
  std::vector<bool> visibleAfterReject;
  // The hook runs in the middle of the load, at each checksum. It returns the sum unchanged, so
  // the load goes on and fails only at its end.
  FPeer.Checksum = [&](int, int sum) {
    buttonsDuringLoad.push_back(FDialog.btnStart->isEnabled() || FDialog.btnClose->isEnabled());
    FDialog.reject();  // Escape or the window frame while the load runs
    visibleAfterReject.push_back(FDialog.isVisible());
    return sum;
  };
  bool startEnabledAfter = false;
  TModalDriver driver;
  driver.Plan("frmLoadRouterFirmware", [&](QWidget*) {
    FDialog.Edit1->setText(QString::fromStdString(Qrf("QRF_2-0-5.QRF")));
    FDialog.btnStart->click();
    // Read inside the callback, before "Close", because the buttons must be usable again while the
    // dialog is still open.
    startEnabledAfter = FDialog.btnStart->isEnabled() && FDialog.btnClose->isEnabled();
    EXPECT_TRUE(FDialog.isVisible());
    FDialog.btnClose->click();
  });
  EXPECT_EQ(FDialog.Execute(FRouter, "HQ 2.0.3", "2.0.1"), QDialog::Accepted);
  EXPECT_TRUE(driver.Unexpected().empty());
  // The failure is told only by the label under the bar. The RAX-232 dialog, in contrast, shows a
  // box as well.
  EXPECT_TRUE(FPrompts.Shown().empty());
  EXPECT_EQ(FTerminated, 0);
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Failed to exit flash mode.");
  // The reason stays under the bar.
  EXPECT_EQ(FDialog.lblActivity->text(), "Failed to exit flash mode.");
  EXPECT_TRUE(startEnabledAfter);
  // If the hook had never run, both lists would be empty and the two comparisons below would hold
  // without proving anything.
  ASSERT_FALSE(buttonsDuringLoad.empty());
  EXPECT_EQ(buttonsDuringLoad, std::vector<bool>(buttonsDuringLoad.size(), false));
  EXPECT_EQ(visibleAfterReject, std::vector<bool>(visibleAfterReject.size(), true));
}

TEST_F(RouterFirmwareDialogTest, BrowseFillsTheFileBoxUnlessCancelled) {
  // The answers are used in the order they are queued: the first click gets a path and the second
  // gets no file, as if the user had cancelled.
  FPrompts.AnswerFile(FDir.Path() + "/QRF_2-0-5.QRF");
  FPrompts.AnswerFile(std::nullopt);
  FDialog.btnBrowse->click();
  EXPECT_EQ(FDialog.Edit1->text().toStdString(), FDir.Path() + "/QRF_2-0-5.QRF");
  FDialog.btnBrowse->click();
  // Cancelling must keep the earlier choice; an emptied box would lose it.
  EXPECT_EQ(FDialog.Edit1->text().toStdString(), FDir.Path() + "/QRF_2-0-5.QRF");
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Select Controller Firmware File");
}

TEST_F(RouterFirmwareDialogTest, PictureForReview) {
  TModalDriver driver;
  driver.Plan("frmLoadRouterFirmware", [&](QWidget* d) {
    // The path only fills the box for the picture. No such file is written, and none is needed,
    // since the start is not pressed.
    FDialog.Edit1->setText(QString::fromStdString(FDir.Path() + "/QRF_2-0-5.QRF"));
    SaveScreenshot(d);
    FDialog.btnClose->click();
  });
  FDialog.Execute(FRouter, "HQ 2.0.3", "2.0.1");
  EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace kel
