// The precautions before a controller transfer: OK confirms, Cancel and closing do not.
#include "ui/transfers/TfrmFlashWarning.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "UiTestUtil.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

TEST(FlashWarning, OkConfirmsCancelAndEscapeDoNot) {
  TfrmFlashWarning warning;
  EXPECT_EQ(warning.windowTitle(), "Please Read Before Proceeding!");
  EXPECT_EQ(warning.Label1->text(), "Warning! Before downloading be sure to:");
  EXPECT_EQ(warning.Label2->text(), "Keep power connected to computer and router.");
  EXPECT_EQ(warning.Label3->text(), "Disconnect all inputs from the router");
  EXPECT_EQ(warning.palette().color(QPalette::Window), QColor(255, 255, 160));

  // Same order as `confirmed` below. reject() is what QDialog calls for Escape.
  const std::function<void()> answers[] = {
      [&] { warning.Button1->click(); },
      [&] { warning.Cancel->click(); },
      [&] { warning.reject(); },
  };
  const bool confirmed[] = {true, false, false};
  // The same form serves all three answers, OK first, so the two refusals also prove that an
  // earlier confirmation is not remembered.
  for (int i = 0; i < 3; ++i) {
    TModalDriver driver;
    driver.Plan("frmFlashWarning", [&](QWidget* w) {
      if (i == 0) SaveScreenshot(w);
      answers[i]();
    });
    // Confirmed() opens the form and waits for the answer, so the plan has to be in place before
    // this call.
    EXPECT_EQ(warning.Confirmed(), confirmed[i]) << i;
    EXPECT_TRUE(driver.Unexpected().empty()) << i;
  }
}

}  // namespace
}  // namespace kel
