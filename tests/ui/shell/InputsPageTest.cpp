// The main window's inputs page: selection and the move buttons, moving with inactive inputs
// shown or hidden, and the input dialog with what the window does afterwards.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "router/RouterImage.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TForm2.h"

namespace kel {
namespace {

// Fixture that keeps two views apart: Order reads the whole input table from the model, while List
// holds the rows on show, which can be fewer when inactive inputs are hidden. Both need a form to
// exist.
class InputsPageTest : public MainWindowTest {
 protected:
  QTreeWidget* List() { return Find<QTreeWidget>("lvInputs"); }
  // Names in the model's order, inputs hidden from the list included.
  QStringList Order() {
    QStringList names;
    for (const auto& input : FForm->Model().FInputs) names << QString::fromStdString(input->Name);
    return names;
  }
  // Picks the row by the name in column 2, since row numbers shift when inputs are hidden or
  // moved. The first match wins.
  void Select(const char* name) {
    for (int i = 0; i < List()->topLevelItemCount(); ++i) {
      if (List()->topLevelItem(i)->text(2) == name) {
        List()->setCurrentItem(List()->topLevelItem(i));
        return;
      }
    }
    // This failure does not stop the test, which goes on with whatever was selected before.
    ADD_FAILURE() << name << " is not listed";
  }
  QString SelectedName() {
    const auto selected = List()->selectedItems();
    // Empty unless exactly one row is selected, so a lost selection and a multiple one both fail a
    // comparison with a name.
    return selected.size() == 1 ? selected.front()->text(2) : QString();
  }
  // Changes the model alone; a caller that needs the list to follow has to refill it.
  void SetActive(const char* name, bool active) {
    for (auto& input : FForm->Model().FInputs)
      if (input->Name == name) input->Active = active;
  }
  // QPushButton's click does nothing on a disabled button, just as for a user.
  void Click(const char* button) { Find<QPushButton>(button)->click(); }
};

// The buttons start disabled, the first selection enables them, and later changes to the selection
// or the list do not disable them again.
TEST_F(InputsPageTest, TheMoveButtonsWaitForASelectionThenStayEnabled) {
  CreateForm();
  auto* up = Find<QPushButton>("btnMoveUp");
  auto* down = Find<QPushButton>("btnMoveDown");
  EXPECT_FALSE(up->isEnabled());
  EXPECT_FALSE(down->isEnabled());
  // Nothing selected: nothing moves and nothing is marked.
  const QStringList before = Order();
  // The button is still disabled here, so the click has no effect and the flags stay clear.
  up->click();
  EXPECT_EQ(Order(), before);
  EXPECT_FALSE(FState.SourceTableChanged || FState.ControllersChanged);

  Select("INPUT TWO");
  EXPECT_TRUE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
  List()->clearSelection();
  Find<QCheckBox>("cbShowInactive")->setChecked(false);
  // Neither clearing the selection nor hiding the inactive inputs has turned the buttons off.
  EXPECT_TRUE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
}

// One move: how the table is set up, which input is moved which way, and what the table and the
// list must show afterwards.
struct TMoveCase {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* Name;
  // Decides which rows count as neighbours: a hidden input is jumped over, a shown one is changed
  // places with, active or not.
  bool ShowInactive;
  std::vector<const char*> Inactive;  // besides the four monitor inputs
  const char* Selected;
  bool Down;
  // Read from the model, so a hidden input appears here as well.
  std::vector<const char*> FirstSix;  // the table's order afterwards, its first six
  // The four monitor inputs close the table and start inactive, so this is "VOK D" when inactive
  // inputs are shown and "LOCAL INPUT" when they are hidden.
  const char* LastListed;             // the last row's name afterwards
};

// WithParamInterface is added on its own because InputsPageTest already brings in the test base
// class; TestWithParam would bring in a second one.
class InputMoveTest : public InputsPageTest, public ::testing::WithParamInterface<TMoveCase> {};

// Sets up the table, makes one move with a button, then checks the model's order, the selection,
// the end of the list, the flags and the row numbers.
TEST_P(InputMoveTest, MovesAndKeepsTheSelection) {
  const TMoveCase& c = GetParam();
  TForm1& form = CreateForm();
  for (const char* name : c.Inactive) SetActive(name, false);
  Find<QCheckBox>("cbShowInactive")->setChecked(c.ShowInactive);
  // Needed besides the check box: SetActive changes the model alone, and setChecked sends no
  // signal when the box already has that value.
  form.FillInputList(c.ShowInactive);
  Select(c.Selected);
  Click(c.Down ? "btnMoveDown" : "btnMoveUp");

  QStringList first;
  for (const char* name : c.FirstSix) first << name;
  // Compares the first six places; the moves that start at the end of the list are covered by the
  // last row's name.
  EXPECT_EQ(Order().mid(0, 6), first);
  // The selection follows the input, not the row: INPUT FIVE moved from row 5 to row 4 is still
  // the selected one.
  EXPECT_EQ(SelectedName(), c.Selected);
  EXPECT_EQ(List()->topLevelItem(List()->topLevelItemCount() - 1)->text(2), c.LastListed);
  // Pressing a move button marks the table even when nothing moved.
  EXPECT_TRUE(FState.SourceTableChanged && FState.ControllersChanged);
  // The rows are numbered by their place in the whole table.
  for (int i = 0; i < List()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = List()->topLevelItem(i);
    // Column 0 counts from 1 and Order from 0. With INPUT FOUR hidden and INPUT THREE moved down,
    // the third row is INPUT FIVE and carries number 4, because the hidden input holds place 3.
    EXPECT_EQ(Order().at(item->text(0).toInt() - 1), item->text(2));
  }
}

// A jump is no plain swap. Moving INPUT THREE down past the hidden INPUT FOUR puts it right behind
// INPUT FIVE, and FOUR and FIVE each go up one place: ONE, TWO, FOUR, FIVE, THREE, SIX. Moving
// INPUT FIVE up puts it right before THREE: ONE, TWO, FIVE, THREE, FOUR, SIX. An input with
// nothing but hidden ones beyond it stays put, such as LOCAL INPUT, which has the four inactive
// monitor inputs behind it.
INSTANTIATE_TEST_SUITE_P(, InputMoveTest,
                         ::testing::Values(TMoveCase{"UpSwapsWithTheNeighbour",
                                                     true,
                                                     {},
                                                     "INPUT FIVE",
                                                     false,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT THREE",
                                                      "INPUT FIVE", "INPUT FOUR", "INPUT SIX"},
                                                     "VOK D"},
                                           TMoveCase{"DownSwapsWithTheNeighbour",
                                                     true,
                                                     {},
                                                     "INPUT ONE",
                                                     true,
                                                     {"INPUT TWO", "INPUT ONE", "INPUT THREE",
                                                      "INPUT FOUR", "INPUT FIVE", "INPUT SIX"},
                                                     "VOK D"},
                                           TMoveCase{"HiddenInactiveAreJumpedDown",
                                                     false,
                                                     {"INPUT FOUR"},
                                                     "INPUT THREE",
                                                     true,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT FOUR",
                                                      "INPUT FIVE", "INPUT THREE", "INPUT SIX"},
                                                     "LOCAL INPUT"},
                                           TMoveCase{"HiddenInactiveAreJumpedUp",
                                                     false,
                                                     {"INPUT FOUR"},
                                                     "INPUT FIVE",
                                                     false,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT FIVE",
                                                      "INPUT THREE", "INPUT FOUR", "INPUT SIX"},
                                                     "LOCAL INPUT"},
                                           TMoveCase{"ShownInactiveAreNeighbours",
                                                     true,
                                                     {"INPUT FOUR"},
                                                     "INPUT FIVE",
                                                     false,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT THREE",
                                                      "INPUT FIVE", "INPUT FOUR", "INPUT SIX"},
                                                     "VOK D"},
                                           TMoveCase{"FirstShownStaysWhenOnlyHiddenStandBefore",
                                                     false,
                                                     {"INPUT ONE", "INPUT TWO"},
                                                     "INPUT THREE",
                                                     false,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT THREE",
                                                      "INPUT FOUR", "INPUT FIVE", "INPUT SIX"},
                                                     "LOCAL INPUT"},
                                           TMoveCase{"LastShownStaysWhenOnlyHiddenFollow",
                                                     false,
                                                     {},
                                                     "LOCAL INPUT",
                                                     true,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT THREE",
                                                      "INPUT FOUR", "INPUT FIVE", "INPUT SIX"},
                                                     "LOCAL INPUT"},
                                           TMoveCase{"TheFirstDoesNotMoveUp",
                                                     true,
                                                     {},
                                                     "INPUT ONE",
                                                     false,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT THREE",
                                                      "INPUT FOUR", "INPUT FIVE", "INPUT SIX"},
                                                     "VOK D"},
                                           TMoveCase{"TheLastDoesNotMoveDown",
                                                     true,
                                                     {},
                                                     "VOK D",
                                                     true,
                                                     {"INPUT ONE", "INPUT TWO", "INPUT THREE",
                                                      "INPUT FOUR", "INPUT FIVE", "INPUT SIX"},
                                                     "VOK D"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Edits through the page and the dialog reach the tables exactly as the same edits made to a
// model directly.
TEST_F(InputsPageTest, TheInputDialogsEditsReachTheControllersAndTheTables) {
  TForm1& form = CreateForm();
  TModalDriver driver;
  // Rename VOK B's monitor input and make it active: controller B follows.
  driver.Plan("Form2", [](QWidget* d) {
    // The plan receives a plain QWidget, and the cast relies on the dialog named Form2 being a
    // TForm2.
    auto* form2 = static_cast<TForm2*>(d);
    form2->edtName->setText("KITCHEN");
    // Entry 0 stands for active: the row reads "Yes" afterwards.
    form2->cmbActive->setCurrentIndex(0);
    form2->btnSave->click();
  });
  Select("VOK B");
  Click("Button2");
  // And INPUT TWO by a double click: its trim and name.
  driver.Plan("Form2", [](QWidget* d) {
    auto* form2 = static_cast<TForm2*>(d);
    // The spaces around the name are there to be dropped: the table and the expected model hold
    // "TUNER".
    form2->edtName->setText(" TUNER ");
    // Goes into the model as a Trim of -9 and is listed as "-9.0".
    form2->TrackBar1->setValue(-9);
    form2->btnSave->click();
  });
  Select("INPUT TWO");
  QTreeWidgetItem* item = List()->currentItem();
  emit List()->itemDoubleClicked(item, 0);
  Select("INPUT SIX");
  // Moves INPUT SIX from place 6 to place 5, so it is at index 4 in the rows below.
  Click("btnMoveUp");
  EXPECT_TRUE(driver.Unexpected().empty());
  EXPECT_EQ(driver.Seen().size(), 2u);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Attention!"}));

  const auto rows = Rows(List());
  EXPECT_EQ(rows[1], (QStringList{"2", "NIV-2", "TUNER", "-9.0", "Yes"}));
  EXPECT_EQ(rows[4][2], "INPUT SIX");
  // Still at place 11: the move changed places 5 and 6 and nothing after them.
  EXPECT_EQ(rows[10], (QStringList{"11", "VOK-B", "KITCHEN", "0.0", "Yes"}));
  const auto controllers = Rows(Find<QTreeWidget>("lvControllers"));
  // The name goes from the input to its controller here, the opposite way to a rename in the
  // controller dialog.
  EXPECT_EQ(controllers[2], (QStringList{"B", "KITCHEN", "No"}));
  const TVOK& b = *FindController(form.Model().FControllers, TVOKID::VOKB);
  // Making the monitor input active is what allows controller B to be monitored.
  EXPECT_TRUE(b.AllowMonitor);
  EXPECT_TRUE(FState.SourceTableChanged && FState.ControllersChanged);

  // The same edits made by hand on a default model with its own state, by index counted from 0: 1
  // is INPUT TWO and 10 is VOK B's input.
  TAppState expectedState;
  TSystemModel expected(expectedState);
  expected.CreateDefaultModel();
  auto& inputs = expected.FInputs;
  inputs[1]->Name = "TUNER";
  inputs[1]->Trim = -9;
  inputs[10]->Name = "KITCHEN";
  inputs[10]->Active = true;
  // Matches the one press of btnMoveUp. Indices 1 and 10 are not affected, so the edits above hold
  // either way.
  std::swap(inputs[4], inputs[5]);
  // Takes KITCHEN and its active state over to controller B; without it the controller tables
  // would be built from the old values.
  CopyInputsToControllers(expected.FControllers, expected.FInputs);

  // The third image comes from a default model without edits and shows what the tables hold when
  // nothing has changed.
  TRouterImage want, got, untouched;
  for (auto [model, image] : {std::pair{&expected, &want}, std::pair{&form.Model(), &got}}) {
    model->BuildControllerTables(*image);
    model->BuildRouterOptionsTable(*image);
  }
  TAppState defaultState;
  TSystemModel defaults(defaultState);
  defaults.CreateDefaultModel();
  defaults.BuildControllerTables(untouched);
  defaults.BuildRouterOptionsTable(untouched);
  EXPECT_EQ(got.VOKTable, want.VOKTable);
  EXPECT_EQ(got.SubZoneTable, want.SubZoneTable);
  EXPECT_EQ(got.RouterOptionsTable, want.RouterOptionsTable);
  // Matching tables prove little if the edits never show up in them, so the result must also
  // differ from the default.
  EXPECT_NE(got.VOKTable, untouched.VOKTable) << "the edits reach the controller tables";
  EXPECT_NE(got.RouterOptionsTable, untouched.RouterOptionsTable);

  form.MenuClick(Find("imgInputs"));
  // Found under its new name, so the picture shows the renamed input selected.
  Select("KITCHEN");
  SaveScreenshot(&form, "TForm1-inputs.png", QSize(632, 496));
}

// Button2 with no row selected must open nothing, planned or unplanned.
TEST_F(InputsPageTest, WithoutASelectionNoDialogOpens) {
  CreateForm();
  TModalDriver driver(std::chrono::milliseconds(300));
  Click("Button2");
  // Runs the events still waiting, so a dialog that the click had merely queued would open before
  // the checks.
  QCoreApplication::processEvents();
  EXPECT_TRUE(driver.Seen().empty());
  EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace kel
