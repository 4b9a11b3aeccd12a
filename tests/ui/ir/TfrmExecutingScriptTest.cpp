// The execution window: each command shown as it goes to the simulated RAX-232, "Done." at the
// end, and "Cancel Execution" stopping before the next command.
#include "ui/ir/TfrmExecutingScript.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "IRDialogFixture.h"
#include "ui/ir/TfrmIRScripts.h"

namespace kel {
namespace {

class ExecutingScriptTest : public IRDialogTest {
 protected:
  void SetUp() override {
    IRDialogTest::SetUp();
    for (const char* text : {"PWR ON", "INPUT 2", "VOL 30"}) {
      auto serial = std::make_unique<TIRScriptCommand_SendSerial>();
      serial->SetText(text);
      serial->Flags = kSerialTermCR;
      FScript.Commands.push_back(std::move(serial));
    }
    auto delay = std::make_unique<TIRScriptCommand_Delay>();
    delay->Delay = 200;
    FScript.Commands.push_back(std::move(delay));
  }
  TfrmExecutingScript& Form() { return *FDialogs.frmExecutingScript; }
  TIRScript FScript;
};

TEST_F(ExecutingScriptTest, ShowsEachCommandThenDone) {
  QStringList shown;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QString text = Form().lblCommand->text();
    if (Form().isVisible() && (shown.isEmpty() || shown.back() != text)) {
      if (shown.isEmpty()) SaveScreenshot(&Form());
      shown << text;
    }
  });
  watch.start(10);
  EXPECT_TRUE(Form().Run(&FScript, *FRouter, kBay));
  watch.stop();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(Form().lblCommand->text(), "Done.");
  EXPECT_EQ(Form().windowTitle(), "Executing Script...");
  EXPECT_TRUE(shown.contains("Send Serial String: INPUT 2")) << shown.join("|").toStdString();
  // The window is painted between commands: the last one shows until the run's end.
  EXPECT_TRUE(shown.contains("Send Serial String: VOL 30"));
  EXPECT_EQ(RAX().SerialSent(), (std::vector<std::string>{"PWR ON\r", "INPUT 2\r", "VOL 30\r"}));
  EXPECT_EQ(RAX().Delays(), std::vector<int>{200});
  EXPECT_FALSE(Form().Run(nullptr, *FRouter, kBay));  // no script: nothing happens
  EXPECT_FALSE(Form().isVisible());
}

TEST_F(ExecutingScriptTest, CancelStopsBeforeTheNextCommand) {
  // Cancelled once the first command went; on a busy machine the click may come later, but
  // nothing may go after it.
  QTimer watch;
  size_t sentAtCancel = 0;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (sentAtCancel == 0 && Form().btnCancel->isEnabled() && !RAX().SerialSent().empty()) {
      sentAtCancel = RAX().SerialSent().size();
      Form().btnCancel->click();
    }
  });
  watch.start(10);
  EXPECT_FALSE(Form().Run(&FScript, *FRouter, kBay));
  watch.stop();
  EXPECT_FALSE(Form().isVisible());
  ASSERT_GE(sentAtCancel, 1u);
  EXPECT_EQ(RAX().SerialSent().size(), sentAtCancel);
  EXPECT_EQ(RAX().SerialSent().front(), "PWR ON\r");
  EXPECT_TRUE(RAX().Delays().empty());
  // The next run starts afresh.
  EXPECT_TRUE(Form().Run(&FScript, *FRouter, kBay));
  EXPECT_EQ(RAX().SerialSent().size(), sentAtCancel + 3);
}

// Played over a modal window (the remote designer) it is modal itself, so it takes the cancel.
TEST_F(ExecutingScriptTest, OverAModalWindowItStillTakesTheCancel) {
  TIRScript other;
  size_t sentAtCancel = 0;
  Act("frmIRScripts", [&](QDialog& below) {
    EXPECT_EQ(Form().windowModality(), Qt::NonModal);
    FDriver.Plan("frmExecutingScript", [&](QWidget* window) {
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
      sentAtCancel = RAX().SerialSent().size();
      Form().btnCancel->click();
    });
    EXPECT_FALSE(Form().Run(&FScript, *FRouter, kBay));
    EXPECT_TRUE(below.isVisible());
    FDialogs.frmIRScripts->Button4->click();
  });
  FDialogs.frmIRScripts->Execute(*FRouter, Slot(0), kBay, other);
  // However late the cancel came (a busy machine), nothing went after it.
  EXPECT_EQ(RAX().SerialSent().size(), sentAtCancel);
  EXPECT_TRUE(RAX().Delays().empty());
}

}  // namespace
}  // namespace kel
