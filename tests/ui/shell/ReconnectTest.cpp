// The main window when its line goes: against the simulator on a pseudo-terminal behind a fixed
// path (as a USB adapter's by-id name). The status panel and the log say the line is lost, the
// router page offers Reconnect (F5 does the same), and a reconnect to a router back on the path
// keeps the edit not yet written, shows how it differs from the router and writes it after Yes.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "MainWindowFixture.h"
#include "flows/SystemTransfers.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/transfers/TfrmLoadVOKData.h"

namespace kel {
namespace {

using R = TMsgResult;

class ReconnectTest : public MainWindowTest {
 protected:
  void PointLinkAtSimulator() {
    std::filesystem::remove(FDevicePath);
    std::filesystem::create_symlink(FSim->SlavePath(), FDevicePath);
  }
  TForm1& Connect() {
    FDevicePath = File("ttyKEL");
    StartSimulator({});
    PointLinkAtSimulator();
    TForm1& form = CreateForm();
    Choose(FDriver, 1);
    form.tmrStartupTimer();
    EXPECT_TRUE(form.Connected());
    return form;
  }
  // The simulator goes away; the window learns it from the port, as it does from a pulled cable.
  void LoseTheLine(TForm1& form) {
    FSim.reset();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!form.LineLostShown() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(form.LineLostShown());
  }
  std::vector<std::string> InputNames(TForm1& form) {
    std::vector<std::string> names;
    for (const auto& input : form.Model().FInputs) names.push_back(input->Name);
    return names;
  }
  static bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  TModalDriver FDriver;
};

TEST_F(ReconnectTest, ALostLineIsShownLostInThePanelAndTheLog) {
  TForm1& form = Connect();
  EXPECT_TRUE(form.ShownConnected());
  EXPECT_FALSE(Find<QPushButton>("btnReconnect")->isVisibleTo(Page("tabRouter")));

  LoseTheLine(form);

  const std::string lost = "Connection to " + FDevicePath + " lost";
  EXPECT_EQ(form.PanelText(0).toStdString(), lost);
  EXPECT_FALSE(form.ShownConnected()) << "not green";
  const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& line) {
    return line.endsWith(QString::fromStdString(" " + lost));
  })) << log.join("|").toStdString();
  EXPECT_TRUE(Find<QPushButton>("btnReconnect")->isVisibleTo(Page("tabRouter")));
  form.MenuClick(form.findChild<QObject*>("imgRouter"));
  SaveScreenshot(&form, "TForm1-LineLost.png");
}

// Reconnect by the button and by F5: the edit is kept, offered and written.
class ReconnectWritesTest : public ReconnectTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReconnectWritesTest, KeepsTheEditShowsTheDifferenceAndWritesItAfterYes) {
  const bool byKey = GetParam();
  TForm1& form = Connect();
  // An edit not yet written.
  form.Model().FInputs[1]->Name = "VINYL";
  FState.SourceTableChanged = true;
  LoseTheLine(form);

  // The router is back on the same path, with its own configuration.
  StartSimulator({});
  PointLinkAtSimulator();
  FPrompts.Answer(R::Yes);  // "Write your changes to the router now?"
  FDriver.Plan("frmLoadVOKData",
               [&form](QWidget*) { form.Dialogs().frmLoadVOKData->btnStart->click(); });
  const size_t before = FPrompts.Shown().size();
  if (byKey) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(form.findChild<QWidget*>("lvInputs"), &press);
  } else
    Find<QPushButton>("btnReconnect")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_FALSE(form.LineLostShown());
  EXPECT_TRUE(form.ShownConnected());
  EXPECT_EQ(form.PanelText(0).toStdString(), "Connected to " + FDevicePath + ".");
  EXPECT_FALSE(Find<QPushButton>("btnReconnect")->isVisibleTo(Page("tabRouter")));
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  const auto& offer = FPrompts.Shown()[before];
  EXPECT_EQ(offer.caption, "Reconnected");
  EXPECT_EQ(offer.buttons, TMsgButtons::YesNo);
  EXPECT_NE(offer.text.find("\"VINYL\""), std::string::npos) << offer.text;
  EXPECT_EQ(FPrompts.Shown()[before + 1].text, kSourceTableSaved);
  EXPECT_TRUE(Holds(InputNames(form), "VINYL")) << "the edit was kept";
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_TRUE(Sim().ProtocolErrors().empty());

  // A fresh start reads it from the router.
  FForm.reset();
  TForm1& again = CreateForm();
  Choose(FDriver, 1);
  again.tmrStartupTimer();
  ASSERT_TRUE(again.Connected());
  EXPECT_TRUE(Holds(InputNames(again), "VINYL"));
}

INSTANTIATE_TEST_SUITE_P(, ReconnectWritesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ByF5" : "ByTheButton"; });

// No: the edit stays in the window, not written, and still marked for a later save.
TEST_F(ReconnectTest, NoKeepsTheEditUnwritten) {
  TForm1& form = Connect();
  form.Model().FInputs[1]->Name = "VINYL";
  FState.SourceTableChanged = true;
  LoseTheLine(form);
  StartSimulator({});
  PointLinkAtSimulator();
  FPrompts.Answer(R::No);

  Find<QPushButton>("btnReconnect")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_FALSE(FPrompts.Shown().empty());
  EXPECT_EQ(FPrompts.Shown().back().caption, "Reconnected");
  EXPECT_TRUE(Holds(InputNames(form), "VINYL"));
  EXPECT_TRUE(FState.SourceTableChanged);
  ASSERT_TRUE(form.Session().LastRead.has_value());
  EXPECT_EQ(form.Session().LastRead->Configuration.find("VINYL"), std::string::npos)
      << "the last read is what the router holds";
}

// No router back yet: the attempt fails, the edit stays and Reconnect stays on offer.
TEST_F(ReconnectTest, AFailedReconnectKeepsTheEditAndTheOffer) {
  TForm1& form = Connect();
  form.Model().FInputs[1]->Name = "VINYL";
  FState.SourceTableChanged = true;
  LoseTheLine(form);
  std::filesystem::remove(FDevicePath);  // the port cannot be opened

  Find<QPushButton>("btnReconnect")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_TRUE(form.LineLostShown());
  EXPECT_FALSE(form.ShownConnected());
  EXPECT_TRUE(Find<QPushButton>("btnReconnect")->isVisibleTo(Page("tabRouter")));
  EXPECT_TRUE(Holds(InputNames(form), "VINYL"));
  EXPECT_TRUE(FState.SourceTableChanged);
}

// Saving on a lost line writes nothing and says so: the exit prompt's Yes keeps the window and the
// edits rather than closing as if they were saved.
TEST_F(ReconnectTest, ASaveOnALostLineKeepsTheWindowAndTheEdits) {
  TForm1& form = Connect();
  form.Model().FInputs[1]->Name = "VINYL";
  FState.SourceTableChanged = true;
  LoseTheLine(form);
  const size_t before = FPrompts.Shown().size();
  FPrompts.Answer(R::Yes);  // "Save Changes?"

  EXPECT_FALSE(form.close());

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  EXPECT_EQ(FPrompts.Shown()[before].caption, "Save Changes?");
  EXPECT_NE(FPrompts.Shown()[before + 1].text.find("nothing was written"), std::string::npos);
  EXPECT_NE(FPrompts.Shown()[before + 1].text.find("\"Reconnect\""), std::string::npos);
  EXPECT_TRUE(FState.SourceTableChanged);
  EXPECT_TRUE(Holds(InputNames(form), "VINYL"));
}

// The line cut in the middle of "Save Master Source Table to Router": the window shows it lost,
// and once the router is back a reconnect offers the edit again and writes it.
TEST_F(ReconnectTest, ALineCutMidSaveIsReconnectedAndTheEditWritten) {
  FBackups = false;  // the cut falls in the transfer itself
  TForm1& form = Connect();
  form.Model().FInputs[1]->Name = "VINYL";
  FState.SourceTableChanged = true;
  QTimer ticker;
  ticker.setInterval(1);
  bool cut = false;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    // The transfer disables the dialog's buttons while it runs.
    if (cut || form.Dialogs().frmLoadVOKData->btnStart->isEnabled()) return;
    FSim.reset();
    cut = true;
  });
  FDriver.Plan("frmLoadVOKData", [&form, &ticker](QWidget*) {
    ticker.start();
    form.Dialogs().frmLoadVOKData->btnStart->click();
    ticker.stop();
    form.Dialogs().frmLoadVOKData->btnClose->click();
  });

  Find<QPushButton>("btnSaveSourceTable")->click();

  ASSERT_TRUE(cut);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!form.LineLostShown() && std::chrono::steady_clock::now() < end)
    QCoreApplication::processEvents();
  ASSERT_TRUE(form.LineLostShown());
  EXPECT_EQ(form.PanelText(0).toStdString(), "Connection to " + FDevicePath + " lost");
  EXPECT_FALSE(form.ShownConnected());
  EXPECT_TRUE(FState.SourceTableChanged);
  form.MenuClick(form.findChild<QObject*>("imgRouter"));
  SaveScreenshot(&form, "TForm1-LineCutMidSave.png");

  StartSimulator({});
  PointLinkAtSimulator();
  FPrompts.Answer(R::Yes);  // "Write your changes to the router now?"
  FDriver.Plan("frmLoadVOKData",
               [&form](QWidget*) { form.Dialogs().frmLoadVOKData->btnStart->click(); });
  const size_t before = FPrompts.Shown().size();
  Find<QPushButton>("btnReconnect")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_TRUE(form.ShownConnected());
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  EXPECT_EQ(FPrompts.Shown()[before].caption, "Reconnected");
  EXPECT_NE(FPrompts.Shown()[before].text.find("\"VINYL\""), std::string::npos);
  EXPECT_EQ(FPrompts.Shown()[before + 1].text, kSourceTableSaved);
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
}

// Nothing edited since the last read: the window shows what the router now holds and offers
// nothing to write.
TEST_F(ReconnectTest, WithoutPendingEditsTheRouterAsReadIsShown) {
  TForm1& form = Connect();
  form.Model().FInputs[1]->Name = "STALE";  // not an edit: no change is marked
  LoseTheLine(form);
  StartSimulator({});
  PointLinkAtSimulator();
  const size_t before = FPrompts.Shown().size();

  Find<QPushButton>("btnReconnect")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_TRUE(form.ShownConnected());
  EXPECT_EQ(FPrompts.Shown().size(), before) << "nothing offered";
  EXPECT_FALSE(Holds(InputNames(form), "STALE"));
  EXPECT_FALSE(FState.SourceTableChanged || FState.RouterOptionsChanged ||
               FState.ControllersChanged);
}

}  // namespace
}  // namespace kel
