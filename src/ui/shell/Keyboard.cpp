// The main window by keyboard and for screen readers: the page icons take the focus (Tab) and
// are pressed with Space or Return, Ctrl+1..5 press them from anywhere, Ctrl+Tab and
// Ctrl+Shift+Tab step through the pages, Return opens the selected input or controller, the
// main buttons have mnemonics (Alt+letter) and every control says what it is.
#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>

#include "base/TrNoop.h"
#include "ui/common/Mnemonics.h"
#include "ui/shell/kser.h"

namespace kel {

namespace {

// The Exit icon's tag, the same 6 that CreateControls gives imgExit. It has no page, so
// ActivatePageIcon closes the window for it and ChoosePageByKey sets no focus afterwards.
constexpr int kExitTag = 6;

// The dashed frame over a page icon that has the focus (its pictures cover the panel, which
// draws no focus of its own).
class TFocusMark : public QWidget {
 public:
  // The mark lies over the pictures, so it must let the mouse through to them, and a focus of its
  // own would add a second Tab stop to the icon. It stays hidden until TPageIconKeys sees the
  // panel gain the focus.
  explicit TFocusMark(QWidget* panel) : QWidget(panel) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::DashLine);
    painter.setPen(pen);
    // The pen is 2 wide and straddles the outline, so the inset keeps the whole stroke inside the
    // widget: on a 105 x 76 panel the rectangle starts at 2,2 and measures 101 x 72.
    painter.drawRect(rect().adjusted(2, 2, -2, -2));
  }
};

// A page icon's keys and focus: Space, Return and Enter press it.
class TPageIconKeys : public QObject {
 public:
  // Parented to the panel, which deletes it together with the mark. The events arrive only if the
  // panel can take the focus, which CreateKeyboard sees to with setFocusPolicy.
  TPageIconKeys(QWidget* panel, std::function<void()> press)
      : QObject(panel), FPanel(panel), FMark(new TFocusMark(panel)), FPress(std::move(press)) {
    panel->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FPanel) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        FMark->setGeometry(FPanel->rect());
        FMark->raise();
        FMark->show();
        break;
      case QEvent::FocusOut:
        FMark->hide();
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
          FPress();
          // Stops the key here, so that neither the panel nor a parent widget handles it again.
          // The focus events above return false, as the panel still needs them.
          return true;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* FPanel;
  TFocusMark* FMark;
  std::function<void()> FPress;
};

// Return or Enter on a list's current row: as a double-click on it.
class TReturnOpensRow : public QObject {
 public:
  TReturnOpensRow(QTreeWidget* list, std::function<void()> open)
      : QObject(list), FList(list), FOpen(std::move(open)) {
    list->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FList || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Other keys go on to the list, so the arrows still work. The test is for a current row, not a
    // selected one; lvInputsDblClick checks the selection itself.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !FList->currentItem()) return false;
    FOpen();
    return true;
  }

 private:
  QTreeWidget* FList;
  std::function<void()> FOpen;
};

// The first control of `page` the Tab key would reach.
QWidget* FirstControl(QWidget* page) {
  // Qt's focus chain is a ring through the whole window, so the walk skips widgets outside the
  // page and ends when it is back at the page.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w)) continue;
    // isVisibleTo asks whether the control would show if the page did, which leaves out controls
    // hidden on their own, as btnReconnect is at first.
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled()) return w;
  }
  return nullptr;
}

}  // namespace

// Needs the panels, lists and buttons that CreateControls makes, the bay buttons included, so it
// must run after it.
void TForm1::CreateKeyboard() {
  const struct {
    QWidget* Panel;
    int Tag;
    QString Name;
    QString Description;
  } icons[] = {
      {pnlRouter, 2, tr("Router"),
       tr("The router's version and serial number, and the advanced options (Ctrl+1)")},
      {pnlInputs, 3, tr("Sources"),
       tr("The master source table: the inputs the controllers offer (Ctrl+2)")},
      {pnlControllers, 4, tr("Controllers"),
       tr("The controllers, their names and settings (Ctrl+3)")},
      {pnlUpgrade, 5, tr("Expansion Modules"),
       tr("The modules in the router's expansion bays (Ctrl+4)")},
      {pnlExit, kExitTag, tr("Exit"),
       tr("Closes KEL Config, asking first about changes not yet saved (Ctrl+5)")},
  };
  for (const auto& icon : icons) {
    icon.Panel->setFocusPolicy(Qt::StrongFocus);
    icon.Panel->setAccessibleName(icon.Name);
    icon.Panel->setAccessibleDescription(icon.Description);
    // Copied because the handlers outlive this function, and with it the table that `icon` refers
    // to.
    const int tag = icon.Tag;
    new TPageIconKeys(icon.Panel, [this, tag] { Guarded([this, tag] { ActivatePageIcon(tag); }); });
    // The digit follows from the tag: tag 2 gives Key_1 and tag 6 gives Key_5, which must match
    // the Ctrl+n in the descriptions. Unlike a key pressed on the icon itself, the shortcut goes
    // on to focus the page's first control.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + tag - 2)), this);
    connect(shortcut, &QShortcut::activated, this,
            [this, tag] { Guarded([this, tag] { ChoosePageByKey(tag); }); });
  }
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(next, &QShortcut::activated, this, [this] { StepPage(1); });
  auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
  connect(previous, &QShortcut::activated, this, [this] { StepPage(-1); });

  // As a double-click: refused while a transfer or a read is under way, which an edit would race.
  new TReturnOpensRow(lvInputs, [this] {
    if (!Busy()) Guarded([this] { lvInputsDblClick(); });
  });
  new TReturnOpensRow(lvControllers, [this] {
    if (!Busy()) Guarded([this] { lvControllersDblClick(); });
  });
  lvInputs->setAccessibleName(tr("Master Source Table"));
  lvInputs->setAccessibleDescription(
      tr("The inputs in the order the controllers list them; Return modifies the selected input"));
  lvControllers->setAccessibleName(tr("Available Controllers"));
  lvControllers->setAccessibleDescription(
      tr("The controllers of the system; Return modifies the selected controller"));

  // A letter may recur on different pages, as A does for the Advanced buttons, since Qt ignores
  // the mnemonics of hidden buttons. Within a page it should be unique, and H is taken by the Help
  // button in the banner.
  const std::pair<QAbstractButton*, QChar> mnemonics[] = {
      {btnReconnect, 'R'},   {Button8, 'L'},
      {btnSendRouter, 'C'},  {btnAdvanced, 'A'},
      {btnSites, 't'},       {Button2, 'M'},
      {btnMoveUp, 'U'},      {btnMoveDown, 'D'},
      {cbShowInactive, 'I'}, {btnSaveSourceTable, 'S'},
      {Button1, 'A'},        {Button9, 'M'},
      {Button5, 'o'},        {btnUpdateControllers, 'S'},
      {Button10, 'A'},       {Button17, 'A'},
  };
  for (const auto& [button, letter] : mnemonics) SetMnemonic(*button, letter);
  // The bays share one page and one letter. For a shared mnemonic Qt moves the focus from one
  // enabled button to the next instead of pressing it.
  for (QPushButton* button : btnBayConfigure) SetMnemonic(*button, 'C');

  // What each control does, for a screen reader (the lists and icons have theirs above).
  const std::pair<QWidget*, QString> descriptions[] = {
      {btnReconnect,
       tr("Opens the port again and reads the router, keeping the edits not yet written")},
      {Button8, tr("Loads the settings of an SCF file into this application")},
      {btnSendRouter, tr("Writes all changes to the router")},
      {cbRoutePages, tr("Pages from this router go on to other routers")},
      {cbReceivePages, tr("Pages from other routers reach this one")},
      {btnAdvanced,
       tr("Restore defaults, SCF files, firmware, backups and the other advanced options")},
      {btnSites, tr("The homes you look after: each one's backups and history")},
      {Button2, tr("Opens the selected input: its name, trim and whether it is active")},
      {btnMoveUp, tr("Moves the selected input one place up")},
      {btnMoveDown, tr("Moves the selected input one place down")},
      {cbShowInactive, tr("Lists the inactive inputs too")},
      {btnSaveSourceTable,
       tr("Writes the master source table to the router, after a backup of what it holds")},
      {Button1,
       tr("Restore defaults, SCF files, firmware, backups and the other advanced options")},
      {Button9, tr("Opens the selected controller's settings")},
      {Button5, tr("Sets which controllers can act as monitor inputs")},
      {btnUpdateControllers,
       tr("Sends the changed controller settings to the connected controllers")},
      {Button10,
       tr("Restore defaults, SCF files, firmware, backups and the other advanced options")},
      {Button17,
       tr("Restore defaults, SCF files, firmware, backups and the other advanced options")},
  };
  for (const auto& [control, description] : descriptions)
    control->setAccessibleDescription(description);
  for (size_t bay = 0; bay < btnBayConfigure.size(); ++bay)
    btnBayConfigure[bay]->setAccessibleDescription(
        QString(tr("The settings of the module in expansion bay %1")).arg(QChar('A' + int(bay))));
}

void TForm1::ActivatePageIcon(int tag) {
  if (tag == kExitTag) {
    close();  // with the usual questions about changes not yet saved
    return;
  }
  QLabel* const pictures[] = {imgRouter, imgInputs, imgControllers, imgUpgrade};
  // Tags 2 to 5 index the pictures from 0, so 4 picks imgControllers; a tag outside that range
  // does nothing.
  if (tag >= 2 && tag <= 5) MenuClick(pictures[tag - 2]);
}

// The icon is activated first, so that currentWidget() is the page showing afterwards. A page
// without a usable control gets no focus from here.
void TForm1::ChoosePageByKey(int tag) {
  ActivatePageIcon(tag);
  if (tag == kExitTag) return;
  if (QWidget* first = FirstControl(PageControl1->currentWidget()))
    first->setFocus(Qt::ShortcutFocusReason);
}

void TForm1::StepPage(int step) {
  constexpr int kPages = 4;
  // With no page chosen, `at` starts just outside the range so that a step lands on an end:
  // forward gives (-1 + 1 + 4) % 4 = 0, tag 2; back gives (4 - 1 + 4) % 4 = 3, tag 5. Adding
  // kPages keeps the sum from going negative, as % would keep the sign.
  const int at = FMenuTag >= 2 && FMenuTag <= 5 ? FMenuTag - 2 : (step > 0 ? -1 : kPages);
  Guarded([this, at, step] { ChoosePageByKey(2 + (at + step + kPages) % kPages); });
}

}  // namespace kel
