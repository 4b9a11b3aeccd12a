// Every control a user can reach or press, in the main window and in every dialog it owns, tells
// a screen reader what it is: its accessible name (a button's text, a label's buddy, or a name
// set for it) is not empty.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "MainWindowFixture.h"

namespace kel {
namespace {

bool Interactive(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// A control's own parts (a spin box's line edit, a list's viewport and header, a scroll bar) are
// named through their control.
bool PartOfAControl(const QWidget* w) {
  if (qobject_cast<const QAbstractSlider*>(w)) return true;
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (Interactive(p)) return true;
  return false;
}

QString AccessibleName(QWidget* w) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// "frmXxx/btnYyy (QPushButton)" for every reachable control without a name.
QStringList UnnamedControls(QWidget& window) {
  QStringList unnamed;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window || !Interactive(w) || PartOfAControl(w)) continue;
    if (AccessibleName(w).isEmpty())
      unnamed << window.objectName() + "/" + w->objectName() + " (" + w->metaObject()->className() +
                     ")";
  }
  return unnamed;
}

class AccessibilityTest : public MainWindowTest {
 protected:
  // The main window and each window it owns (every dialog, the status log, help and About).
  std::vector<QWidget*> Windows() {
    std::vector<QWidget*> windows{FForm.get()};
    for (QWidget* w : FForm->findChildren<QWidget*>())
      if (w->isWindow() && !(w->windowType() == Qt::Popup))
        windows.push_back(w);  // not a list's drop-down
    return windows;
  }
};

TEST_F(AccessibilityTest, EveryReachableControlHasAnAccessibleName) {
  CreateForm();
  QStringList unnamed;
  for (QWidget* window : Windows()) unnamed << UnnamedControls(*window);
  EXPECT_EQ(unnamed, QStringList{});
  EXPECT_GT(Windows().size(), 40u);  // the walk reached the dialogs
}

// "frmXxx: btnB after btnA" for each control the Tab key reaches from one that stands lower and
// not to its left: Tab goes through a window as it is read, down the columns.
QStringList TabOrderBackSteps(QWidget& window) {
  constexpr int kRowTolerance = 8;  // controls side by side differ by a few pixels in height
  QStringList steps;
  QWidget* previous = nullptr;
  QPoint previousAt;
  for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
    if (w->window() != &window || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible()) continue;
    const QPoint at = w->mapTo(&window, QPoint(0, 0));
    if (previous && at.y() + kRowTolerance < previousAt.y() && at.x() <= previousAt.x())
      steps << window.objectName() + ": " + w->objectName() + " after " + previous->objectName();
    previous = w;
    previousAt = at;
  }
  return steps;
}

TEST_F(AccessibilityTest, TabGoesThroughEveryWindowInReadingOrder) {
  CreateForm();
  QStringList steps;
  for (QWidget* window : Windows()) {
    window->show();  // laid out as the user sees it
    steps << TabOrderBackSteps(*window);
    if (window != FForm.get()) window->hide();
  }
  EXPECT_EQ(steps, QStringList{});
}

// The main window's controls also say what they do.
TEST_F(AccessibilityTest, EveryControlOfTheMainWindowDescribesItself) {
  CreateForm();
  QStringList undescribed;
  for (QWidget* w : FForm->findChildren<QWidget*>()) {
    if (w->window() != FForm.get() || !Interactive(w) || PartOfAControl(w)) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (!face || face->text(QAccessible::Description).trimmed().isEmpty())
      undescribed << w->objectName();
  }
  EXPECT_EQ(undescribed, QStringList{});
}

// The check itself: a control whose name is taken away is reported.
TEST_F(AccessibilityTest, AControlWithoutANameIsReported) {
  CreateForm();
  auto* button = Find<QAbstractButton>("btnSaveSourceTable");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(UnnamedControls(*FForm).isEmpty());
  const QString text = button->text();
  button->setText("");
  EXPECT_EQ(UnnamedControls(*FForm), QStringList{"Form1/btnSaveSourceTable (QPushButton)"});
  button->setText(text);
}

}  // namespace
}  // namespace kel
