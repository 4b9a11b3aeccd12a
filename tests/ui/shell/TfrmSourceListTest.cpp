// The source restrictions of one main controller.
#include "ui/shell/TfrmSourceList.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ShellDialogFixture.h"

namespace kel {
namespace {

// Opens the source list through Execute and checks how its check marks relate to the Restrict sets
// of the inputs. A checked row means the controller may select that input; an unchecked row means
// the controller is in the input's Restrict set. The steps handed to Act run while the dialog is
// open, so Act has to come before the Execute call it serves. The first test covers which rows
// appear for a controller, the second what each button stores and whether the change flags rise.
class SourceListTest : public ShellDialogTest {
 protected:
  TfrmSourceList& Form() { return *FDialogs.frmSourceList; }

  QStringList Listed() const {
    QStringList names;
    for (int i = 0; i < FDialogs.frmSourceList->lbSources->count(); ++i)
      names << FDialogs.frmSourceList->lbSources->item(i)->text();
    return names;
  }
};

TEST_F(SourceListTest, ListsTheActiveInputsButTheControllersOwn) {
  // All four monitor inputs active: each controller's list leaves out its own only.
  for (const char* name : {"VOK A", "VOK B", "VOK C", "VOK D"}) Input(name).Active = true;
  Input("INPUT SIX").Active = false;
  // Shows up below as the unchecked row 1, while the unrestricted INPUT ONE at row 0 is checked.
  Input("INPUT TWO").Restrict.Include(TVOKID::VOKC);
  Act("frmSourceList", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "VOK C Source List");
    EXPECT_EQ(Listed(), (QStringList{"INPUT ONE", "INPUT TWO", "INPUT THREE", "INPUT FOUR",
                                     "INPUT FIVE", "INPUT SEVEN", "INPUT EIGHT", "LOCAL INPUT",
                                     "VOK A", "VOK B", "VOK D"}));
    EXPECT_EQ(Form().lbSources->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Form().lbSources->item(1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Form().btnOK->isDefault());
    SaveScreenshot(&dialog, "TfrmSourceList.png");
    Form().Button1->click();
  });
  Form().Execute(TVOKID::VOKC, FModel.FInputs);
  for (const auto& [id, caption] : {std::pair{TVOKID::VOKA, "VOK A Source List"},
                                    std::pair{TVOKID::VOKD, "VOK D Source List"}}) {
    Act("frmSourceList", [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), caption);
      EXPECT_FALSE(Listed().contains(QString(caption).left(5)));
      // Seven numbered inputs without INPUT SIX, LOCAL INPUT and the three other monitor inputs: 7
      // + 1 + 3 = 11.
      EXPECT_EQ(Listed().size(), 11);
      Form().Button1->click();
    });
    Form().Execute(id, FModel.FInputs);
  }
  EXPECT_FALSE(Flags());
}

TEST_F(SourceListTest, OKStoresTheCheckMarksCancelNothing) {
  Input("INPUT SIX").Active = false;
  Input("INPUT SIX").Restrict.Include(TVOKID::VOKC);  // not listed: kept as it is
  Input("INPUT TWO").Restrict.Include(TVOKID::VOKC);
  // A second controller in the same set shows that OK takes out VOK C alone: {VOKC, VOKA} becomes
  // {VOKA}.
  Input("INPUT TWO").Restrict.Include(TVOKID::VOKA);

  // Cancel after unchecking stores nothing.
  Act("frmSourceList", [&](QDialog&) {
    Form().lbSources->item(0)->setCheckState(Qt::Unchecked);
    Form().Button1->click();
  });
  EXPECT_EQ(Form().Execute(TVOKID::VOKC, FModel.FInputs), QDialog::Rejected);
  EXPECT_FALSE(Input("INPUT ONE").Restrict.Contains(TVOKID::VOKC));
  EXPECT_FALSE(Flags());

  // Unchecking INPUT ONE bars VOK C from it; checking INPUT TWO lets it select that again.
  Act("frmSourceList", [&](QDialog&) {
    // Rows 0 and 1 are INPUT ONE and INPUT TWO because the inactive INPUT SIX comes after them and
    // shifts neither.
    Form().lbSources->item(0)->setCheckState(Qt::Unchecked);
    Form().lbSources->item(1)->setCheckState(Qt::Checked);
    Form().btnOK->click();
  });
  EXPECT_EQ(Form().Execute(TVOKID::VOKC, FModel.FInputs), QDialog::Accepted);
  EXPECT_EQ(Input("INPUT ONE").Restrict, (TVOKS{TVOKID::VOKC}));
  EXPECT_EQ(Input("INPUT TWO").Restrict, (TVOKS{TVOKID::VOKA}));
  EXPECT_EQ(Input("INPUT SIX").Restrict, (TVOKS{TVOKID::VOKC}));
  EXPECT_TRUE(BothFlags());

  // OK without touching the list marks nothing and keeps every restriction.
  FState.SourceTableChanged = FState.ControllersChanged = false;
  // The previous OK raised both flags, so they are cleared first; otherwise this run could not
  // show that an unchanged list leaves them down.
  Act("frmSourceList", [&](QDialog&) { Form().btnOK->click(); });
  Form().Execute(TVOKID::VOKC, FModel.FInputs);
  EXPECT_FALSE(Flags());
  EXPECT_EQ(Input("INPUT ONE").Restrict, (TVOKS{TVOKID::VOKC}));
}

}  // namespace
}  // namespace kel
