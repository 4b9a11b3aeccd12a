// The main window itself: its layout, start-up, the switches, page navigation, the status bar,
// the lists and the prompts on closing.
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "MainWindowFixture.h"
#include "base/ProgramVersion.h"
#include "config/SystemConfigFile.h"
#include "flows/ProgramFolder.h"
#include "flows/SystemTransfers.h"
#include "router/RouterImage.h"
#include "router/TrafficLogFormat.h"
#include "ui/common/StatusPanels.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/ir/TfrmVOKPreview.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/transfers/TfrmFlashVOKData.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TfrmLoadVOKData.h"

namespace kel {
namespace {

// Reads in binary mode, so that two files can be compared byte for byte. A file that cannot be
// opened comes back as empty text, so a caller has to check first that it exists.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sends just the press, without a release, which is what the icons, their panels and the status
// bar react to; the push buttons are worked with click() instead. The event goes straight to the
// widget, whatever lies over it, and has been handled when this returns.
void Click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(widget, &press);
}

// --- Layout and start-up ---

TEST_F(MainWindowTest, TheWindowAsDesigned) {
  TForm1& form = CreateForm();
  EXPECT_EQ(form.size(), QSize(632, 496));
  EXPECT_GT(form.maximumWidth(), 632) << "resizable";
  EXPECT_GT(form.maximumHeight(), 496) << "resizable";
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white)) << "a light palette's page";
  EXPECT_EQ(form.windowTitle(), "Kel Config 2.0.0 (Build 188)");
  EXPECT_EQ(Find("pnlLeftIcons")->width(), 105);
  // The mark is 105 pixels wide like the icon column, and the banner beside it 527: together 632,
  // the default width of the window. These are pixmap sizes in device pixels, so they hold at a
  // screen scale of 1.
  EXPECT_EQ(Find<QLabel>("Image3")->pixmap().size(), QSize(105, 94));
  EXPECT_EQ(Find<QLabel>("Image2")->pixmap().size(), QSize(527, 60));
  EXPECT_EQ(Find<QLabel>("Image1")->pixmap().size(), QSize(360, 180));

  // A page icon, the picture that replaces it while its page is shown, and the tag the two share.
  // Pressed is null for Exit, which closes the window and has no page to mark.
  struct TIcon {
    const char* Picture;
    const char* Pressed;
    int Tag;
  };
  for (const TIcon& icon :
       {TIcon{"imgRouter", "imgRouterDown", 2}, TIcon{"imgInputs", "imgInputsDown", 3},
        TIcon{"imgControllers", "imgControllersDown", 4}, TIcon{"imgUpgrade", "imgUpgradesDown", 5},
        TIcon{"imgExit", nullptr, 6}}) {
    auto* picture = Find<QLabel>(icon.Picture);
    EXPECT_EQ(picture->property("tag").toInt(), icon.Tag);
    EXPECT_EQ(picture->pixmap().size(), QSize(105, 76));
    EXPECT_TRUE(picture->isVisible()) << icon.Picture;
    if (!icon.Pressed) continue;
    // The same tag and the same place on both pictures mean that a click there asks for the same
    // page whichever of the two is on top.
    auto* pressed = Find<QLabel>(icon.Pressed);
    EXPECT_EQ(pressed->property("tag").toInt(), icon.Tag);
    EXPECT_EQ(pressed->geometry(), picture->geometry()) << "covers its icon";
    EXPECT_TRUE(pressed->isHidden()) << icon.Pressed;
  }
  // Looked up directly, because Find records a failure when a widget is missing, and here it has
  // to be missing.
  EXPECT_EQ(form.findChild<QLabel*>("imgExitDown"), nullptr);

  EXPECT_EQ(CurrentPage(), Page("tabWelcome"));
  // Each label is looked up within its page, because the dialogs belong to the window as well and
  // may use the same object names. The texts are compared exactly, down to the space at the end of
  // "Master Source Table ".
  const struct {
    const char* Page;
    const char* Label;
    const char* Text;
  } texts[] = {
      {"tabWelcome", "lblWelcome", "KeL Serial Configuration Application"},
      {"tabWelcome", "lblVersion", "2.0.0 (Build 188)"},
      {"tabRouter", "Label1", "Router Configuration"},
      {"tabRouter", "lblRouterVersion", "Not Available"},
      {"tabRouter", "lblSerialNumber", "Not Available / See Label on Unit"},
      {"tabInputs", "Label21", "Master Source Table "},
      {"tabControllers", "Label19", "Controller Configuration"},
      {"tabModules", "lblBayDName", "No Module Installed"},
  };
  for (const auto& t : texts) EXPECT_EQ(Text(t.Label, Page(t.Page)), t.Text) << t.Label;
  EXPECT_TRUE(Text("lblSupportWeb").contains(kMakerWebSite));
  EXPECT_EQ(form.PanelText(0), "Not Connected");

  auto* inputs = Find<QTreeWidget>("lvInputs");
  const QStringList headers = {"Order", "Location", "Name", "Trim", "Active"};
  const int widths[] = {50, 60, 219, 70, 70};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(inputs->headerItem()->text(c), headers[c]);
    EXPECT_EQ(inputs->columnWidth(c), widths[c]);
  }
  // No icon above leads to these pages, but they have to exist under their names.
  for (const char* never : {"tabSystemInfo", "tabExit", "tabSources"})
    EXPECT_NE(Page(never), nullptr);
}

TEST_F(MainWindowTest, FormCreateClearsTheFlagsAndSetsUpThePages) {
  // Set before the window is created, so the checks below show that creating it clears them, in
  // the very state object the fixture holds.
  FState.SourceTableChanged = FState.RouterOptionsChanged = FState.ControllersChanged = true;
  FState.LegacyLayoutPart1 = FState.LegacyLayoutPart2 = true;
  TForm1& form = CreateForm();
  EXPECT_FALSE(FState.SourceTableChanged || FState.RouterOptionsChanged ||
               FState.ControllersChanged || FState.LegacyLayoutPart1 || FState.LegacyLayoutPart2);
  // No simulator runs and no device is named, so the fixture passes no port and the window falls
  // back to its own default.
  EXPECT_EQ(form.Port(), TPortName::Com(1));
  EXPECT_FALSE(form.Connected());
  // No page icon has been clicked yet, so there is no tag to report.
  EXPECT_EQ(form.MenuTag(), -1);

  const struct {
    const char* Page;
    const char* Control;
    bool Shown;
  } shown[] = {
      {"tabRouter", "btnAdvanced", true},
      {"tabControllers", "Button10", true},
      {"tabModules", "Button17", true},
      {"tabInputs", "Button1", true},
      {"tabRouter", "btnSendRouter", false},
      {"tabRouter", "Label15", false},
      {"tabRouter", "Button8", false},
      {"tabRouter", "Label33", false},
      {"tabControllers", "btnUpdateControllers", true},
      {"tabControllers", "Label34", true},
      {"tabInputs", "btnSaveSourceTable", true},
      {"tabRouter", "cbRoutePages", false},
      {"tabRouter", "cbReceivePages", false},
  };
  // isHidden() looks at the control's own setting. isVisible() would be false for every control on
  // a page that is not in front and would tell nothing about the control itself.
  for (const auto& s : shown)
    EXPECT_EQ(!Find(s.Control, Page(s.Page))->isHidden(), s.Shown) << s.Control;
  EXPECT_EQ(Find<QPushButton>("btnSendRouter")->text(), "Save Router Options");
  // Being shown and being enabled are separate: the table above expects this button to be shown,
  // yet it cannot be used at the start.
  EXPECT_FALSE(Find("btnUpdateControllers")->isEnabled());
  // The two boxes are hidden according to the table, but they still hold a value, and it has to be
  // on.
  EXPECT_TRUE(Find<QCheckBox>("cbRoutePages")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("cbReceivePages")->isChecked());
  // Shown: bay A's Configure button works offline; the others wait for a module.
  EXPECT_TRUE(Find("btnBayAconfigure")->isEnabled());
  EXPECT_FALSE(Find("btnBayBConfigure")->isEnabled());
}

TEST_F(MainWindowTest, TheDefaultModelIsListed) {
  CreateForm();
  auto inputs = Rows(Find<QTreeWidget>("lvInputs"));
  // Asserted, not just expected, because the lines below index into the rows.
  ASSERT_EQ(inputs.size(), 13u);
  EXPECT_EQ(inputs[0], (QStringList{"1", "NIV-1", "INPUT ONE", "0.0", "Yes"}));
  EXPECT_EQ(inputs[8], (QStringList{"9", "Router", "LOCAL INPUT", "0.0", "Yes"}));
  EXPECT_EQ(inputs[9], (QStringList{"10", "VOK-A", "VOK A", "0.0", "No"}));
  const auto controllers = Rows(Find<QTreeWidget>("lvControllers"));
  ASSERT_EQ(controllers.size(), 8u);
  EXPECT_EQ(controllers[0], (QStringList{"A", "VOK A", "No"}));
  EXPECT_EQ(controllers[7][0], "D Sub");

  // Hiding the inactive inputs keeps each row's position in the whole table.
  Find<QCheckBox>("cbShowInactive")->setChecked(false);
  // Rows() returns copies of the texts, so the list has to be read again after the box has changed
  // it. Four of the 13 inputs are inactive, which leaves 9.
  inputs = Rows(Find<QTreeWidget>("lvInputs"));
  ASSERT_EQ(inputs.size(), 9u);
  EXPECT_EQ(inputs[8][0], "9");
}

// A status text is shown at once, so the window runs its pending events; a command one of them
// tries to start is refused as during a wait, and nothing goes on the line.
TEST_F(MainWindowTest, EventsRunForAStatusTextCannotStartACommand) {
  TForm1& form = CreateForm();
  bool sent = false;
  std::string refused;
  // A queued call waits until events are processed, so it runs inside the StatusMessage call below
  // and not here. It refers to local variables, which is possible because it is meant to run
  // before the test ends.
  QMetaObject::invokeMethod(
      &form,
      [&] {
        try {
          form.Router().Channel().SendCommand("~V\r");
          sent = true;
        } catch (const std::exception& e) {
          // The exception is caught inside the call, as Qt does not support exceptions passing
          // through its event loop.
          refused = e.what();
        }
      },
      Qt::QueuedConnection);
  form.StatusMessage("Reading the tables...");
  EXPECT_FALSE(sent);
  // This also proves that the queued call ran at all: had it not, sent would be false just the
  // same but refused would still be empty.
  EXPECT_EQ(refused, TRouterChannel::kCommandWhileWaiting);
  EXPECT_EQ(Find<TStatusPanels>("StatusBar1")->PanelText(1), "Reading the tables...");
}

TEST_F(MainWindowTest, ListTextsOfInputsAndControllers) {
  TForm1& form = CreateForm();
  // The model is changed behind the window's back, so the list shows nothing new until
  // FillInputList is called.
  auto& inputs = form.Model().FInputs;
  const struct {
    float Trim;
    const char* Shown;
  } trims[] = {{-3, "-3.0"}, {0, "0.0"},      {-12, "-12.0"},
               {6, "6.0"},   {-2.5f, "-2.5"}, {-30, "-30.0"}};
  // Covers negative, zero, whole and fractional values, since each has to be shown with exactly
  // one decimal: -3 as "-3.0" and -2.5 as "-2.5".
  for (size_t i = 0; i < std::size(trims); ++i) inputs[i]->Trim = trims[i].Trim;
  // The kind decides the location text: none for a generic input, "EXP" for an expansion input.
  // The name is still shown.
  inputs[6]->Kind = ikGeneric;
  inputs[7]->Kind = ikExpansion;
  form.FillInputList(true);
  const auto rows = Rows(Find<QTreeWidget>("lvInputs"));
  for (size_t i = 0; i < std::size(trims); ++i) EXPECT_EQ(rows[i][3], trims[i].Shown) << i;
  EXPECT_EQ(rows[6][1], "");
  EXPECT_EQ(rows[6][2], "INPUT SEVEN");
  EXPECT_EQ(rows[7][1], "EXP");

  // A list of four controllers (from a file without sub-zones) is lettered.
  auto& controllers = form.Model().FControllers;
  // Takes out the sub-zones and leaves four of the eight controllers, so index 1 below is the
  // controller lettered B.
  std::erase_if(controllers, [](const auto& c) { return c->IsSubZone(); });
  controllers[1]->Connected = true;
  form.FillControllerList();
  const auto four = Rows(Find<QTreeWidget>("lvControllers"));
  ASSERT_EQ(four.size(), 4u);
  EXPECT_EQ(four[1], (QStringList{"B", "VOK B", "Yes"}));
  EXPECT_EQ(four[3][0], "D");
}

// The program's arguments, the program path first, and the three switches they are expected to
// set.
struct TSwitchCase {
  QStringList Arguments;
  bool Demo, NoUpgrade, NoSuck;
};

// Combines the window fixture with a parameter, so each case gets a window and a folder of its
// own.
class SwitchTest : public MainWindowTest, public ::testing::WithParamInterface<TSwitchCase> {};

// DEMO counts in capitals alone, while NOUPGRADE and NOSUCK count in any mix of case. The whole
// argument has to match, so "-NOSUCK" and "DEMO2" set nothing, and the order of the arguments does
// not matter.
TEST_P(SwitchTest, EveryArgumentIsCompared) {
  TForm1& form = CreateForm(GetParam().Arguments);
  EXPECT_EQ(form.Demo(), GetParam().Demo);
  EXPECT_EQ(form.NoUpgrade(), GetParam().NoUpgrade);
  EXPECT_EQ(form.NoSuck(), GetParam().NoSuck);
}

INSTANTIATE_TEST_SUITE_P(
    , SwitchTest,
    ::testing::Values(TSwitchCase{{"kelconfig"}, false, false, false},
                      TSwitchCase{{"kelconfig", "DEMO"}, true, false, false},
                      TSwitchCase{{"kelconfig", "demo"}, false, false, false},
                      TSwitchCase{{"kelconfig", "Demo"}, false, false, false},
                      TSwitchCase{{"kelconfig", "noupgrade"}, false, true, false},
                      TSwitchCase{{"kelconfig", "NoSuck", "NOUPGRADE", "DEMO"}, true, true, true},
                      TSwitchCase{{"NOSUCK"}, false, false, true},  // the program path too
                      TSwitchCase{{"kelconfig", "-NOSUCK", "DEMO2"}, false, false, false}));

// What the test puts in the place of the curve file: a text file, nothing at all, or something
// that is not a regular file.
enum class TEQFile { Text, None, Folder, Fifo, Device };

// One state of the curve file and what start-up makes of it. Loaded and Problem are independent:
// an empty or damaged text file still yields a list, with a problem noted, while a folder, a FIFO
// or a device yields no list.
struct TEQCase {
  TEQFile Kind;
  const char* Content;  // of a text file
  bool Loaded;
  const char* Problem;  // what the chooser will say (after the file's name); "": nothing
  bool Logged;          // at start-up: a file that is there but cannot be read
};

class CustomEQTest : public MainWindowTest, public ::testing::WithParamInterface<TEQCase> {};

TEST_P(CustomEQTest, TheListIsLoadedFromTheProgramFolderWithoutAPromptAndABadFileIsLogged) {
  // File() points into the test's own folder, which SetUp has made the program folder, so this is
  // where the window looks for the curves.
  const std::string file = File("CUSTOMEQ.TXT");
  switch (GetParam().Kind) {
    case TEQFile::Text:
      std::ofstream(file) << GetParam().Content;
      break;
    case TEQFile::None:
      break;
    case TEQFile::Folder:
      std::filesystem::create_directory(file);
      break;
    case TEQFile::Fifo:
      // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
      // does here, so a start-up that simply opened the file would hang.
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      break;
    case TEQFile::Device:
      // Reading this device never reaches an end, so a start-up that read the file to its end
      // would not finish. The link also shows that the target counts, not the link itself.
      std::filesystem::create_symlink("/dev/zero", file);
      break;
  }
  TForm1& form = CreateForm();
  // Asserted because the next step uses the list, which is null for a file that could not be read.
  ASSERT_EQ(FState.CustomEQList != nullptr, GetParam().Loaded);
  if (GetParam().Loaded) {
    EXPECT_EQ(FState.CustomEQList->size(), 1u);  // the built-in curve
  }
  // Whatever is wrong with the file, starting the program must not put a dialog in the way.
  EXPECT_TRUE(FPrompts.Shown().empty());
  for (const TCustomEQItem* item : form.Model().FCustomEQ) EXPECT_EQ(item, nullptr);
  const std::string problem = GetParam().Problem;
  EXPECT_EQ(FState.CustomEQProblem.empty(), problem.empty());
  // Skipped for a case without a problem, because a search for an empty text succeeds anywhere and
  // would prove nothing.
  if (!problem.empty()) {
    EXPECT_NE(FState.CustomEQProblem.find(file), std::string::npos) << FState.CustomEQProblem;
    EXPECT_NE(FState.CustomEQProblem.find(problem), std::string::npos) << FState.CustomEQProblem;
  }
  const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  // A missing file has a problem text but is not logged, as having no curves of one's own is an
  // ordinary state. A file that is there and cannot be used is logged once.
  if (GetParam().Logged) {
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(
        log[0].endsWith(QString::fromStdString(": No custom EQ curves: " + FState.CustomEQProblem)))
        << log[0].toStdString();
  } else {
    EXPECT_TRUE(log.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    , CustomEQTest,
    ::testing::Values(
        TEQCase{TEQFile::Text, "; no curves yet\n", true, "", false},
        TEQCase{TEQFile::None, "", false, ".", false},  // "Could not find file: "
        TEQCase{TEQFile::Text, "", true, "\" is empty", true},
        TEQCase{TEQFile::Text, "ONE\nMaker\nAbout\n1\n1,2,3,4,5\n", true,
                "\" ends inside its last curve (curve 1, \"ONE\")", true},
        TEQCase{TEQFile::Text, "\x01\x02binary\n", true, "\" is damaged at line 1", true},
        TEQCase{TEQFile::Folder, "", false, "\" cannot be read: it is a folder", true},
        TEQCase{TEQFile::Fifo, "", false, "\" cannot be read: it is a FIFO", true},
        TEQCase{TEQFile::Device, "", false, "\" cannot be read: it is a character device", true}));

TEST_F(MainWindowTest, TheProgramFolderIsChosenBesideTheSourceTreeAndTheExecutable) {
  // This folder stands in for the one the executable lies in.
  const std::string exe = File("bin");
  std::filesystem::create_directories(exe);
  // Without a data folder beside it, a program built here uses the source tree's.
  const std::string fallback = FindProgramFolder(exe);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(fallback) / "CUSTOMEQ.TXT"))
      << fallback;
  // Created after the first lookup on purpose: once it exists it is preferred to the source tree,
  // and the fallback could no longer be observed.
  std::filesystem::create_directories(File("bin/data"));
  EXPECT_EQ(FindProgramFolder(exe), File("bin/data"));
  // A folder passed as the second argument wins, even though the data folder beside the executable
  // is still there. This test does not create the named folder.
  EXPECT_EQ(FindProgramFolder(exe, "/opt/kel/data"), "/opt/kel/data");
}

// --- Pages ---

TEST_F(MainWindowTest, PageIconsShowTheirPageAndOnePressedPicture) {
  TForm1& form = CreateForm();
  // The steps build on one another. The third clicks the pressed picture of the page already
  // shown, and neither the page nor the picture may change.
  const struct {
    const char* Click;
    const char* Page;
    const char* Pressed;
  } steps[] = {
      {"imgRouter", "tabRouter", "imgRouterDown"},
      {"imgControllers", "tabControllers", "imgControllersDown"},
      {"imgControllersDown", "tabControllers", "imgControllersDown"},
      {"imgUpgrade", "tabModules", "imgUpgradesDown"},
      {"imgInputs", "tabInputs", "imgInputsDown"},
  };
  // The pressed pictures there are. After each step exactly one of them may be showing, so the one
  // of the page just left has to be hidden again.
  const char* const pressed[] = {"imgRouterDown", "imgInputsDown", "imgControllersDown",
                                 "imgUpgradesDown"};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Click);
    auto* picture = Find(step.Click);
    if (picture->isHidden()) {
      form.MenuClick(picture);  // a hidden picture cannot be clicked with the mouse
    } else {
      Click(picture);
    }
    EXPECT_EQ(CurrentPage(), Page(step.Page));
    for (const char* p : pressed)
      EXPECT_EQ(!Find(p)->isHidden(), std::string(p) == step.Pressed) << p;
  }
  // The tag of the inputs icon, which was the last one clicked.
  EXPECT_EQ(form.MenuTag(), 3);
}

// A click the icon's panel itself takes (its picture covers it wholly, so a press reaches the
// panel only as one its picture passes on) shows the panel's page too.
TEST_F(MainWindowTest, AClickOnAPageIconsPanelShowsItsPage) {
  CreateForm();
  const struct {
    const char* Panel;
    const char* Page;
  } panels[] = {
      {"pnlRouter", "tabRouter"},
      {"pnlInputs", "tabInputs"},
      {"pnlControllers", "tabControllers"},
  };
  // Starts from a page that none of the three panels leads to, so each click has a visible effect.
  Click(Find("imgUpgrade"));  // another page first
  for (const auto& p : panels) {
    SCOPED_TRACE(p.Panel);
    // Without this a panel that did nothing could pass because its page was already in front.
    ASSERT_EQ(CurrentPage(), Page("tabModules"));
    Click(Find(p.Panel));
    EXPECT_EQ(CurrentPage(), Page(p.Page));
    // Returns to the other page, so the next panel starts under the same conditions.
    Click(Find("imgUpgrade"));
  }
}

TEST_F(MainWindowTest, TheExitIconClosesWithoutChangingPages) {
  TForm1& form = CreateForm();
  // Leaves the welcome page first, so the test can tell staying on the page from falling back to
  // the first one.
  Click(Find("imgInputs"));
  Click(Find("imgExit"));
  // The fixture still owns the window after it has closed, so its widgets can be examined below.
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(CurrentPage(), Page("tabInputs"));
  EXPECT_FALSE(Find("imgInputsDown")->isHidden());
  EXPECT_TRUE(FPrompts.Shown().empty());
}

// --- Status bar ---

struct TInk {
  QColor Fill;
  QRect Dark;  // bounding box of the near-black pixels
};

// Draws the status bar into an image and examines the first panel pixel by pixel, so the tests
// judge what is really painted and not what the window says it shows.
TInk Panel0Ink(TForm1& form) {
  auto* bar = form.findChild<TStatusPanels*>("StatusBar1");
  const QImage image = bar->grab().toImage();
  const QRect panel = bar->PanelRect(0);
  // The fill is sampled close to the bottom right corner, away from a text that starts at the
  // left.
  TInk ink{image.pixelColor(panel.right() - 3, panel.bottom() - 1), {}};
  for (int y = panel.top(); y <= panel.bottom(); ++y)
    for (int x = panel.left(); x <= panel.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // All three channels have to be dark, so neither the red nor the green background counts as
      // text. Uniting an empty rectangle with a pixel gives that pixel, so the box grows from
      // nothing and stays empty if no dark pixel is found.
      if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ink.Dark |= QRect(x, y, 1, 1);
    }
  // Moves the box from the bar's coordinates to the panel's, in which the tests state their
  // margins.
  ink.Dark.translate(-panel.topLeft());
  return ink;
}

TEST_F(MainWindowTest, PanelZeroIsRedUntilConnectedThenGreen) {
  // Choice 4 connects to a configuration file, so no simulator is needed to get a connected
  // window.
  FConnectChoice = [] { return 4; };
  TForm1& form = CreateForm();
  auto* bar = Find<TStatusPanels>("StatusBar1");
  EXPECT_EQ(bar->PanelRect(0).width(), 200);
  TInk ink = Panel0Ink(form);
  EXPECT_GT(ink.Fill.red(), 200);
  EXPECT_LT(ink.Fill.green(), 60);
  // The text is black, from 2 pixels right of and 6 below the panel's corner.
  ASSERT_FALSE(ink.Dark.isEmpty());
  EXPECT_GE(ink.Dark.left(), 2);
  EXPECT_GE(ink.Dark.top(), 6);
  EXPECT_LE(ink.Dark.left(), 4);

  // The answer has to be waiting before the call, because ConnectToSystem asks for the file and
  // goes on with the reply before it returns.
  FPrompts.AnswerFile(File("green.SCF"));
  form.ConnectToSystem();
  ink = Panel0Ink(form);
  EXPECT_LT(ink.Fill.red(), 60);
  EXPECT_GT(ink.Fill.green(), 150);
  EXPECT_FALSE(ink.Dark.isEmpty());
}

// On a desktop whose font is larger than the panel leaves room for below its 6 pixels, the bold
// text moves up rather than lose its descenders at the panel's edge.
TEST_F(MainWindowTest, PanelZeroTextKeepsItsDescendersWithALargerFont) {
  FConnectChoice = [] { return 4; };
  TForm1& form = CreateForm();
  QFont large = form.font();
  // Large enough that a text starting 6 pixels down would no longer fit the panel.
  large.setPixelSize(16);
  form.setFont(large);
  // The letters of the file name all reach below the line, so a cut at the bottom edge shows in
  // the height of the text.
  FPrompts.AnswerFile(File("gjpqy.SCF"));
  form.ConnectToSystem();
  // The expected height below is worked out from this text, so the text has to be right first.
  ASSERT_EQ(form.PanelText(0), "Connected to \"gjpqy.SCF\"");

  const TInk ink = Panel0Ink(form);
  QFont bold = large;
  bold.setBold(true);
  // The tight rectangle covers the drawn letters alone. The font's full height includes empty
  // space and would demand more than is painted.
  const QRect glyphs = QFontMetrics(bold).tightBoundingRect(form.PanelText(0));
  ASSERT_FALSE(ink.Dark.isEmpty());
  // Anti-aliased edge rows may fall short of the dark threshold; a cut loses more.
  EXPECT_GE(ink.Dark.height(), glyphs.height() - 2) << "text cut off at the panel's edge";
}

TEST_F(MainWindowTest, StatusMessagesGoToPanelOneAndTheLog) {
  TForm1& form = CreateForm();
  form.StatusMessage("Reading the tables.");
  form.StatusMessage("Done.");
  EXPECT_EQ(form.PanelText(1), "Done.");
  const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  ASSERT_EQ(log.size(), 2);
  // The newest message is on top, so the second one comes first. Each line starts with a prefix,
  // which is why just the end is compared.
  EXPECT_TRUE(log[0].endsWith(": Done."));
  EXPECT_TRUE(log[1].endsWith(": Reading the tables."));
  form.ClearStatusMessage();
  EXPECT_EQ(form.PanelText(1), "");
  EXPECT_EQ(TextLines(form.Dialogs().frmStatusMessageLog->Memo1).size(), 2)
      << "clearing the panel is not logged";
}

// The IR window's and the preview's problems with the program's data files reach the status log.
TEST_F(MainWindowTest, DataFileProblemsOfTheIRWindowsReachTheStatusLog) {
  TForm1& form = CreateForm();
  // Both callbacks are checked before they are called, so a missing connection is reported as a
  // failed assertion.
  ASSERT_TRUE(form.Dialogs().frmIRMain->StatusLog);
  ASSERT_TRUE(form.Dialogs().frmVOKPreview->OnFileProblem);
  // The callbacks are called as the windows would call them, so no damaged data file is needed.
  form.Dialogs().frmIRMain->StatusLog("icon problem");
  form.Dialogs().frmVOKPreview->OnFileProblem("skin problem");
  const QStringList log = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].endsWith(": skin problem"));
  EXPECT_TRUE(log[1].endsWith(": icon problem"));
}

// What the start has to tell (the user's folders moved over from the names of earlier versions)
// is in the status log from the first moment, in the order told.
TEST_F(MainWindowTest, TheStartsNotesAreInTheStatusLog) {
  // Has to be set before CreateForm, which copies the notes into the window's options.
  FStartupNotes = {"Moved \"/home/u/.config/KEL Audio/KEL Config.conf\" to one place.",
                   "Moved the backups."};
  TForm1& form = CreateForm();
  const QStringList lines = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(QString::fromStdString(": " + FStartupNotes[0])))
      << lines[1].toStdString();
  EXPECT_TRUE(lines[0].endsWith(": Moved the backups.")) << lines[0].toStdString();
}

// "Record line traffic": the status log says where the log goes; stopping writes it out with the
// connect's traffic and says where it is. A file that cannot be written is told, nothing more.
TEST_F(MainWindowTest, RecordingLineTrafficShowsWhereAndHoldsTheSession) {
  StartSimulator({});
  FConnectChoice = [] { return std::optional<int>(1); };
  TForm1& form = CreateForm({"kelconfig", "NOSUCK"});
  const std::string file = File("line.log");
  // Recording starts before the connection is made, so the file also holds the first commands of
  // the connect.
  ASSERT_TRUE(form.StartTrafficLog(file));
  EXPECT_TRUE(form.RecordingTraffic());
  EXPECT_EQ(form.PanelText(1).toStdString(), "Recording line traffic in " + file + ".");
  // Called directly, as the fixture leaves the real start-up timer off; the test does not have to
  // wait 1.5 s for it.
  form.tmrStartupTimer();
  ASSERT_TRUE(form.Connected());
  // The file is read after this call, because stopping is what writes out the rest of the log.
  form.StopTrafficLog();
  EXPECT_FALSE(form.RecordingTraffic());
  const QStringList lines = TextLines(form.Dialogs().frmStatusMessageLog->Memo1);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].endsWith(QString::fromStdString(": Line traffic recorded in " + file + ".")))
      << lines[0].toStdString();

  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Reading the file back with the program's own reader shows that the log is complete and in the
  // right format, not merely that it contains something.
  const TTrafficLogRead log = ReadTrafficLog(text);
  ASSERT_EQ(log.Error, "");
  EXPECT_TRUE(log.Ended());
  // The program's own version, as --version and kelcfg's logs give it, not the window's caption.
  EXPECT_NE(text.find("\n# program: kelconfig " + std::string(ProgramVersion()) + "\n"),
            std::string::npos)
      << text.substr(0, 200);
  // The data is joined for each direction, because one command or reply may be spread over several
  // records.
  std::string sent, received;
  bool connecting = false;
  for (const auto& r : log.Records) {
    if (r.Kind == TTrafficKind::Sent) sent += r.Data;
    if (r.Kind == TTrafficKind::Received) received += r.Data;
    connecting = connecting || (r.Kind == TTrafficKind::Operation && r.Data == "Connecting...");
  }
  // The connect begins with these two commands, so finding them at the very start shows that
  // nothing sent before them was recorded and nothing of them was lost.
  EXPECT_TRUE(sent.starts_with("~V\r~FV\r")) << sent;
  EXPECT_TRUE(received.starts_with("HQ 2.0.3\r")) << received;
  EXPECT_TRUE(connecting);

  // A folder cannot be opened as a file, which makes the start fail. The window must then report
  // the problem and not believe that it is recording.
  EXPECT_FALSE(form.StartTrafficLog(FFolder.string()));
  EXPECT_FALSE(form.RecordingTraffic());
  EXPECT_TRUE(form.PanelText(1).startsWith("Cannot create the traffic log"))
      << form.PanelText(1).toStdString();
}

TEST_F(MainWindowTest, CtrlClickOnTheStatusBarOpensTheLog) {
  TForm1& form = CreateForm();
  auto* bar = Find("StatusBar1");
  // A plain click comes first, to show that it is the Ctrl key that makes the difference.
  Click(bar);
  EXPECT_FALSE(form.Dialogs().frmStatusMessageLog->isVisible());
  Click(bar, Qt::ControlModifier);
  EXPECT_TRUE(form.Dialogs().frmStatusMessageLog->isVisible());
  // The log is a window of its own and not modal, so the main window can still be used while the
  // log is open.
  EXPECT_TRUE(form.Dialogs().frmStatusMessageLog->isWindow());
  EXPECT_FALSE(form.Dialogs().frmStatusMessageLog->isModal());
}

// --- Closing ---

enum TFlag { kNoFlag, kSourceTable, kRouterOptions, kControllers };
enum TChooser { kNotAsked, kCancelled, kChosen };  // the save chooser; kChosen: "chosen.SCF"

// One way of closing the window: the state it is in, the replies given in the order of the
// questions, and what has to come of it. Captions lists every prompt expected, the file chooser
// included.
struct TCloseCase {
  const char* Name;
  bool Bound;  // to "bound.SCF"
  TFlag Flag;
  std::vector<TMsgResult> Answers;
  TChooser Chooser;
  std::vector<std::string> Captions;
  bool Closes;
  const char* Written;  // the file that now holds the configuration, or nullptr
};

class FormCloseTest : public MainWindowTest, public ::testing::WithParamInterface<TCloseCase> {};

// Runs each case through a real close() and compares the whole sequence of prompts, so a question
// too many fails as well as one too few.
TEST_P(FormCloseTest, AsksExactlyTheSaveQuestions) {
  const TCloseCase& c = GetParam();
  if (c.Bound) FConnectChoice = [] { return 4; };
  TForm1& form = CreateForm();
  if (c.Bound) {
    // Connecting to a file that does not exist yet binds the window to its name without creating
    // it. The check at the end relies on that when nothing is to be written.
    FPrompts.AnswerFile(File("bound.SCF"));
    form.ConnectToSystem();
  }
  // Connecting may already have shown prompts. They are skipped below by starting at this index.
  const size_t shownBefore = FPrompts.Shown().size();
  // The model is changed in every case, even where no flag is set. Those cases close without a
  // question, so it is the flags that decide and not a comparison of the data.
  form.Model().FInputs[0]->Name = "EDITED";
  // At most one of the three flags is set in a case, so each of them is shown to be enough to
  // bring up the question.
  FState.SourceTableChanged = c.Flag == kSourceTable;
  FState.RouterOptionsChanged = c.Flag == kRouterOptions;
  FState.ControllersChanged = c.Flag == kControllers;
  for (TMsgResult answer : c.Answers) FPrompts.Answer(answer);
  if (c.Chooser != kNotAsked) {
    // A reply without a file name stands for a cancelled chooser.
    FPrompts.AnswerFile(c.Chooser == kChosen ? std::optional(File("chosen.SCF")) : std::nullopt);
  }

  const bool closed = form.close();

  EXPECT_EQ(closed, c.Closes);
  std::vector<std::string> captions;
  for (size_t i = shownBefore; i < FPrompts.Shown().size(); ++i) {
    const auto& shown = FPrompts.Shown()[i];
    captions.push_back(shown.caption);
    // When the window is bound to a file the question names that file and offers no Cancel.
    // Without one it can be cancelled, and a No leads on to the question about a file.
    if (shown.caption == "Save Changes?" && c.Bound) {
      EXPECT_EQ(shown.text, "Do you want to write your changes to the file \"" + File("bound.SCF") +
                                "\" before exiting?");
      EXPECT_EQ(shown.buttons, TMsgButtons::YesNo);
    } else if (shown.caption == "Save Changes?") {
      EXPECT_EQ(shown.text,
                "You have made changes to the configuration but have not saved them. Do you want "
                "to do so before exiting?");
      EXPECT_EQ(shown.buttons, TMsgButtons::YesNoCancel);
    } else if (shown.caption == "Save to file?") {
      EXPECT_EQ(shown.text, "Do you want to save your changes to a file?");
      EXPECT_EQ(shown.buttons, TMsgButtons::YesNoCancel);
    }
    if (shown.buttons != TMsgButtons::OKCancel) {
      EXPECT_EQ(shown.type, TMsgType::Confirmation);
    }
  }
  EXPECT_EQ(captions, c.Captions);
  // Both names are checked in every case, so a file written by mistake is noticed as well as one
  // that is missing.
  for (const char* name : {"bound.SCF", "chosen.SCF"}) {
    const bool expected = c.Written && std::string(c.Written) == name;
    ASSERT_EQ(std::filesystem::exists(File(name)), expected) << name;
    if (!expected) continue;
    // Exactly the current configuration, as a whole-file save writes it.
    SaveSystemConfigFile(File("expected.SCF"), form.Model(), TSCFWriteOrder::SourcesFirst);
    EXPECT_EQ(Slurp(File(name)), Slurp(File("expected.SCF")));
    // Shows that the edit itself was saved; the comparison above could not tell if both files
    // lacked it.
    EXPECT_NE(Slurp(File(name)).find("EDITED"), std::string::npos);
  }
  // Closing the window does not call the recorded terminate, whatever the answers were.
  EXPECT_EQ(FTerminated, 0);
}

using R = TMsgResult;
// The three lists are the stages of the same dialogue: the question about a file follows a No to
// the first one, and the chooser follows a Yes to the second.
const std::vector<std::string> kAsked = {"Save Changes?"};
const std::vector<std::string> kAskedTwice = {"Save Changes?", "Save to file?"};
const std::vector<std::string> kAskedForFile = {"Save Changes?", "Save to file?",
                                                "Select new SCF file name"};

INSTANTIATE_TEST_SUITE_P(
    , FormCloseTest,
    ::testing::Values(
        TCloseCase{"NothingChanged", false, kNoFlag, {}, kNotAsked, {}, true, nullptr},
        TCloseCase{"NothingChangedBound", true, kNoFlag, {}, kNotAsked, {}, true, nullptr},
        TCloseCase{
            "BoundYesWrites", true, kControllers, {R::Yes}, kNotAsked, kAsked, true, "bound.SCF"},
        TCloseCase{"BoundNo", true, kSourceTable, {R::No}, kNotAsked, kAsked, true, nullptr},
        TCloseCase{
            "YesWithoutARouter", false, kSourceTable, {R::Yes}, kNotAsked, kAsked, true, nullptr},
        TCloseCase{"Cancel", false, kRouterOptions, {R::Cancel}, kNotAsked, kAsked, false, nullptr},
        TCloseCase{
            "NoNo", false, kControllers, {R::No, R::No}, kNotAsked, kAskedTwice, true, nullptr},
        TCloseCase{"NoCancel",
                   false,
                   kSourceTable,
                   {R::No, R::Cancel},
                   kNotAsked,
                   kAskedTwice,
                   false,
                   nullptr},
        TCloseCase{"ToAFile",
                   false,
                   kRouterOptions,
                   {R::No, R::Yes},
                   kChosen,
                   kAskedForFile,
                   true,
                   "chosen.SCF"},
        TCloseCase{"ToAFileCancelled",
                   false,
                   kSourceTable,
                   {R::No, R::Yes},
                   kCancelled,
                   kAskedForFile,
                   true,
                   nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// Closing with changes while connected: Yes sends the master source table to the router and, asked
// about the controllers, their settings; when the table fails the window stays open, so the
// changes are not lost.
class CloseConnectedTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseConnectedTest, YesSendsTheSourceTableAndReportsTheOutcome) {
  const bool fails = GetParam();
  StartSimulator({});
  // The transfer's own failure: no backup read of a router that stopped answering comes first.
  FBackups = false;
  TForm1& form = CreateForm({"kelconfig", "NOSUCK"});
  // The driver answers the modal dialogs, which would otherwise wait for a user. Each plan has to
  // be made before the call that opens its dialog.
  TModalDriver driver;
  Choose(driver, 1);
  form.tmrStartupTimer();
  ASSERT_TRUE(form.Connected());
  form.Model().FInputs[0]->Name = "SENT";
  // All three are set, so the test can tell which ones the save clears and which it has to keep
  // after a failure.
  FState.SourceTableChanged = FState.RouterOptionsChanged = FState.ControllersChanged = true;
  // Set after the connection has been made, so the connect succeeds and it is the save that gets
  // no replies.
  if (fails) Sim().Faults().DropNext(1000);
  // Replies are queued for both outcomes. When the table fails, the question about the controllers
  // is not reached and its reply stays unused.
  FPrompts.Answer(TMsgResult::Yes);  // "Save Changes?"
  FPrompts.Answer(TMsgResult::Yes);  // "Update controllers?"
  driver.Plan("frmLoadVOKData",
              [&](QWidget*) { form.Dialogs().frmLoadVOKData->btnStart->click(); });
  driver.Plan("frmFlashVOKData", [&](QWidget*) {
    auto& data = *form.Dialogs().frmFlashVOKData;
    // Picks the last entry of the box before starting, so the transfer runs with a known
    // selection.
    data.cbController->setCurrentIndex(data.cbController->count() - 1);
    data.btnStart->click();
  });
  driver.Plan("frmFlashWarning",
              [&](QWidget*) { form.Dialogs().frmFlashWarning->Button1->click(); });

  // Everything happens inside this call: the question, the transfer dialogs and the report. It
  // returns false when the save has failed and the window has stayed open.
  EXPECT_EQ(form.close(), !fails);

  EXPECT_EQ(FPrompts.Shown()[0].caption, "Save Changes?");
  const auto& told = FPrompts.Shown()[1];
  EXPECT_EQ(told.type, TMsgType::Plain);
  if (fails) {
    // Just the question and the report of the failure: a failed table must not be followed by the
    // question about the controllers.
    ASSERT_EQ(FPrompts.Shown().size(), 2u);
    // The failure, then what the router took of the tables.
    EXPECT_TRUE(told.text.starts_with(std::string(kSourceTableSaveFailed) + "\"" +
                                      form.Router().Channel().LastStatus() +
                                      "\".\nInterrupted while being written: VOK A Source "
                                      "Table.\n"))
        << told.text;
    // The report above quotes this status, and an empty one would have matched there without
    // saying why the transfer failed.
    EXPECT_FALSE(form.Router().Channel().LastStatus().empty());
    // The flags have to survive the failure, since they are what makes the next attempt to close
    // ask again.
    EXPECT_TRUE(FState.SourceTableChanged && FState.RouterOptionsChanged);
    EXPECT_TRUE(FState.ControllersChanged);
    // Of the three dialogs planned for the save, just the first was opened, so 3 - 1 = 2 plans are
    // left.
    EXPECT_EQ(driver.Pending(), 2u) << "the controllers were not offered anything";
    Sim().Faults().Clear();
  } else {
    EXPECT_EQ(told.text, kSourceTableSaved);
    EXPECT_FALSE(FState.SourceTableChanged || FState.RouterOptionsChanged);
    // Reads the simulated router's own memory and compares it with the window's image, so the
    // success rests on what arrived and not only on the message.
    const auto stored = Sim().Router().ReadMemory(kRouterOptionsAddress, kRouterOptionsTableSize);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), form.Image().RouterOptionsTable.begin()));
    // Started from the exit prompt, the save asks about the controllers as the button does.
    ASSERT_EQ(FPrompts.Shown().size(), 4u);
    EXPECT_EQ(FPrompts.Shown()[2].caption, "Update controllers?");
    EXPECT_EQ(FPrompts.Shown()[3].caption, "Updates Complete");
    EXPECT_FALSE(FState.ControllersChanged);
    // Exactly one update, so the settings arrived and were not sent twice.
    EXPECT_EQ(Sim().Controllers().Update(0).SettingsUpdates, 1);
  }
  EXPECT_TRUE(driver.Unexpected().empty());
}

INSTANTIATE_TEST_SUITE_P(, CloseConnectedTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Fails" : "Succeeds"; });

// Closing while a transfer holds the line: the window asks and stays on the screen while the
// transfer runs. After Yes the write stops before its next table (the one under way finishes),
// tells what was written, and the window closes once it has ended, with its usual question about
// the changes still unsaved; after No the whole write goes on and the window stays.
class CloseDuringTransferTest : public MainWindowTest,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(CloseDuringTransferTest, AsksAndNeverHidesWhileTheLineIsHeld) {
  const bool yes = GetParam();
  StartSimulator({});
  TForm1& form = CreateForm({"kelconfig", "NOSUCK"});
  TModalDriver driver;
  Choose(driver, 1);
  form.tmrStartupTimer();
  ASSERT_TRUE(form.Connected());
  form.Model().FInputs[0]->Name = "SENT";
  FState.SourceTableChanged = true;
  FPrompts.Answer(yes ? TMsgResult::Yes : TMsgResult::No);  // "Transfer Under Way"
  // The starting values are the opposite of what is expected, so the test fails if the attempt to
  // close never happens.
  bool closedDuring = true, visibleDuring = false, tried = false;
  // The timer fires while the transfer handles events, which lets the test act in the middle of a
  // write that otherwise holds the thread.
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    // In the middle of the write: the second table is under way.
    if (tried || !form.Dialogs().frmLoadVOKData->lblActivity->text().contains("Controller B"))
      return;
    // Set before close(), because the question it asks may let further ticks through, and a second
    // attempt would then begin inside the first.
    tried = true;
    // Called from within the running transfer. It has to ask, refuse for now and return, so that
    // the write can go on or stop in an orderly way.
    closedDuring = form.close();
    visibleDuring = form.isVisible();
  });
  driver.Plan("frmLoadVOKData", [&](QWidget*) {
    // The timer runs around this click alone: click() returns when the transfer is over, and no
    // later tick can try to close the window.
    ticker.start();
    form.Dialogs().frmLoadVOKData->btnStart->click();
    ticker.stop();
  });
  // The prompts of connecting are left out of the count; the checks below use positions relative
  // to it.
  const size_t before = FPrompts.Shown().size();

  // Returns after the dialog and the whole transfer are over, so everything up to the check of
  // ClosesWhenIdle looks at the state just after the write.
  Find<QPushButton>("btnSaveSourceTable")->click();

  EXPECT_TRUE(driver.Unexpected().empty());
  // If the second table was never seen under way, the remaining checks would not be about closing
  // during a transfer.
  ASSERT_TRUE(tried) << "closed during the transfer";
  EXPECT_FALSE(closedDuring);
  EXPECT_TRUE(visibleDuring) << "never hidden while the line is held";
  // Two prompts: the question about stopping and the report at the end of the transfer.
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  EXPECT_EQ(FPrompts.Shown()[before].caption, TForm1::kStopTransferCaption);
  // No is the default, so a hasty press of Enter lets the write go on and does not cut it short.
  EXPECT_EQ(FPrompts.Shown()[before].buttons, TMsgButtons::YesNoDefaultNo);
  if (yes) {
    // Stopped after the table under way: A and B written whole, the rest not begun.
    const std::string& told = FPrompts.Shown()[before + 1].text;
    EXPECT_TRUE(told.starts_with(kWriteStopped)) << told;
    // The question came while the table of controller B was being written. That one is finished,
    // so C and D are the first to be named as not written.
    EXPECT_NE(told.find("Not written: VOK C Source Table, VOK D Source Table"), std::string::npos)
        << told;
    EXPECT_TRUE(FState.SourceTableChanged) << "the changes are not all written";
  } else {
    EXPECT_EQ(FPrompts.Shown()[before + 1].text, kSourceTableSaved) << "the transfer went on";
    EXPECT_FALSE(FState.SourceTableChanged);
  }
  // After Yes the window remembers that it still has to close. It has not done so yet, because
  // events have not been run since the transfer ended.
  EXPECT_EQ(form.ClosesWhenIdle(), yes);
  // Once the transfer is over the window closes after Yes (asking about the changes left, here
  // not saved, to the router or to a file) and stays after No.
  if (yes) {
    // Queued before the loop below, since the delayed close asks its questions while the loop runs
    // the events.
    FPrompts.Answer(TMsgResult::No);  // "Save Changes?"
    FPrompts.Answer(TMsgResult::No);  // "Save to file?"
  }
  // After Yes the loop ends as soon as the window has closed. After No it runs the full five
  // seconds, which shows that no late close follows.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (form.isVisible() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(form.isVisible(), !yes);
  // The wish to close is used up once it has been carried out, and after No there was none.
  EXPECT_FALSE(form.ClosesWhenIdle());
  if (yes) {
    // Two more prompts than before, the ordinary questions about unsaved changes: 2 + 2 = 4.
    ASSERT_EQ(FPrompts.Shown().size(), before + 4);
    EXPECT_EQ(FPrompts.Shown()[before + 2].caption, "Save Changes?");
    EXPECT_EQ(FPrompts.Shown()[before + 3].caption, "Save to file?");
  } else {
    // The whole table was saved, so no flag is left and the window closes without a question.
    EXPECT_TRUE(form.close()) << "nothing left to ask";
  }
}

INSTANTIATE_TEST_SUITE_P(, CloseDuringTransferTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

}  // namespace
}  // namespace kel
