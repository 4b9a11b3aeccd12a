// The red warning before controller firmware: its texts, and that only "Proceed Anyway" goes on.
#include "ui/transfers/TfrmFirmwareWarning.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "UiTestUtil.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

// sendEvent delivers before it returns, so the dialog has handled the key by then and the event
// can live on the stack. The key goes straight to the given widget, whichever control has the
// focus.
void Press(QWidget& widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
}

TEST(FirmwareWarning, ShowsTheWarningsAndTheSupportLine) {
  TfrmFirmwareWarning warning;
  EXPECT_EQ(warning.windowTitle(), "Warning!");
  EXPECT_EQ(warning.Label1->text(),
            "Warning! Downloading firmware could damage your KEL components and require them to "
            "be sent to KEL for repair.");
  EXPECT_TRUE(warning.Label2->text().contains("technical support"));
  EXPECT_EQ(warning.Label3->text(), "Keep power connected to computer and router.");
  EXPECT_EQ(warning.Label4->text(), "Disconnect all inputs from the router");
  EXPECT_EQ(warning.Button1->text(), "Proceed Anyway");
  EXPECT_EQ(warning.Cancel->text(), "Cancel");
  EXPECT_EQ(warning.palette().color(QPalette::Window).red(), 0xC8);
  TModalDriver driver;
  // The plan must be in place before exec, which blocks until the dialog closes; the click on
  // Cancel inside it is what lets exec return.
  driver.Plan("frmFirmwareWarning", [&](QWidget* d) {
    SaveScreenshot(d);
    warning.Cancel->click();
  });
  warning.exec();
  EXPECT_TRUE(driver.Unexpected().empty());
}

// Each way out of the dialog is judged by what exec returns, the value a caller has to go by
// before it sends firmware.
TEST(FirmwareWarning, OnlyProceedAnywayGoesOn) {
  struct Case {
    const char* what;
    std::function<void(TfrmFirmwareWarning&)> act;
    int result;
  };
  const Case cases[] = {
      {"Proceed Anyway", [](TfrmFirmwareWarning& w) { w.Button1->click(); }, QDialog::Accepted},
      {"Cancel", [](TfrmFirmwareWarning& w) { w.Cancel->click(); }, QDialog::Rejected},
      {"Escape", [](TfrmFirmwareWarning& w) { Press(w, Qt::Key_Escape); }, QDialog::Rejected},
      // Return alone takes the default button, which must not send firmware.
      {"Return", [](TfrmFirmwareWarning& w) { Press(w, Qt::Key_Return); }, QDialog::Rejected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog and driver for each case keep one case's result or leftover plan from reaching
    // the next.
    TfrmFirmwareWarning warning;
    TModalDriver driver;
    // Capturing by reference is sound here because the action runs inside exec, while the case and
    // the dialog are still alive.
    driver.Plan("frmFirmwareWarning", [&](QWidget*) { c.act(warning); });
    EXPECT_EQ(warning.exec(), c.result);
    EXPECT_TRUE(driver.Unexpected().empty());
  }
}

}  // namespace
}  // namespace kel
