// The icon error list: the folder and each error line, "Continue" closing it with 1.
#include "ui/ir/TfrmIconErrors.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "UiTestUtil.h"
#include "support/ModalDriver.h"

namespace kel {
namespace {

// Runs one dialog object through two modal showings. Each handler is planned before Execute,
// because Execute returns only after the handler has clicked Button1, and that click gives the
// result 1. What the first showing left in the widgets is still there when the second begins.
TEST(TfrmIconErrors, ShowsTheFolderAndEveryLineAndContinues) {
  TfrmIconErrors dialog;
  const std::vector<std::string> errors = {
      "The file \"/opt/kel/Icons/TALL.BMP\" contains a bitmap which is 20 pixels in height.",
      "The specified file, \"/opt/kel/Icons/BROKEN.BMP\" could not be opened. It is either not "
      "a BMP file or has been corrupted."};
  TModalDriver driver;
  driver.Plan("frmIconErrors", [&](QWidget*) {
    EXPECT_EQ(dialog.Label3->text(), "/opt/kel/Icons/");
    ASSERT_EQ(dialog.ListBox1->count(), 2);
    EXPECT_EQ(dialog.ListBox1->item(1)->text().toStdString(), errors[1]);
    EXPECT_TRUE(dialog.Button1->isDefault());
    dialog.Button1->click();
  });
  EXPECT_EQ(dialog.Execute("/opt/kel/Icons/", errors), 1);
  EXPECT_TRUE(driver.Unexpected().empty());
  EXPECT_EQ(dialog.Label1->text(),
            "One or more errors occured while loading icons for the RAX-232 module.");
  // A second showing lists only its own lines.
  driver.Plan("frmIconErrors", [&](QWidget*) { dialog.Button1->click(); });
  // The first showing left two lines in the list, so a count of 1 proves that Execute empties it
  // before filling; appending would give 3.
  dialog.Execute("/x/", {errors[0]});
  EXPECT_EQ(dialog.ListBox1->count(), 1);
}

}  // namespace
}  // namespace kel
