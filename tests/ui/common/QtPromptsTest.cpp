// The prompts shown as real Qt message boxes and file choosers, answered as they open.
#include "ui/common/QtPrompts.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <optional>
#include <utility>

#include "UiTestUtil.h"
#include "support/ModalDriver.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

// Message() blocks until its box closes, so the handler is queued with driver.Next() before each
// call and runs while the box is open. It copies what the box shows into locals, because the
// comparisons come after the box has closed. A failed ASSERT inside the handler leaves only the
// handler, not the test.
TEST(QtPrompts, MessageBoxShowsTheTypeAndMapsTheButtons) {
  struct Case {
    TMsgType type;
    TMsgButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: closed with Escape
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons shown;
    TMsgResult result;
  };
  using B = QMessageBox;
  // Rows with NoButton fix what closing without a choice means for each button set: a lone OK
  // still gives OK, YesNo gives No, and YesNoCancel gives Cancel rather than No.
  const Case cases[] = {
      {TMsgType::Plain, TMsgButtons::OK, B::Ok, B::NoIcon, B::Ok, TMsgResult::OK},
      {TMsgType::Information, TMsgButtons::OK, B::NoButton, B::Information, B::Ok, TMsgResult::OK},
      {TMsgType::Warning, TMsgButtons::YesNo, B::Yes, B::Warning, B::Yes | B::No, TMsgResult::Yes},
      {TMsgType::Warning, TMsgButtons::YesNo, B::NoButton, B::Warning, B::Yes | B::No,
       TMsgResult::No},
      {TMsgType::Confirmation, TMsgButtons::YesNoCancel, B::No, B::Question,
       B::Yes | B::No | B::Cancel, TMsgResult::No},
      {TMsgType::Confirmation, TMsgButtons::YesNoCancel, B::NoButton, B::Question,
       B::Yes | B::No | B::Cancel, TMsgResult::Cancel},
      {TMsgType::Error, TMsgButtons::OKCancel, B::Cancel, B::Critical, B::Ok | B::Cancel,
       TMsgResult::Cancel},
  };
  TQtPrompts prompts;
  TModalDriver driver;
  for (const auto& c : cases) {
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons shown;
    QString title, text;
    driver.Next([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      shown = box->standardButtons();
      title = box->windowTitle();
      text = box->text();
      // reject() closes the box with no button clicked, so the result has to come from the button
      // set alone.
      if (c.press == B::NoButton) {
        box->reject();
      } else {
        // button() returns null for a button the box lacks, so a row may press only a button
        // listed in its own shown set.
        box->button(c.press)->click();
      }
    });
    const TMsgResult result =
        prompts.Message(c.type, "No Response", "Router not connected.", c.buttons);
    EXPECT_TRUE(driver.Unexpected().empty());
    EXPECT_EQ(result, c.result) << static_cast<int>(c.type) << " " << static_cast<int>(c.press);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(title, "No Response");
    EXPECT_EQ(text, "Router not connected.");
  }
}

// A question whose Yes loses work preselects No: Return alone keeps the work.
TEST(QtPrompts, YesNoDefaultNoPreselectsNo) {
  TQtPrompts prompts;
  TModalDriver driver;
  // The plain YesNo pair is the control: it must preselect Yes, which shows that No comes from
  // YesNoDefaultNo and not from a general default.
  for (const auto& [buttons, preselected] :
       {std::pair{TMsgButtons::YesNo, QMessageBox::Yes},
        std::pair{TMsgButtons::YesNoDefaultNo, QMessageBox::No}}) {
    QMessageBox::StandardButton chosen = QMessageBox::NoButton;
    driver.Next([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      chosen = box->standardButton(box->defaultButton());
      // Clicking the default button stands for pressing Return, so the result must agree with the
      // preselected button.
      box->defaultButton()->click();
    });
    const TMsgResult result =
        prompts.Message(TMsgType::Confirmation, "Are you sure?", "Cancel?", buttons);
    EXPECT_EQ(chosen, preselected);
    EXPECT_EQ(result, preselected == QMessageBox::No ? TMsgResult::No : TMsgResult::Yes);
  }
  EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(QtPrompts, FiltersInQtForm) {
  // Qt separates patterns by spaces, so "Bitmaps|*.bmp;*.BMP" becomes "Bitmaps (*.bmp *.BMP)". A
  // label that already carries its patterns in parentheses does not get them twice, and two such
  // labels in a row stay two filters.
  const std::pair<const char*, QStringList> cases[] = {
      {"SCF Files (*.SCF)|*.SCF", {"SCF Files (*.SCF)"}},
      {"QRF Firmware Files|*.QRF", {"QRF Firmware Files (*.QRF)"}},
      {"Bitmaps|*.bmp;*.BMP|All files (*.*)|*.*", {"Bitmaps (*.bmp *.BMP)", "All files (*.*)"}},
      {"Label (*.a)|Label 2 (*.b;*.c)", {"Label (*.a)", "Label 2 (*.b *.c)"}},
      {"*.MCF", {"*.MCF"}},
      {"", {}}};
  for (const auto& [filter, want] : cases)
    EXPECT_EQ(TQtPrompts::NameFilters(filter), want) << filter;
  EXPECT_EQ(TQtPrompts::DefaultSuffix({"SCF Files (*.SCF)"}), "SCF");
  EXPECT_EQ(TQtPrompts::DefaultSuffix({"Bitmaps (*.bmp *.BMP)"}), "");
}

TEST(QtPrompts, SaveAddsTheExtensionAndAsksBeforeOverwriting) {
  TScratchDir dir;
  TQtPrompts prompts;
  TModalDriver driver;
  const auto typeAndAccept = [&](QWidget* modal, const QString& name) {
    auto* d = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(d, nullptr);
    // Typed into the name box: selectFile() leaves the box alone once it has the focus.
    auto* box = d->findChild<QLineEdit*>("fileNameEdit");
    // The object name belongs to Qt's own chooser widgets; a native platform chooser would have no
    // such child and would stop the handler here.
    ASSERT_NE(box, nullptr);
    box->setText(name);
    // QFileDialog makes accept() protected, while QDialog has it public. The cast gets past the
    // access check, and the virtual call still runs the chooser's own version.
    static_cast<QDialog*>(d)->accept();  // as the Save button does
  };
  driver.Next([&](QWidget* modal) { typeAndAccept(modal, "plan"); });
  const auto name =
      prompts.SaveFileName("Select new SCF file name", "SCF Files (*.SCF)|*.SCF", dir.Path());
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, dir.Path() + "/plan.SCF");

  // The file must exist before the second round, since it is what makes accepting the same name
  // raise the question.
  dir.Write("plan.SCF", {1});
  bool asked = false;
  bool chooserStillOpen = false;
  // Handlers are taken in the order queued: this one gets the chooser, the next one the question.
  // The question opens and is answered inside typeAndAccept(), so visibility is read after the No.
  // The chooser must then be rejected, or SaveFileName() would never return.
  driver.Next([&](QWidget* chooser) {
    typeAndAccept(chooser, "plan.SCF");
    chooserStillOpen = chooser->isVisible();
    static_cast<QDialog*>(chooser)->reject();
  });
  // The overwrite question is a box of its own, shown from within accept().
  driver.Next([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    asked = box != nullptr && box->text().contains("plan.SCF");
    if (box) box->reject();  // No
  });
  EXPECT_EQ(prompts.SaveFileName("Select new SCF file name", "SCF Files (*.SCF)|*.SCF", dir.Path()),
            std::nullopt);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(chooserStillOpen);
  // Nothing left pending means that both the chooser and the question appeared.
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace kel
