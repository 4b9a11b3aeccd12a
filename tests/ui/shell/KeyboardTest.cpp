// The main window with the keyboard alone: every key goes to the widget that has the focus, as
// a real keyboard's would (shortcuts and mnemonics included). Connect to the simulator, choose
// pages, edit an input, save it to the router, open the manual and About.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "base/ProgramVersion.h"
#include "flows/SystemTransfers.h"
#include "router/RouterImage.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TForm2.h"
#include "ui/shell/TfrmAbout.h"
#include "ui/shell/TfrmManual.h"

namespace kel {
namespace {

using R = TMsgResult;

// A key pressed and released as the window system delivers it: to the window that is active (or
// `window` when none is), where the shortcuts and mnemonics see it before the control that has
// the focus.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* window = nullptr) {
  QWidget* target = QApplication::activePopupWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) target = window;
  ASSERT_NE(target, nullptr) << "no window is active";
  ASSERT_NE(target->windowHandle(), nullptr) << target->objectName().toStdString();
  QTest::keyClick(target->windowHandle(), static_cast<Qt::Key>(key), modifiers);
}

// Tab until `control` has the focus; false when a whole round of the dialog never reaches it.
bool TabTo(QWidget* control) {
  for (int i = 0; i < 40 && QApplication::focusWidget() != control; ++i) Press(Qt::Key_Tab);
  return QApplication::focusWidget() == control;
}

// The desktop gives the focus back to the main window once a dialog over it has closed (the
// offscreen platform does not).
void BackTo(QWidget& window) {
  window.activateWindow();
  QApplication::setActiveWindow(&window);
}

class KeyboardTest : public MainWindowTest {
 protected:
  TForm1& Connect() {
    StartSimulator({});
    TForm1& form = CreateForm();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    // The connection dialog: the first choice is checked, Return takes it (OK is the default).
    FDriver.Plan("frmConnectChoices", [](QWidget* d) { Press(Qt::Key_Return, {}, d); });
    form.tmrStartupTimer();
    EXPECT_TRUE(form.Connected());
    BackTo(form);
    return form;
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }
  QString FocusName() const { return Focus() ? Focus()->objectName() : QString("(none)"); }

  TModalDriver FDriver;
};

TEST_F(KeyboardTest, ConnectEditAnInputSaveItAndOpenTheManual) {
  TForm1& form = Connect();
  auto* inputs = Find<QTreeWidget>("lvInputs");

  // Ctrl+2: the sources page, with the focus in its list.
  Press(Qt::Key_2, Qt::ControlModifier, &form);
  EXPECT_EQ(CurrentPage(), Page("tabInputs"));
  ASSERT_EQ(Focus(), inputs) << FocusName().toStdString();
  Press(Qt::Key_Home);
  Press(Qt::Key_Down);
  ASSERT_EQ(inputs->currentItem(), inputs->topLevelItem(1));

  // While a transfer or a read holds the line, Return opens nothing, as a double-click does not.
  {
    const TOperation busy(form.Session().Operations);
    Press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(FDriver.Unexpected().empty());  // no input dialog came up
    EXPECT_FALSE(FState.SourceTableChanged);
  }

  // Return opens the input; its name box is reached by Tab, typed over, and Return saves.
  FDriver.Plan("Form2", [](QWidget* d) {
    auto* name = static_cast<TForm2*>(d)->edtName;
    ASSERT_TRUE(TabTo(name));
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, "TUNER");
    Press(Qt::Key_Return);
  });
  Press(Qt::Key_Return);
  BackTo(form);
  EXPECT_EQ(FDriver.Pending(), 0u);
  EXPECT_EQ(inputs->topLevelItem(1)->text(2), "TUNER");
  ASSERT_TRUE(FState.SourceTableChanged);

  // Alt+S: "Save Master Source Table to Router"; in the upload dialog Start has the focus.
  FDriver.Plan("frmLoadVOKData", [](QWidget* d) {
    ASSERT_EQ(QApplication::focusWidget(), d->findChild<QWidget*>("btnStart"));
    Press(Qt::Key_Space);
  });
  FPrompts.Answer(R::No);  // "Update controllers?"
  Press(Qt::Key_S, Qt::AltModifier, &form);
  // A mnemonic presses its button as a click does, a moment later.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !FState.SourceTableChanged; }, 10000));
  BackTo(form);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FDriver.Pending(), 0u);
  EXPECT_FALSE(FState.SourceTableChanged);
  bool saved = false;
  for (const auto& shown : FPrompts.Shown()) saved = saved || shown.text == kSourceTableSaved;
  EXPECT_TRUE(saved);
  const auto held = Sim().Router().ReadMemory(kVOKTableAddress[0], kVOKTableSize);
  EXPECT_TRUE(std::equal(held.begin(), held.end(), form.Image().VOKTable[0].begin()));

  // F1: the manual at its contents, with the focus in it.
  Press(Qt::Key_F1, {}, &form);
  TfrmManual* manual = form.Dialogs().frmManual;
  ASSERT_TRUE(manual->isVisible());
  EXPECT_EQ(manual->Page(), "index.html");
  EXPECT_EQ(manual->tbManual->documentTitle(), "KEL Config User Manual");
  EXPECT_EQ(Focus(), manual->tbManual);
  SaveScreenshot(manual, "TfrmManual.png");
  // Escape closes it again.
  Press(Qt::Key_Escape, {}, manual);
  EXPECT_FALSE(manual->isVisible());
}

// Ctrl+1..4 choose the pages, Ctrl+Tab and Ctrl+Shift+Tab step through them round the end, and
// Tab reaches the page icons, which Space and Return press.
TEST_F(KeyboardTest, EveryPageIsReachedByKeys) {
  TForm1& form = CreateForm();
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  const char* pages[] = {"tabRouter", "tabInputs", "tabControllers", "tabModules"};
  for (int i = 0; i < 4; ++i) {
    Press(Qt::Key_1 + i, Qt::ControlModifier, &form);
    EXPECT_EQ(CurrentPage(), Page(pages[i])) << i;
    ASSERT_NE(Focus(), nullptr);
    EXPECT_TRUE(Page(pages[i])->isAncestorOf(Focus())) << i << FocusName().toStdString();
  }
  const struct {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Want;
  } steps[] = {
      {Qt::Key_Tab, Qt::ControlModifier, "tabRouter"},  // from the last page round to the first
      {Qt::Key_Tab, Qt::ControlModifier, "tabInputs"},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "tabRouter"},
      {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "tabModules"},
  };
  for (const auto& step : steps) {
    Press(step.Key, step.Modifiers, &form);
    EXPECT_EQ(CurrentPage(), Page(step.Want)) << step.Want;
  }

  // The icons are in the tab order, each named for a screen reader.
  const struct {
    const char* Panel;
    int Key;
    const char* Want;
  } icons[] = {
      {"pnlControllers", Qt::Key_Space, "tabControllers"},
      {"pnlRouter", Qt::Key_Return, "tabRouter"},
      {"pnlInputs", Qt::Key_Enter, "tabInputs"},
  };
  for (const auto& icon : icons) {
    QWidget* panel = Find(icon.Panel);
    ASSERT_TRUE(TabTo(panel)) << icon.Panel;
    if (icon.Key == Qt::Key_Space) SaveScreenshot(&form, "TForm1-icon-focus.png");
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name).isEmpty());
    Press(icon.Key);
    EXPECT_EQ(CurrentPage(), Page(icon.Want)) << icon.Panel;
  }
}

// Alt+H opens the Help menu; the arrow keys and Return choose from it.
TEST_F(KeyboardTest, TheHelpMenuOpensWithAltHAndItsEntriesByKeys) {
  TForm1& form = CreateForm();
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  FState.ProgramFolder = "/opt/kel/data";

  // Status Log is the second entry, About the last.
  const struct {
    int Downs;
    const char* Opens;
  } entries[] = {{3, "frmAbout"}, {2, "frmStatusMessageLog"}};
  for (const auto& entry : entries) {
    BackTo(form);  // from the window the last entry opened
    QStringList menu;
    // The menu runs a loop of its own: its keys come from a timer once it is open.
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!popup) return;
      chooser.stop();
      for (QAction* action : popup->actions())
        if (!action->isSeparator()) menu << action->text();
      for (int i = 0; i < entry.Downs; ++i) Press(Qt::Key_Down);
      Press(Qt::Key_Return);
    });
    chooser.start();
    if (QString(entry.Opens) == "frmAbout") {
      FDriver.Plan("frmAbout", [this, &form](QWidget* d) {
        SaveScreenshot(d, "TfrmAbout.png");
        const QString folders = form.Dialogs().frmAbout->lblFolders->text();
        for (const std::string& folder : {FState.ProgramFolder, FState.Folders.Config(),
                                          FState.Folders.Data(), FState.Folders.Cache()})
          EXPECT_TRUE(folders.contains(QString::fromStdString(folder))) << folder;
        EXPECT_TRUE(form.Dialogs().frmAbout->lblVersion->text().contains(ProgramVersion()));
        Press(Qt::Key_Escape, {}, d);
      });
    }
    // A mnemonic presses its button as a click does: the menu opens on the press, the click
    // comes a moment after it has closed.
    bool clicked = false;
    auto* help = Find<QPushButton>("btnHelp");
    const auto connection = QObject::connect(help, &QPushButton::clicked, [&] { clicked = true; });
    Press(Qt::Key_H, Qt::AltModifier, &form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked && FDriver.Pending() == 0; }, 5000));
    QObject::disconnect(connection);
    EXPECT_EQ(menu, (QStringList{"User &Manual", "Status &Log", "&About KEL Config"}));
    if (QString(entry.Opens) == "frmStatusMessageLog") {
      EXPECT_TRUE(Find(entry.Opens)->isVisible());
    } else {
      EXPECT_EQ(FDriver.Pending(), 0u);
      EXPECT_TRUE(FDriver.Unexpected().empty());
      EXPECT_FALSE(Find(entry.Opens)->isVisible());
    }
  }
}

}  // namespace
}  // namespace kel
