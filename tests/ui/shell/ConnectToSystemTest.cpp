// The connection loop of the main window against the simulator on a pseudo-terminal: a router
// that connects and is read, the forced firmware upgrade chain, silent routers and ports, and
// binding the window to a configuration file.
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "MainWindowFixture.h"
#include "base/InputFile.h"
#include "config/SystemConfigFile.h"
#include "model/ExpansionModule.h"
#include "serial/PortLock.h"
#include "serial/TkxSerial.h"
#include "support/ScopedDataHome.h"
#include "support/SyntheticFirmware.h"
#include "ui/common/StatusPanels.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmStatusMessageLog.h"

namespace kel {
namespace {

using kelsim::TSimModuleKind;

constexpr const char* kNoResponse =
    "Router not connected or not responding, check your connection and try again.";

std::string CouldNotOpen(const std::string& port) {
  return "Could not open serial port " + port +
         ". Close any other applications which might be using the port, or select a different "
         "port number.";
}

size_t CountOf(const std::vector<std::string>& commands, const std::string& command) {
  return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}

// Records what the status bar showed each time it was painted, and the log's length then.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(TForm1& form) : FForm(form) {
    FForm.findChild<QWidget*>("StatusBar1")->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && Active) {
      Painted.insert(FForm.PanelText(1).toStdString());
      LogLines = std::max(
          LogLines, static_cast<int>(TextLines(FForm.Dialogs().frmStatusMessageLog->Memo1).size()));
    }
    return false;
  }
  bool Active = false;
  std::set<std::string> Painted;
  int LogLines = 0;

 private:
  TForm1& FForm;
};

class ConnectToSystemTest : public MainWindowTest {
 protected:
  TModalDriver FDriver;
};

// The start-up timer itself, at its real length: the window shows first, and the connection
// choice follows 1.5 s later by the timer alone; the choice made there connects.
TEST_F(ConnectToSystemTest, TheStartupTimerOffersTheConnectionAfterASecondAndAHalf) {
  StartSimulator({});
  FStartupTimer = true;
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::duration> offeredAfter;
  const Clock::time_point created = Clock::now();
  FDriver.Plan("frmConnectChoices", [&](QWidget* d) {
    offeredAfter = Clock::now() - created;
    d->findChild<QAbstractButton*>("rb1")->setChecked(true);
    d->findChild<QAbstractButton*>("Button1")->click();
  });
  TForm1& form = CreateForm({"kelconfig"}, 1.0);
  EXPECT_TRUE(form.isVisible());
  const Clock::time_point patience = Clock::now() + std::chrono::seconds(60);
  while (!form.Connected() && Clock::now() < patience)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(offeredAfter.has_value());
  // Qt's coarse timers may fire up to 5 % early.
  EXPECT_GE(*offeredAfter, std::chrono::milliseconds(1425));
  EXPECT_TRUE(form.Connected());
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
}

// --- A version 2 router ---

TEST_F(ConnectToSystemTest, Version2RouterConnectsAndIsReadWhileTheWindowKeepsPainting) {
  kelsim::TSimOptions options;
  options.RouterKind = 2;
  options.Bays = {TSimModuleKind::RAX232, TSimModuleKind::PGX11, TSimModuleKind::None,
                  TSimModuleKind::Unknown};
  StartSimulator(options);
  TForm1& form = CreateForm();
  Choose(FDriver, 1);

  // A timer of the test's own: it can only tick while the read hands the thread to the event loop.
  int ticks = 0;
  std::set<std::string> seenByTimer;
  QTimer ticker;
  ticker.setInterval(10);
  bool pressedF5MidCommand = false;
  bool versionReplyHeld = false;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    seenByTimer.insert(form.PanelText(1).toStdString());
    // Replies are handled the moment they arrive: hold the first version reply back a little,
    // so that a tick surely falls while it is awaited.
    if (!versionReplyHeld && form.PanelText(1) == "Retrieving version info from controllers.") {
      versionReplyHeld = true;
      Sim().Faults().DelayNext(std::chrono::milliseconds(200));
    }
    // The user presses F5 while a reply is awaited: it must wait, not start a second command.
    if (!pressedF5MidCommand && form.Router().Channel().PendingCommand() != pcNone &&
        form.PanelText(1) == "Retrieving version info from controllers.") {
      pressedF5MidCommand = true;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
      QCoreApplication::sendEvent(form.findChild<QWidget*>("lvControllers"), &press);
    }
  });
  TPaintWatch paints(form);
  ticker.start();
  paints.Active = true;
  form.tmrStartupTimer();
  paints.Active = false;
  ticker.stop();

  EXPECT_EQ(FTerminated, 0);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_TRUE(form.Connected());
  EXPECT_EQ(form.windowTitle(), "KEL Config 2.0.0 (Build 188) Version 2 Router");
  EXPECT_TRUE(form.Router().NewRouterExperience);
  ASSERT_NE(form.Serial(), nullptr);
  EXPECT_EQ(form.Line().CharDelay(), 1);
  EXPECT_EQ(form.Serial()->CharDelay, 0) << "a tenth of 1 ms under the time scale";
  EXPECT_EQ(Text("lblRouterVersion"), "HQ 2.0.3 / 2.0.1");
  EXPECT_EQ(form.PanelText(0).toStdString(), "Connected to " + FSim->SlavePath() + ".");
  EXPECT_EQ(FConnectedPorts, std::vector<std::string>{FSim->SlavePath()}) << "to be remembered";
  EXPECT_EQ(form.PanelText(1), "");
  EXPECT_EQ(CurrentPage(), Page("tabRouter"));
  EXPECT_FALSE(Find("imgRouterDown")->isHidden());
  EXPECT_TRUE(Find("btnUpdateControllers")->isEnabled());
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  EXPECT_TRUE(pressedF5MidCommand);
  EXPECT_EQ(CountOf(Sim().CommandsSeen(), "~FC"), 1u);

  // Eight controllers with their versions; C has no sub-zone controller.
  const auto rows = Rows(Find<QTreeWidget>("lvControllers"));
  ASSERT_EQ(rows.size(), 8u);
  const char* const captions[] = {"A", "A Sub", "B", "B Sub", "C", "C Sub", "D", "D Sub"};
  const char* const connected[] = {"Yes", "Yes", "Yes", "Yes", "Yes", "No", "Yes", "Yes"};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], captions[i]);
    EXPECT_EQ(rows[i][2], connected[i]) << captions[i];
  }
  const TFirmwareLabels& labels = form.FirmwareLabels();
  EXPECT_EQ(labels.RouterLabel, "V HQ 2.0.3/2.0.1");
  EXPECT_EQ(labels.ControllerLabels[Ord(TVOKID::VOKA)], "A: 2.05");
  EXPECT_EQ(labels.ControllerLabels[Ord(TVOKID::VOKBE)], "B-Sub: 119");
  EXPECT_EQ(labels.ControllerLabels[Ord(TVOKID::VOKCE)], "C-Sub: Not Connected");
  for (const auto& controller : form.Model().FControllers)
    EXPECT_NE(controller->Version, "Unknown") << Ord(controller->ID);

  // The bays: a RAX-232, a PGX-11, nothing, and a module this program does not know.
  const auto& modules = form.Model().FModules;
  ASSERT_EQ(modules.size(), 4u);
  EXPECT_EQ(Text("lblBayAName").toStdString(), modules[0]->ModuleName);
  EXPECT_EQ(Text("lblBayAVersion").toStdString(), "Version: " + modules[0]->Version);
  EXPECT_TRUE(Find("btnBayAconfigure")->isEnabled());
  EXPECT_EQ(Text("lblBayBName").toStdString(), modules[1]->ModuleName);
  EXPECT_TRUE(Find("btnBayBConfigure")->isEnabled());
  EXPECT_EQ(Text("lblBayCName"), "No Module Installed");
  EXPECT_EQ(Text("lblBayCVersion"), "");
  EXPECT_FALSE(Find("btnBayCConfigure")->isEnabled());
  EXPECT_FALSE(Find("btnBayDConfigure")->isEnabled());
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].text, UnsupportedModuleText(4));

  // The window kept running during the read: the test's timer ticked, and the status bar was
  // repainted with the progress texts while the reads were still going on. Both texts stand
  // through a fixed pause and the reads after it, long enough for a 10 ms timer to see them.
  EXPECT_GT(ticks, 10);
  for (const char* text :
       {"Retrieving status of controllers.", "Retrieving version info from controllers."}) {
    EXPECT_TRUE(seenByTimer.count(text)) << text;
    EXPECT_TRUE(paints.Painted.count(text)) << text;
  }
  EXPECT_GE(paints.LogLines, 4);
  const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.last().endsWith(": Retrieving communication processor status."))
      << log.last().toStdString();
}

// --- The forced upgrade chain ---

struct TUpgradeCase {
  const char* Router;
  const char* Comm;  // nullptr: the communications processor is silent
  const char* MessagePart;
  const char* File;
  bool Part1Before, Part2Before;  // preset, so that a change shows
  bool Part1After, Part2After;
};

class ForcedUpgradeTest : public ConnectToSystemTest,
                          public ::testing::WithParamInterface<TUpgradeCase> {};

TEST_P(ForcedUpgradeTest, TheStepsDialogOpensWithItsFileAndTheApplicationEnds) {
  const TUpgradeCase& c = GetParam();
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = c.Router;
  if (c.Comm)
    options.CommVersion = c.Comm;
  else
    options.CommSilent = true;
  StartSimulator(options);
  TForm1& form = CreateForm();
  FState.LegacyLayoutPart1 = c.Part1Before;
  FState.LegacyLayoutPart2 = c.Part2Before;
  Choose(FDriver, 1);
  QString fileBox;
  bool markersWhenShown[2] = {};
  FDriver.Plan("frmLoadRouterFirmware", [&](QWidget* d) {
    fileBox = d->findChild<QLineEdit*>("Edit1")->text();
    markersWhenShown[0] = FState.LegacyLayoutPart1;
    markersWhenShown[1] = FState.LegacyLayoutPart2;
    d->findChild<QPushButton*>("btnClose")->click();
  });
  const size_t before = Sim().CommandsSeen().size();

  form.ConnectToSystem();

  EXPECT_EQ(FDriver.Pending(), 0u);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FTerminated, 1);
  EXPECT_EQ(fileBox.toStdString(), File(c.File));
  EXPECT_EQ(markersWhenShown[0], c.Part1After);
  EXPECT_EQ(markersWhenShown[1], c.Part2After);
  ASSERT_EQ(FPrompts.Shown().size(), 1u) << "no communication failure question";
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Plain);
  EXPECT_NE(FPrompts.Shown()[0].text.find(c.MessagePart), std::string::npos)
      << FPrompts.Shown()[0].text;
  // Nothing is read from a router that must be upgraded first, and it is not taken as connected.
  const auto commands = Sim().CommandsSeen(before);
  EXPECT_EQ(commands.size(), CountOf(commands, "~V") + CountOf(commands, "~FV"));
  EXPECT_FALSE(form.Connected());
  EXPECT_EQ(form.windowTitle(), "Kel Config 2.0.0 (Build 188)");
  EXPECT_EQ(CurrentPage(), Page("tabWelcome"));
}

INSTANTIATE_TEST_SUITE_P(
    , ForcedUpgradeTest,
    ::testing::Values(
        TUpgradeCase{"HQ 1.0.3", "1.0.3", "YOU MUST UPGRADE TO VERSION 1.0.4.", "QRF_1-0-4.QRF",
                     false, true, true, true},
        TUpgradeCase{"HQ 1.0.4", "1.0.4", "You must upgrade to version 1.0.6 before",
                     "QRF_1-0-6.QRF", true, true, false, true},
        TUpgradeCase{"HQ 1.0.3", "1.0.5", "upgrade to version 1.0.6A", "QRF_1-0-6A.QRF", false,
                     false, false, true},
        TUpgradeCase{"HQ 1.0.4", "1.0.3", "upgrade is to version 1.0.6B", "QRF_1-0-6B.QRF", true,
                     true, true, false},
        // Mid-upgrade the communications processor may be silent: no question, step 4.
        TUpgradeCase{"HQ 1.0.4", nullptr, "upgrade is to version 1.0.6B", "QRF_1-0-6B.QRF", false,
                     true, false, false}));

// The whole last step of the chain with backups on, as an installer goes through it: the connect
// opens the firmware dialog with the step's file, "Start Download" loads it without reading the
// router (there is nothing to read before the upgrade) and ends the program, and after the power
// cycle the next start connects to the upgraded router and reads it.
TEST_F(ConnectToSystemTest, TheLastUpgradeStepLoadsWithBackupsOnAndTheRestartConnects) {
  const TScopedDataHome dataHome((FFolder / "home").string());
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = "HQ 1.0.4";
  options.CommVersion = "1.0.3";
  options.LoadedRouterVersion = "HQ 1.0.6B";
  options.LoadedCommVersion = "1.0.6";
  StartSimulator(options);
  const std::vector<uint8_t> primary = SyntheticImage(1300, 4);
  {
    std::ofstream qrf(File("QRF_1-0-6B.QRF"), std::ios::binary);
    const std::vector<uint8_t> bytes = QRFFile(SyntheticImage(768, 3), primary);
    qrf.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  FBackups = true;
  TForm1& form = CreateForm();
  Choose(FDriver, 1);
  QString fileBox;
  bool stayedOpen = true;
  size_t beforeLoad = 0;
  FDriver.Plan("frmLoadRouterFirmware", [&](QWidget* d) {
    fileBox = d->findChild<QLineEdit*>("Edit1")->text();
    beforeLoad = Sim().CommandsSeen().size();
    d->findChild<QPushButton*>("btnStart")->click();
    stayedOpen = d->isVisible();
    if (stayedOpen) d->findChild<QPushButton*>("btnClose")->click();
  });

  form.ConnectToSystem();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(fileBox.toStdString(), File("QRF_1-0-6B.QRF"));
  EXPECT_FALSE(stayedOpen) << "the load did not go ahead";
  EXPECT_GE(FTerminated, 1);
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_NE(FPrompts.Shown()[0].text.find("upgrade is to version 1.0.6B"), std::string::npos);
  EXPECT_NE(FPrompts.Shown()[1].text.find("New firmware has been successfully downloaded"),
            std::string::npos)
      << FPrompts.Shown()[1].text;
  // Nothing was read for a backup: no memory read from the dialog's opening on.
  const auto commands = Sim().CommandsSeen(beforeLoad);
  ASSERT_FALSE(commands.empty());
  EXPECT_TRUE(std::none_of(commands.begin(), commands.end(), [](const std::string& c) {
    return c.rfind("~R", 0) == 0;
  })) << commands.front();
  EXPECT_EQ(CountOf(commands, "~FLM"), 1u);
  EXPECT_EQ(CountOf(commands, "~LM"), 1u);
  const auto transfers = Sim().FlashLoader().Transfers();
  ASSERT_FALSE(transfers.empty());
  EXPECT_TRUE(transfers.back().Done);
  EXPECT_EQ(transfers.back().Target, kelsim::TSimFlashTarget::PrimaryController);
  EXPECT_TRUE(Sim().FlashLoader().Errors().empty());
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& line) {
    return line.contains("No backup before this firmware load: the router (HQ 1.0.4 / 1.0.3)");
  })) << log.join("\n").toStdString();
  EXPECT_FALSE(std::filesystem::exists(TUserSettings::BackupFolder() + "/backups.idx"))
      << "a backup of a router that could not be read";

  // The power cycle runs the new firmware; the next start goes on from there.
  Sim().PowerCycle();
  FForm.reset();
  FPrompts = TScriptedPrompts();
  FTerminated = 0;
  TForm1& restarted = CreateForm();
  Choose(FDriver, 1);
  restarted.ConnectToSystem();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FTerminated, 0);
  EXPECT_TRUE(restarted.Connected());
  EXPECT_EQ(Text("lblRouterVersion"), "HQ 1.0.6B / 1.0.6");
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

// Nobody is there to work the firmware dialog: the step is told and the run ends at once.
TEST_F(ConnectToSystemTest, UnattendedARouterNeedingAnUpgradeIsReportedWithoutTheDialog) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = "HQ 1.0.4";
  options.CommVersion = "1.0.4";
  StartSimulator(options);
  FUnattended = true;
  TForm1& form = CreateForm();
  Choose(FDriver, 1);

  form.tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty()) << "the firmware dialog was opened";
  EXPECT_EQ(FDriver.Seen(), std::vector<std::string>{"frmConnectChoices"});
  EXPECT_EQ(FTerminated, 1);
  EXPECT_FALSE(form.Connected());
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  const std::string& text = FPrompts.Shown()[0].text;
  EXPECT_NE(text.find("You must upgrade to version 1.0.6 before"), std::string::npos) << text;
  EXPECT_NE(text.find("QRF_1-0-6.QRF"), std::string::npos) << text;
  EXPECT_NE(text.find("--quit-after-connect"), std::string::npos) << text;
}

// --- A read that fails ---

// The line stops answering in the middle of the read (a stalled or unplugged router): the attempt
// fails and says which table and what to do, and the window is as it started, with nothing of a
// half-read router in it that could be saved back.
TEST_F(ConnectToSystemTest, AReadThatStopsMidwayFailsAndLeavesTheWindowAsItStarted) {
  StartSimulator({});
  TForm1& form = CreateForm();
  const auto inputsBefore = Rows(Find<QTreeWidget>("lvInputs"));
  const auto controllersBefore = Rows(Find<QTreeWidget>("lvControllers"));
  const QString captionBefore = form.windowTitle();
  const auto show = form.Router().OnStatusMessage;
  form.Router().OnStatusMessage = [this, show](const std::string& s) {
    if (s == "Reading VOK B Table") Sim().Faults().DropNext(1);
    show(s);
  };
  Choose(FDriver, 1);
  QString panel0, panel1, caption, routerVersion;
  FDriver.Plan("frmConnectChoices", [&](QWidget* d) {  // the dialog again after the failure
    panel0 = form.PanelText(0);
    panel1 = form.PanelText(1);
    caption = form.windowTitle();
    routerVersion = Text("lblRouterVersion");
    d->findChild<QAbstractButton*>("Button2")->click();
  });

  form.tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_FALSE(form.Connected());
  const std::string expected =
      TableReadFailedMessage("VOK B Table", "Unable to read memory from main processor.");
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Warning);
  EXPECT_EQ(FPrompts.Shown()[0].text, expected);
  EXPECT_EQ(panel0, "Not Connected");
  EXPECT_EQ(panel1.toStdString(), expected);
  EXPECT_EQ(caption, captionBefore);
  EXPECT_EQ(routerVersion, "Not Available");
  EXPECT_EQ(form.FirmwareLabels().RouterLabel, "");
  EXPECT_EQ(Rows(Find<QTreeWidget>("lvInputs")), inputsBefore);
  EXPECT_EQ(Rows(Find<QTreeWidget>("lvControllers")), controllersBefore);
  EXPECT_TRUE(form.Model().FModules.empty());
  EXPECT_TRUE(FConnectedPorts.empty()) << "a port that failed is not remembered";
  const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& line) {
    return line.endsWith(QString::fromStdString(expected));
  }));
}

// Closing the window during the read asks, then stops after the table being read: nothing of
// the router is kept and the application ends.
TEST_F(ConnectToSystemTest, ClosingTheWindowDuringTheReadStopsAfterTheCurrentTable) {
  StartSimulator({});
  TForm1& form = CreateForm();
  const auto inputsBefore = Rows(Find<QTreeWidget>("lvInputs"));
  const auto show = form.Router().OnStatusMessage;
  size_t seenAtClose = 0;
  form.Router().OnStatusMessage = [&, show](const std::string& s) {
    show(s);
    if (s != "Reading VOK B Table") return;
    FPrompts.Answer(TMsgResult::Yes);
    form.close();  // asks, and is refused while the read runs
    seenAtClose = Sim().CommandsSeen().size();
  };
  Choose(FDriver, 1);

  form.tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FTerminated, 1);
  EXPECT_FALSE(form.Connected());
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Stop Connecting?");
  // VOK B's table is finished (30 requests), then nothing more.
  const auto after = Sim().CommandsSeen(seenAtClose);
  EXPECT_EQ(after.size(), 30u);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(),
                          [](const std::string& c) { return c.starts_with("~RE"); }));
  EXPECT_EQ(Rows(Find<QTreeWidget>("lvInputs")), inputsBefore);
  EXPECT_EQ(form.PanelText(0), "Not Connected");
}

TEST_F(ConnectToSystemTest, NoUpgradeSkipsTheChainAndConnects) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = "HQ 1.0.4";
  options.CommVersion = "1.0.4";
  StartSimulator(options);
  TForm1& form = CreateForm({"kelconfig", "noUpgrade", "NOSUCK"});
  Choose(FDriver, 1);

  form.tmrStartupTimer();

  EXPECT_EQ(FTerminated, 0);
  EXPECT_TRUE(form.Connected());
  EXPECT_EQ(form.windowTitle(), "KEL Config 2.0.0 (Build 188) Version 1 Router");
  EXPECT_FALSE(form.Router().NewRouterExperience);
  EXPECT_EQ(form.Line().CharDelay(), 5);
  EXPECT_EQ(form.Serial()->CharDelay, 1) << "a tenth of 5 ms under the time scale, rounded";
  EXPECT_EQ(Text("lblRouterVersion"), "HQ 1.0.4 / 1.0.4");
  EXPECT_FALSE(FState.LegacyLayoutPart1);
  EXPECT_TRUE(FPrompts.Shown().empty());
  // NOSUCK: the tables stay unread, yet connection states and versions are asked.
  const auto commands = Sim().CommandsSeen();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& c) { return c.rfind("~RM", 0) == 0; }),
            0);
  EXPECT_EQ(form.Model().FControllers[0]->Version, "2.05 01");  // with the hardware code
}

// --- Silent routers, refused questions, ports that do not open ---

TEST_F(ConnectToSystemTest, ASilentRouterIsAskedThreeTimesThenNoResponse) {
  StartSimulator({});
  Sim().Faults().DropNext(1000);
  TForm1& form = CreateForm({"kelconfig"}, 0.02);
  Choose(FDriver, 1);
  Choose(FDriver, 1);  // again: the same port stays open
  FDriver.Plan("frmConnectChoices", [](QWidget* d) {
    d->findChild<QAbstractButton*>("Button2")->click();  // Exit
  });

  form.tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FTerminated, 1);
  EXPECT_FALSE(form.Connected());
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  for (const auto& shown : FPrompts.Shown()) {
    EXPECT_EQ(shown.type, TMsgType::Warning);
    EXPECT_EQ(shown.caption, "No Response");
    // The router's own text, then the port tried and where to choose another.
    EXPECT_EQ(shown.text, std::string(kNoResponse) + "\n\nNo router answered on " +
                              FSim->SlavePath() +
                              ". If it is connected to another port, choose \"Change the serial "
                              "port used for connections.\"");
  }
  EXPECT_EQ(Sim().CommandsSeen(), std::vector<std::string>(6, "~V"));
  EXPECT_EQ(form.PanelText(0), "Not Connected");
}

TEST_F(ConnectToSystemTest, DemoGoesOnWithoutAnyReply) {
  StartSimulator({});
  Sim().Faults().DropNext(1000);
  TForm1& form = CreateForm({"kelconfig", "DEMO", "NOSUCK"}, 0.02);
  Choose(FDriver, 1);
  FPrompts.Answer(TMsgResult::Yes);  // communication failure: go on

  form.tmrStartupTimer();

  EXPECT_EQ(FTerminated, 0);
  EXPECT_TRUE(form.Connected());
  EXPECT_EQ(Captions(), std::vector<std::string>{"Communication Failure, Continue Anyway?"});
  EXPECT_EQ(Text("lblRouterVersion"), " / Unknown");
  EXPECT_EQ(form.windowTitle(), "KEL Config 2.0.0 (Build 188) Version 1 Router");
  for (const auto& row : Rows(Find<QTreeWidget>("lvControllers"))) EXPECT_EQ(row[2], "No");
  for (const auto& controller : form.Model().FControllers)
    EXPECT_EQ(controller->Version, "Not Connected");
  EXPECT_EQ(Text("lblBayAName"), "No Module Installed");
}

struct TCommFailureCase {
  TMsgResult Answer;
  bool Connects;
};

class CommFailureTest : public ConnectToSystemTest,
                        public ::testing::WithParamInterface<TCommFailureCase> {};

TEST_P(CommFailureTest, OnlyYesGoesOn) {
  kelsim::TSimOptions options;
  options.CommSilent = true;
  StartSimulator(options);
  TForm1& form = CreateForm({"kelconfig", "NOSUCK"});
  Choose(FDriver, 1);
  FPrompts.Answer(GetParam().Answer);

  form.ConnectToSystem();

  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  const auto& question = FPrompts.Shown()[0];
  EXPECT_EQ(question.type, TMsgType::Warning);
  EXPECT_EQ(question.buttons, TMsgButtons::YesNo);
  EXPECT_EQ(question.caption, "Communication Failure, Continue Anyway?");
  EXPECT_EQ(question.text.rfind("The communications processor is not responding. You may", 0), 0u);
  EXPECT_EQ(form.Connected(), GetParam().Connects);
  EXPECT_EQ(FTerminated, GetParam().Connects ? 0 : 1);
  EXPECT_EQ(Text("lblRouterVersion"), GetParam().Connects ? "HQ 2.0.3 / Unknown" : "Not Available");
}

INSTANTIATE_TEST_SUITE_P(, CommFailureTest,
                         ::testing::Values(TCommFailureCase{TMsgResult::Yes, true},
                                           TCommFailureCase{TMsgResult::No, false}));

// A first start that found no port to offer asks for one before anything is tried, once.
TEST_F(ConnectToSystemTest, AnUnknownPortIsAskedForBeforeTheFirstConnection) {
  StartSimulator({});
  FPortUnknown = true;
  FDevicePath = "/dev/ttyS0";  // what a guess would have been
  TForm1& form = CreateForm();
  std::vector<std::string> order;
  FDriver.Plan("frmSelectPort", [&](QWidget* d) {
    order.push_back("port dialog");
    d->findChild<QComboBox*>("cbDevice")->setEditText(QString::fromStdString(FSim->SlavePath()));
    d->findChild<QPushButton*>("Button1")->click();
  });
  QString offered;
  FDriver.Plan("frmConnectChoices", [&](QWidget* d) {
    order.push_back("connection choices");
    offered = d->findChild<QAbstractButton*>("rb1")->text();
    d->findChild<QAbstractButton*>("rb1")->setChecked(true);
    d->findChild<QAbstractButton*>("Button1")->click();
  });
  form.ConnectToSystem();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(order, (std::vector<std::string>{"port dialog", "connection choices"}));
  EXPECT_EQ(offered.toStdString(), "Connect to a router on serial port " + FSim->SlavePath() + ".");
  EXPECT_TRUE(form.Connected());
  EXPECT_EQ(form.Port(), TPortName::Device(FSim->SlavePath()));
}

// Scripted (--connect) the start takes the port it has: nobody would answer the dialog.
TEST_F(ConnectToSystemTest, AScriptedStartDoesNotAskForAnUnknownPort) {
  StartSimulator({});
  FPortUnknown = true;
  FConnectChoice = [] { return std::optional<int>(1); };
  TForm1& form = CreateForm();
  form.ConnectToSystem();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << "no port dialog";
  EXPECT_TRUE(form.Connected());
}

TEST_F(ConnectToSystemTest, ChangingThePortReleasesTheOldOneAndTheNewNameIsQuoted) {
  StartSimulator({});
  Sim().Faults().DropNext(1000);
  TForm1& form = CreateForm({"kelconfig"}, 0.02);
  std::vector<QString> offered;
  auto choose = [&](int choice) {
    FDriver.Plan("frmConnectChoices", [&offered, choice](QWidget* d) {
      offered.push_back(d->findChild<QAbstractButton*>("rb1")->text());
      d->findChild<QAbstractButton*>(QString("rb%1").arg(choice))->setChecked(true);
      d->findChild<QAbstractButton*>("Button1")->click();
    });
  };
  choose(1);  // opens the simulator's device; no reply
  choose(2);
  FDriver.Plan("frmSelectPort", [](QWidget* d) {
    d->findChild<QComboBox*>("cbDevice")->setCurrentIndex(0);  // the COM number
    d->findChild<QSpinBox*>("SpinEdit1")->setValue(250);
    d->findChild<QPushButton*>("Button1")->click();
  });
  choose(1);  // COM250 does not exist
  FDriver.Plan("frmConnectChoices",
               [](QWidget* d) { d->findChild<QAbstractButton*>("Button2")->click(); });

  form.ConnectToSystem();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[0].toStdString(),
            "Connect to a router on serial port " + FSim->SlavePath() + ".");
  EXPECT_EQ(offered[2], "Connect to a router on serial port COM250.");
  EXPECT_EQ(form.Port(), TPortName::Com(250));
  EXPECT_EQ(form.Port().Device(), "");
  EXPECT_EQ(form.Serial(), nullptr) << "the simulator's port was released";
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "No Response");
  EXPECT_EQ(FPrompts.Shown()[1].type, TMsgType::Plain);
  EXPECT_EQ(FPrompts.Shown()[1].text,
            CouldNotOpen("COM250") +
                "\n\nThe device /dev/ttyS249 does not exist: check that the "
                "serial adapter is plugged in, or choose another port.");
}

// Another program holds the port (as root too): the window names it and opens nothing.
TEST_F(ConnectToSystemTest, APortAnotherProgramHoldsIsRefusedWithTheHolderNamed) {
  StartSimulator({});
  TkxSerial other(FSim->SlavePath());
  TForm1& form = CreateForm({"kelconfig"}, 0.02);
  Choose(FDriver, 1);
  FDriver.Plan("frmConnectChoices",
               [](QWidget* d) { d->findChild<QAbstractButton*>("Button2")->click(); });

  form.ConnectToSystem();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(form.Serial(), nullptr);
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].text, CouldNotOpen(FSim->SlavePath()) + "\n\nThe device " +
                                          FSim->SlavePath() + " is in use by " +
                                          ProcessText(::getpid()) + ".");
  EXPECT_TRUE(FSim->Sim().CommandsSeen().empty()) << "nothing was sent to the held port";
}

// --- A line that is lost ---

// The port is a fixed path (as a USB adapter's by-id name) that leads to a simulator. The first
// simulator goes away, while a command waits for its reply or between two attempts; once a new
// one stands behind the path, the next attempt opens the port afresh and connects.
class LostLineTest : public ConnectToSystemTest, public ::testing::WithParamInterface<bool> {
 protected:
  void PointLinkAtSimulator() {
    std::filesystem::remove(FDevicePath);
    std::filesystem::create_symlink(FSim->SlavePath(), FDevicePath);
  }
};

TEST_P(LostLineTest, TheSamePathConnectsAgainOnceARouterIsThere) {
  const bool midCommand = GetParam();
  FDevicePath = File("ttyKEL");
  StartSimulator({});
  if (!midCommand) Sim().Faults().DropNext(1000);
  PointLinkAtSimulator();
  TForm1& form = CreateForm({"kelconfig", "NOSUCK"});

  // Mid-command: the simulator goes as soon as the first command waits for its reply.
  bool killed = false;
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (midCommand && !killed && form.Router().Channel().PendingCommand() != pcNone) {
      FSim.reset();
      killed = true;
    }
  });
  Choose(FDriver, 1);
  FDriver.Plan("frmConnectChoices", [&](QWidget* d) {
    if (!midCommand) {  // the silent router is switched off between the attempts
      FSim.reset();
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (form.Serial() && form.Serial()->Reading() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    StartSimulator({});
    PointLinkAtSimulator();
    d->findChild<QAbstractButton*>("rb1")->setChecked(true);
    d->findChild<QAbstractButton*>("Button1")->click();
  });
  FDriver.Plan("frmConnectChoices",
               [](QWidget* d) { d->findChild<QAbstractButton*>("Button2")->click(); });
  ticker.start();
  form.ConnectToSystem();
  ticker.stop();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(killed, midCommand);
  EXPECT_TRUE(form.Connected());
  EXPECT_EQ(FTerminated, 0);
  EXPECT_EQ(FDriver.Pending(), 1u) << "the exit was not needed";
  ASSERT_NE(form.Serial(), nullptr);
  EXPECT_TRUE(form.Serial()->Reading());
  EXPECT_EQ(form.Router().Status().ReadRouterVersion(), "HQ 2.0.3")
      << "the new port talks to the router";
  ASSERT_EQ(FPrompts.Shown().size(), 1u);  // the failed attempt's message
  if (midCommand) {
    // A dead line is told as such, not as a silent router or a busy port.
    const std::string& told = FPrompts.Shown()[0].text;
    EXPECT_NE(told.find(" was lost."), std::string::npos) << told;
    // The log's lines start with the time.
    const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
    const QString lost = QString::fromStdString(" " + FDevicePath + ": connection lost");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const QString& line) {
      return line.endsWith(lost);
    })) << log.join("|").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(, LostLineTest, ::testing::Values(true, false), [](const auto& info) {
  return info.param ? "WhileACommandWaits" : "BetweenAttempts";
});

// --- Binding to a configuration file ---

TEST_F(ConnectToSystemTest, ANewFileBindsTheWindowAndKeepsTheDefaults) {
  TForm1& form = CreateForm();
  Choose(FDriver, 4);
  FPrompts.AnswerFile(std::nullopt);  // cancelled: the dialog again
  Choose(FDriver, 4);
  FPrompts.AnswerFile(File("house.SCF"));

  form.tmrStartupTimer();

  EXPECT_EQ(FDriver.Seen().size(), 2u);
  EXPECT_EQ(Captions(),
            (std::vector<std::string>{"Select new SCF file name", "Select new SCF file name"}));
  EXPECT_TRUE(form.Connected());
  EXPECT_EQ(form.ConfigFileName(), File("house.SCF"));
  EXPECT_EQ(form.PanelText(0), "Connected to \"house.SCF\"");
  EXPECT_EQ(Find<QPushButton>("btnSaveSourceTable")->text(), "Save Master Source Table To File");
  EXPECT_EQ(Find<QPushButton>("btnSendRouter")->text(), "Save Changes to File");
  EXPECT_EQ(Text("Label15"), "Save all changes to the SCF file.");
  EXPECT_FALSE(std::filesystem::exists(File("house.SCF"))) << "nothing is written until saved";
  EXPECT_EQ(Rows(Find<QTreeWidget>("lvInputs")).size(), 13u);
  EXPECT_EQ(CurrentPage(), Page("tabRouter"));
  EXPECT_EQ(form.Serial(), nullptr);
}

struct TLoadCase {
  const char* Name;
  bool Exists;
  bool OnCommandLine = false;  // kelconfig FILE.SCF: no connection dialog at all
};

class LoadFileTest : public ConnectToSystemTest, public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(LoadFileTest, AnExistingFileIsReadIntoTheLists) {
  const std::string path = File(GetParam().Name);
  TAppState otherState;
  TSystemModel saved(otherState);
  if (GetParam().Exists) {
    saved.CreateDefaultModel();
    saved.FInputs[0]->Name = "DVD PLAYER";
    saved.FInputs[1]->Active = false;
    saved.FInputs[2]->Trim = -12;
    saved.FControllers[0]->Name = "KITCHEN";
    CopyControllersToInputs(saved.FControllers, saved.FInputs);
    saved.RoutePages = false;
    SaveSystemConfigFile(path, saved, TSCFWriteOrder::SourcesFirst);
  }
  if (GetParam().OnCommandLine) {
    FConfigFile = path;
  } else {
    Choose(FDriver, 5);
    FPrompts.AnswerFile(path);
  }
  TForm1& form = CreateForm();
  const QString label15 = Text("Label15");

  form.tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FDriver.Seen().empty(), GetParam().OnCommandLine);
  if (GetParam().OnCommandLine) {
    EXPECT_TRUE(FPrompts.Shown().empty()) << "not even a file chooser";
  }
  EXPECT_TRUE(form.Connected());
  EXPECT_EQ(form.ConfigFileName(), path);
  EXPECT_EQ(form.PanelText(0).toStdString(),
            "Connected to \"" + std::string(GetParam().Name) + "\"");
  EXPECT_EQ(Text("Label15"), label15);
  EXPECT_EQ(Find<QPushButton>("btnSaveSourceTable")->text(), "Save Master Source Table To File");
  const auto inputs = Rows(Find<QTreeWidget>("lvInputs"));
  const auto controllers = Rows(Find<QTreeWidget>("lvControllers"));
  ASSERT_EQ(inputs.size(), saved.FInputs.size());
  ASSERT_EQ(controllers.size(), saved.FControllers.size());
  if (GetParam().Exists) {
    EXPECT_EQ(inputs[0], (QStringList{"1", "NIV-1", "DVD PLAYER", "0.0", "Yes"}));
    EXPECT_EQ(inputs[1][4], "No");
    EXPECT_EQ(inputs[2][3], "-12.0");
    EXPECT_EQ(controllers[0][1], "KITCHEN");
    EXPECT_FALSE(form.Model().RoutePages);
  }
  // Offline work on a file: one RAX-232 in bay A, which the bay page does not show.
  ASSERT_EQ(form.Model().FModules.size(), 1u);
  EXPECT_EQ(form.Model().FModules[0]->ModuleType, mtRAX232);
  EXPECT_EQ(Text("lblBayAName"), "No Module Installed");
}

INSTANTIATE_TEST_SUITE_P(, LoadFileTest,
                         ::testing::Values(TLoadCase{"house.SCF", true},
                                           TLoadCase{"typed-but-missing.SCF", false},
                                           TLoadCase{"Küche.SCF", true, true},
                                           TLoadCase{"not-there.SCF", false, true}));

struct TBadFileCase {
  const char* Contents;      // "": a file saved from the default model, cut at its half
  const char* MessageStart;  // the text of the error box begins so
  const char* Says = "";     // and holds this
};

class BadFileTest : public ConnectToSystemTest,
                    public ::testing::WithParamInterface<TBadFileCase> {};

// A file that fails to load must not leave the window bound to it with part of it loaded: one
// save would then cut the file down to that part.
TEST_P(BadFileTest, IsRefusedAndNothingChanges) {
  const std::string path = File("bad.SCF");
  if (*GetParam().Contents) {
    std::ofstream(path) << GetParam().Contents;
  } else {
    TAppState otherState;
    TSystemModel saved(otherState);
    saved.CreateDefaultModel();
    saved.FInputs[0]->Name = "FROM THE CUT FILE";
    SaveSystemConfigFile(path, saved, TSCFWriteOrder::SourcesFirst);
    const std::vector<uint8_t> whole = ReadInputFile(path, kTextFileLimit);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(whole.data()),
               static_cast<std::streamsize>(whole.size() / 2));
  }
  const std::vector<uint8_t> before = ReadInputFile(path, kTextFileLimit);
  TForm1& form = CreateForm();
  const auto inputsBefore = Rows(Find<QTreeWidget>("lvInputs"));
  const auto controllersBefore = Rows(Find<QTreeWidget>("lvControllers"));
  Choose(FDriver, 5);
  FPrompts.AnswerFile(path);
  QString panel0, panel1;
  FDriver.Plan("frmConnectChoices", [&](QWidget* d) {  // the dialog again after the failure
    panel0 = form.PanelText(0);
    panel1 = form.PanelText(1);
    d->findChild<QAbstractButton*>("Button2")->click();
  });

  form.tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[1].type, TMsgType::Error);
  const std::string& text = FPrompts.Shown()[1].text;
  EXPECT_TRUE(text.starts_with(GetParam().MessageStart)) << text;
  EXPECT_NE(text.find(path), std::string::npos) << "the file is named: " << text;
  EXPECT_NE(text.find(GetParam().Says), std::string::npos) << text;
  EXPECT_FALSE(form.Connected());
  EXPECT_EQ(form.ConfigFileName(), "");
  EXPECT_EQ(panel0, "Not Connected");
  EXPECT_TRUE(panel1.startsWith(GetParam().MessageStart)) << panel1.toStdString();
  EXPECT_EQ(Rows(Find<QTreeWidget>("lvInputs")), inputsBefore);
  EXPECT_EQ(Rows(Find<QTreeWidget>("lvControllers")), controllersBefore);
  EXPECT_TRUE(form.Model().FModules.empty()) << "no offline modules";
  EXPECT_EQ(ReadInputFile(path, kTextFileLimit), before);
}

INSTANTIATE_TEST_SUITE_P(
    , BadFileTest,
    ::testing::Values(
        // The third section is bad: the first two would have replaced the model's inputs.
        TBadFileCase{"[SOURCE0]\r\nKIND=NIV\r\nNUMBER=1\r\nNAME=ONE\r\n"
                     "[SOURCE1]\r\nKIND=NIV\r\nNUMBER=2\r\nNAME=TWO\r\n"
                     "[SOURCE2]\r\nKIND=NIV\r\nNUMBER=9\r\nNAME=NINE\r\n",
                     "Invalid input number."},
        TBadFileCase{"[Settings]\r\nColour=blue\r\n", "The file "},
        TBadFileCase{"just some text\n", "The file "},
        // Cut short: what it holds reads well, but the controllers after the cut are missing.
        TBadFileCase{
            "", "The file ",
            "is not a whole configuration file:\n- The file holds no controller section"}));

// The connection dialog's file choosers never open in the program's data folder: the first in the
// documents folder, a later one (the next start too) where a configuration file was last chosen.
TEST_F(ConnectToSystemTest, FileChoosersStartWhereAConfigurationWasLastChosen) {
  std::filesystem::create_directories(File("sites"));
  const std::string site = File("sites/house.SCF");
  Choose(FDriver, 4);
  FPrompts.AnswerFile(site);
  CreateForm().tmrStartupTimer();
  ASSERT_TRUE(FForm->Connected());
  FForm.reset();
  Choose(FDriver, 5);
  FPrompts.AnswerFile(site);
  CreateForm().tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_EQ(FPrompts.FileFolders().size(), 2u);
  EXPECT_EQ(FPrompts.FileFolders()[0], DocumentsFolder());
  EXPECT_NE(FPrompts.FileFolders()[0], FState.ProgramFolder);
  EXPECT_EQ(FPrompts.FileFolders()[1], File("sites"));
}

// A file named on the command line that cannot be read is told, and the connection dialog then
// offers every other way, as after a failed load from the dialog.
TEST_F(ConnectToSystemTest, ABadFileOnTheCommandLineIsToldAndTheDialogFollows) {
  FConfigFile = File("bad.SCF");
  std::ofstream(FConfigFile) << "just some text\n";
  TForm1& form = CreateForm();
  FDriver.Plan("frmConnectChoices",
               [](QWidget* d) { d->findChild<QAbstractButton*>("Button2")->click(); });

  form.tmrStartupTimer();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FDriver.Pending(), 0u) << "the connection dialog was not offered";
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Error);
  EXPECT_NE(FPrompts.Shown()[0].text.find(FConfigFile), std::string::npos);
  EXPECT_FALSE(form.Connected());
  EXPECT_EQ(FTerminated, 1);
}

// --- F5 ---

void PressF5(QWidget& form) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QCoreApplication::sendEvent(form.findChild<QWidget*>("lvInputs"), &press);
}

TEST_F(ConnectToSystemTest, F5AsksTheRouterWhatIsConnected) {
  StartSimulator({});
  TForm1& form = CreateForm({"kelconfig", "NOSUCK"});
  Choose(FDriver, 1);
  form.tmrStartupTimer();
  ASSERT_TRUE(form.Connected());
  auto unplugged = Sim().Controllers().Controller(2);
  unplugged.Connected = false;
  Sim().Controllers().SetController(2, unplugged);
  const size_t before = Sim().CommandsSeen().size();

  PressF5(form);

  EXPECT_GT(Sim().CommandsSeen().size(), before);
  const auto rows = Rows(Find<QTreeWidget>("lvControllers"));
  EXPECT_EQ(rows[4][2], "No");  // C
  EXPECT_EQ(rows[0][2], "Yes");
}

TEST_F(ConnectToSystemTest, F5WhileBoundToAFileSendsNothing) {
  StartSimulator({});
  Sim().Faults().DropNext(3);
  TForm1& form = CreateForm({"kelconfig"}, 0.02);
  Choose(FDriver, 1);  // opens the port: no reply
  Choose(FDriver, 4);
  FPrompts.AnswerFile(File("offline.SCF"));
  form.tmrStartupTimer();
  ASSERT_EQ(form.ConfigFileName(), File("offline.SCF"));
  ASSERT_NE(form.Serial(), nullptr) << "a port is open, so only the binding keeps it quiet";
  // A mark no reply could give: a refresh would clear it.
  form.Model().FControllers[0]->Connected = true;
  form.FillControllerList();
  const size_t before = Sim().CommandsSeen().size();
  const auto rowsBefore = Rows(Find<QTreeWidget>("lvControllers"));

  PressF5(form);
  form.Router().Channel().SendCommand(
      "~V\r");  // not even a command sent directly leaves the window
  form.Router().Channel().Pause(100);

  EXPECT_EQ(Sim().CommandsSeen().size(), before);
  EXPECT_EQ(Rows(Find<QTreeWidget>("lvControllers")), rowsBefore);
}

// --- Pictures for review ---

TEST_F(ConnectToSystemTest, PicturesOfTheWindowAndTheConnectionDialogs) {
  kelsim::TSimOptions options;
  options.Bays = {TSimModuleKind::RAX232, TSimModuleKind::PGX11, TSimModuleKind::None,
                  TSimModuleKind::BLX3};
  StartSimulator(options);
  TForm1& form = CreateForm();
  SaveScreenshot(&form, "welcome-page.png", QSize(632, 496));
  FDriver.Plan("frmConnectChoices", [](QWidget* d) {
    SaveScreenshot(d);
    d->findChild<QAbstractButton*>("rb2")->setChecked(true);
    d->findChild<QAbstractButton*>("Button1")->click();
  });
  FDriver.Plan("frmSelectPort", [](QWidget* d) {
    SaveScreenshot(d);
    d->findChild<QPushButton*>("Button1")->click();
  });
  Choose(FDriver, 1);

  form.tmrStartupTimer();

  ASSERT_TRUE(form.Connected());
  EXPECT_EQ(FDriver.Seen().size(), 3u);
  EXPECT_EQ(form.Port().Device(), FSim->SlavePath()) << "the port dialog kept the device";
  SaveScreenshot(&form, {}, QSize(632, 496));  // TForm1.png: connected, on the router page
  for (const auto& [icon, file] : {std::pair{"imgInputs", "inputs-page.png"},
                                   std::pair{"imgControllers", "controllers-page.png"},
                                   std::pair{"imgUpgrade", "modules-page.png"}}) {
    form.MenuClick(Find(icon));
    SaveScreenshot(&form, file);
  }
}

}  // namespace
}  // namespace kel
