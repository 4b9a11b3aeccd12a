// The start-up choice of connection, driven on the offscreen platform.
#include "ui/shell/TfrmConnectChoices.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "UiTestUtil.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

// Scripts a modal connection dialog and checks the number Execute returns for what was done inside
// it. Each test queues a callback with Plan before it calls Execute, because Execute comes back
// only after the dialog has closed. The callback works on the open dialog, and the expectations on
// the result follow the call. The radio buttons rb1 to rb5 with Button1 give 1 to 5, while Button2
// and the window frame give 100.
TEST(ConnectChoices, EachChoiceAndExitGiveTheirResult) {
  TfrmConnectChoices dialog;
  struct Case {
    const char* checked;  // radio button to check, or nullptr
    const char* press;    // button to press, or nullptr to close by the window frame
    int result;
  };
  const Case cases[] = {{"rb1", "Button1", 1}, {"rb2", "Button1", 2}, {"rb3", "Button1", 3},
                        {"rb4", "Button1", 4}, {"rb5", "Button1", 5}, {"rb4", "Button2", 100},
                        {"rb2", nullptr, 100}};
  TModalDriver driver;
  // One dialog serves every round, so a result from an earlier round must not carry over: the
  // round with rb4 and Button2 has to give 100, although rb4 with Button1 gave 4 before.
  for (const auto& c : cases) {
    driver.Plan("frmConnectChoices", [&](QWidget*) {
      FindControl<QRadioButton>(dialog, c.checked)->setChecked(true);
      if (c.press) {
        FindControl<QPushButton>(dialog, c.press)->click();
      } else {
        dialog.close();
      }
    });
    EXPECT_EQ(dialog.Execute("COM1"), c.result) << c.checked << " " << (c.press ? c.press : "");
  }
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_TRUE(driver.Unexpected().empty());
  EXPECT_TRUE(dialog.rb3->isHidden());
}

TEST(ConnectChoices, OpensWithRb1NamingThePortAndChecked) {
  TfrmConnectChoices dialog;
  const std::pair<QString, QString> cases[] = {
      {"COM1", "Connect to a router on serial port COM1."},
      {"/dev/ttyUSB0", "Connect to a router on serial port /dev/ttyUSB0."}};
  TModalDriver driver;
  for (const auto& [port, caption] : cases) {
    QString shown;
    bool rb1Checked = false;
    driver.Plan("frmConnectChoices", [&](QWidget*) {
      // Copied out while the dialog is open, because the callback changes the checked button
      // before Execute returns.
      shown = dialog.rb1->text();
      rb1Checked = dialog.rb1->isChecked();
      dialog.rb5->setChecked(true);  // left checked for the next opening
      dialog.Button2->click();
    });
    dialog.Execute(port);
    EXPECT_EQ(shown, caption);
    // In the second round this holds only if opening checks rb1 again, since the first round ended
    // with rb5 checked.
    EXPECT_TRUE(rb1Checked) << port.toStdString();
  }
  EXPECT_EQ(dialog.windowTitle(), "Select Connection Method");
  EXPECT_TRUE(dialog.Button1->isDefault());
}

TEST(ConnectChoices, OkWithNothingCheckedKeepsTheDialogOpen) {
  TfrmConnectChoices dialog;
  bool stillOpen = false;
  TModalDriver driver;
  driver.Plan("frmConnectChoices", [&](QWidget*) {
    for (auto* rb : {dialog.rb1, dialog.rb2, dialog.rb3, dialog.rb4, dialog.rb5}) {
      // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
      // lifted while clearing and restored for the later check of rb2.
      rb->setAutoExclusive(false);
      rb->setChecked(false);
      rb->setAutoExclusive(true);
    }
    dialog.Button1->click();
    stillOpen = dialog.isVisible();
    dialog.rb2->setChecked(true);
    // The refused OK leaves the callback running in the same dialog; this second press, with rb2
    // checked, closes it and yields 2.
    dialog.Button1->click();
  });
  EXPECT_EQ(dialog.Execute("COM1"), 2);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace kel
