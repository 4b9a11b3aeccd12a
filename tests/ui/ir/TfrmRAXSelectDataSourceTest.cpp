// The first opening's question: each choice gives its number, the defaults are preselected every
// time, and closing the dialog otherwise gives no choice.
#include "ui/ir/TfrmRAXSelectDataSource.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "UiTestUtil.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

// Takes one dialog object through four choices and then a rejection, checking the number Execute
// returns. Reusing the object matters: the rounds that pick the file and the module leave another
// button checked, and the next showing has to put the default back.
TEST(TfrmRAXSelectDataSource, EachChoiceGivesItsNumber) {
  TfrmRAXSelectDataSource dialog;
  EXPECT_EQ(dialog.windowTitle(), "Select Initial Data Source");
  EXPECT_EQ(dialog.Label1->text(),
            "What data would you like to have initially loaded in the RAX-232 configuration "
            "screens? ");
  EXPECT_EQ(dialog.rbModule->text(),
            "Load configuration data from the RAX-232 module (This will take a long time)");
  // A null choice means the handler touches no radio button, so the first round checks what the
  // preselection alone returns.
  const struct {
    QRadioButton* choice;
    int result;
  } cases[] = {{nullptr, TfrmRAXSelectDataSource::kDefaults},
               {dialog.rbFile, TfrmRAXSelectDataSource::kFile},
               {dialog.rbModule, TfrmRAXSelectDataSource::kModule},
               {dialog.rbDefaults, TfrmRAXSelectDataSource::kDefaults}};
  for (const auto& c : cases) {
    TModalDriver driver;
    driver.Plan("frmRAXSelectDataSource", [&](QWidget*) {
      EXPECT_TRUE(dialog.rbDefaults->isChecked());  // preselected at every showing
      if (c.choice) c.choice->setChecked(true);
      if (c.choice == dialog.rbModule) SaveScreenshot(&dialog);
      dialog.Button1->click();
    });
    EXPECT_EQ(dialog.Execute(), c.result);
    EXPECT_TRUE(driver.Unexpected().empty());
  }
  TModalDriver driver;
  // The default is preselected here as well, yet the result is 0, so a caller must take 0 as no
  // choice made.
  driver.Plan("frmRAXSelectDataSource", [&](QWidget*) { dialog.reject(); });
  EXPECT_EQ(dialog.Execute(), 0);
}

}  // namespace
}  // namespace kel
