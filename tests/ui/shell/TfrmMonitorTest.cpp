// Which main controllers may be monitored.
#include "ui/shell/TfrmMonitor.h"

#include <QListWidget>
#include <QPushButton>

#include "ShellDialogFixture.h"

namespace kel {
namespace {

// Checks that the monitoring dialog lists the main controllers with their present permission and
// writes the marks back only on OK. Each test plans its clicks with Act, then calls Execute on the
// model's controllers and compares AllowMonitor and the change flags. Form is the same dialog
// object each time, so a second run in one test also shows whether marks are read afresh.
class MonitorTest : public ShellDialogTest {
 protected:
  TfrmMonitor& Form() { return *FDialogs.frmMonitor; }
};

TEST_F(MonitorTest, ListsTheMainControllersAndStoresTheirPermissionOnOK) {
  Controller(TVOKID::VOKB).AllowMonitor = true;
  Controller(TVOKID::VOKC).Name = "KITCHEN";
  Act("frmMonitor", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Monitoring");
    QStringList names;
    QList<Qt::CheckState> marks;
    for (int i = 0; i < Form().lbControllers->count(); ++i) {
      names << Form().lbControllers->item(i)->text();
      marks << Form().lbControllers->item(i)->checkState();
    }
    EXPECT_EQ(names, (QStringList{"VOK A", "VOK B", "KITCHEN", "VOK D"}));
    EXPECT_EQ(marks,
              (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Unchecked}));
    SaveScreenshot(&dialog, "TfrmMonitor.png");
    // One mark is cleared and another set, so OK is seen to store both directions.
    Form().lbControllers->item(1)->setCheckState(Qt::Unchecked);
    Form().lbControllers->item(3)->setCheckState(Qt::Checked);
    Form().Button1->click();
  });
  EXPECT_EQ(Form().Execute(FModel.FControllers), QDialog::Accepted);
  EXPECT_FALSE(Controller(TVOKID::VOKB).AllowMonitor);
  EXPECT_TRUE(Controller(TVOKID::VOKD).AllowMonitor);
  EXPECT_FALSE(Controller(TVOKID::VOKDE).AllowMonitor) << "sub-zones are not listed";
  EXPECT_TRUE(BothFlags());
}

TEST_F(MonitorTest, CancelAndAnUntouchedOKChangeNothing) {
  Act("frmMonitor", [&](QDialog&) {
    Form().lbControllers->item(0)->setCheckState(Qt::Checked);
    Form().Button2->click();
  });
  EXPECT_EQ(Form().Execute(FModel.FControllers), QDialog::Rejected);
  EXPECT_FALSE(Controller(TVOKID::VOKA).AllowMonitor);
  // Had the mark from the cancelled run stayed, this OK would store it and raise the flags.
  Act("frmMonitor", [&](QDialog&) { Form().Button1->click(); });
  EXPECT_EQ(Form().Execute(FModel.FControllers), QDialog::Accepted);
  EXPECT_FALSE(Flags());
}

}  // namespace
}  // namespace kel
