// The main window's controllers page: the controller dialog and the monitoring dialog with what
// the window does afterwards, and the live view reached while a router is connected.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "router/RouterImage.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmControllerAdvanced.h"
#include "ui/shell/TfrmControllerConfig.h"
#include "ui/shell/TfrmMonitor.h"
#include "ui/shell/TfrmVokState.h"

namespace kel {
namespace {

// Fixture for tests that work the page as a user would: they select a row, press a button found by
// its object name, then read the tables, the model and the flags in FState. Its helpers look their
// widgets up again on each call, so a test has to create the form before it uses them.
class ControllersPageTest : public MainWindowTest {
 protected:
  QTreeWidget* List() { return Find<QTreeWidget>("lvControllers"); }
  // Rows come in pairs, a controller and then its sub-zone: 2 is B, 3 B's sub-zone, 4 C, 5 C's
  // sub-zone, 6 D. For a row past the end topLevelItem gives null, and no failure is reported
  // here.
  void Select(int row) { List()->setCurrentItem(List()->topLevelItem(row)); }
  QStringList InputNames() {
    QStringList names;
    // Column 2 of the inputs table holds the name, as in "11", "VOK-B", "VOK B", "0.0", "No".
    for (const auto& row : Rows(Find<QTreeWidget>("lvInputs"))) names << row[2];
    return names;
  }
};

// Makes the edits through the dialogs, repeats them by hand on a fresh default model, and compares
// the router tables built from both.
TEST_F(ControllersPageTest, TheControllerDialogsEditsReachTheInputsAndTheTables) {
  TForm1& form = CreateForm();
  // A dialog's plan has to be laid before the click that opens it, because the click comes back
  // after the dialog has closed.
  TModalDriver driver;
  // Controller C: renamed, page level, no menu; its advanced bass.
  driver.Plan("frmControllerConfig", [&](QWidget*) {
    auto& config = *form.Dialogs().frmControllerConfig;
    EXPECT_EQ(config.edtName->text(), "VOK C");
    config.edtName->setText("DEN");
    config.TrackBar1->setValue(-6);
    // The box says what is allowed and the model stores what is denied: unchecking it gives
    // DenyMenu true and "No" in the table.
    config.cbAllowMenuAccess->click();
    // Planned from inside the first plan, since this dialog opens on top of the controller dialog
    // while that one is still open.
    driver.Plan("frmControllerAdvanced", [&](QWidget*) {
      form.Dialogs().frmControllerAdvanced->tbBass->setValue(36);
      form.Dialogs().frmControllerAdvanced->Button1->click();
    });
    // Comes back once the advanced dialog is closed, so Button3 then accepts the outer dialog with
    // the new bass already entered.
    config.btnAdvanced->click();
    config.Button3->click();
  });
  Select(4);
  Find<QPushButton>("Button9")->click();
  // B's sub-zone by a double click: 4 ohm speakers.
  driver.Plan("frmControllerConfig", [&](QWidget*) {
    auto& config = *form.Dialogs().frmControllerConfig;
    config.rb4Ohm->click();
    config.Button3->click();
  });
  Select(3);
  // Emitting the signal stands in for a mouse double click, so the row need not be visible at a
  // screen position.
  emit List()->itemDoubleClicked(List()->currentItem(), 0);
  EXPECT_TRUE(driver.Unexpected().empty());
  // The controller dialog twice and the advanced dialog once.
  EXPECT_EQ(driver.Seen().size(), 3u);

  EXPECT_EQ(Rows(List())[4], (QStringList{"C", "DEN", "No"}));
  EXPECT_TRUE(InputNames().contains("DEN")) << "the monitor input carries the name";
  // Both flags are due: the new name changes an input as well as a controller.
  EXPECT_TRUE(FState.SourceTableChanged && FState.ControllersChanged);

  // The expected model gets a state of its own, so building it cannot touch the flags in FState.
  TAppState expectedState;
  TSystemModel expected(expectedState);
  expected.CreateDefaultModel();
  TVOK& c = *FindController(expected.FControllers, TVOKID::VOKC);
  c.Name = "DEN";
  c.PageLevel = -6;
  c.DenyMenu = true;
  c.Bass = 36;
  // Options is reached through TVOK30, and static_cast does not check the type, so the default
  // model must hold a TVOK30 for VOKBE. The |= keeps the other option bits as they were.
  static_cast<TVOK30&>(*FindController(expected.FControllers, TVOKID::VOKBE)).Options |=
      kOptionFourOhm;
  // The edits above went straight into the controllers, so the name DEN still has to be carried to
  // the monitor input, before the tables are built.
  CopyControllersToInputs(expected.FControllers, expected.FInputs);
  TRouterImage want, got;
  // Both models go through the same two build steps, so a difference between the images comes from
  // the models.
  for (auto [model, image] : {std::pair{&expected, &want}, std::pair{&form.Model(), &got}}) {
    model->BuildControllerTables(*image);
    model->BuildRouterOptionsTable(*image);
  }
  EXPECT_EQ(got.VOKTable, want.VOKTable);
  EXPECT_EQ(got.SubZoneTable, want.SubZoneTable);
  EXPECT_EQ(got.RouterOptionsTable, want.RouterOptionsTable);
  // Equal tables would also result if the bit were missing from both, so the bit itself is checked
  // too.
  EXPECT_EQ(got.GetSubZoneOptions(Ord(TVOKID::VOKBE)) & kOptionFourOhm, kOptionFourOhm);

  form.MenuClick(Find("imgControllers"));
  Select(4);
  SaveScreenshot(&form, "TForm1-controllers.png", QSize(632, 496));
}

// Accepting the dialog is not a change in itself: the flags must stay clear when no field was
// edited.
TEST_F(ControllersPageTest, OKWithoutChangesLeavesTheFlags) {
  TForm1& form = CreateForm();
  TModalDriver driver;
  driver.Plan("frmControllerConfig",
              [&](QWidget*) { form.Dialogs().frmControllerConfig->Button3->click(); });
  Select(0);
  Find<QPushButton>("Button9")->click();
  EXPECT_EQ(driver.Seen().size(), 1u);
  EXPECT_FALSE(FState.SourceTableChanged || FState.ControllersChanged);
  // Without a selection no dialog opens.
  List()->clearSelection();
  // clearSelection leaves row 0 as the current item, so this click shows that the window goes by
  // the selection and not by the current item.
  Find<QPushButton>("Button9")->click();
  EXPECT_EQ(driver.Seen().size(), 1u);
}

TEST_F(ControllersPageTest, MonitoringFollowsIntoTheMonitorInputs) {
  TForm1& form = CreateForm();
  for (auto& input : form.Model().FInputs) input->Active = true;  // every VOK may be monitored
  // The inputs were changed directly in the model, so the controllers have to be brought in line
  // before the dialog opens.
  CopyInputsToControllers(form.Model().FControllers, form.Model().FInputs);
  TModalDriver driver;
  driver.Plan("frmMonitor", [&](QWidget*) {
    auto* list = form.Dialogs().frmMonitor->lbControllers;
    EXPECT_EQ(list->count(), 4) << "four of the eight controllers";
    // The second item is controller B, whose monitor input stands at place 11 of the inputs table,
    // index 10 in the check below.
    list->item(1)->setCheckState(Qt::Unchecked);
    form.Dialogs().frmMonitor->Button1->click();
  });
  Find<QPushButton>("Button5")->click();
  EXPECT_EQ(driver.Seen().size(), 1u);
  const auto rows = Rows(Find<QTreeWidget>("lvInputs"));
  EXPECT_EQ(rows[10], (QStringList{"11", "VOK-B", "VOK B", "0.0", "No"}));
  // VOK A's input, one place before, was left checked and stays active.
  EXPECT_EQ(rows[9][4], "Yes");
  EXPECT_TRUE(FState.SourceTableChanged && FState.ControllersChanged);
}

// Connected to a version 2 router: the controller dialog offers the live view of a connected
// controller, and it shows that controller's state.
TEST_F(ControllersPageTest, LiveStateWhileConnected) {
  // The simulator has to run before the form's startup step tries to connect.
  StartSimulator({});
  TForm1& form = CreateForm();
  TModalDriver driver;
  Choose(driver, 1);
  // Called directly, so the test does not depend on when a timer would fire.
  form.tmrStartupTimer();
  // An ASSERT, because everything after it needs the connection.
  ASSERT_TRUE(form.Connected());

  bool offeredForD = false;
  bool offeredForC = false;
  // Starts at -1, so the check at the end fails if the live view was never read.
  int sourceShown = -1;
  std::string csb;
  driver.Plan("frmControllerConfig", [&](QWidget*) {
    auto& config = *form.Dialogs().frmControllerConfig;
    // isHidden tells whether the button itself was hidden; isVisible would also depend on its
    // parents being shown.
    offeredForD = !config.btnLiveState->isHidden();
    driver.Plan("frmVokState", [&](QWidget* view) {
      // Watched from the view's own event loop until a valid block has been shown (at most 5 s).
      auto* watch = new QTimer(view);
      // QElapsedTimer is no QObject and cannot have a parent, so the handler below deletes it.
      auto* clock = new QElapsedTimer;
      clock->start();
      // view, watch and clock are captured by value because they are locals of a plan that has
      // ended by the first tick. The results are captured by reference and live in the test body.
      // With view as the context, the connection ends with the dialog.
      QObject::connect(watch, &QTimer::timeout, view, [&, view, watch, clock] {
        auto& state = *form.Dialogs().frmVokState;
        // A block counts as shown once edtCSB has text. After 5 seconds the handler goes on with
        // what is there, so a silent router makes the test fail instead of hang.
        if (state.edtCSB->text().isEmpty() && clock->elapsed() < 5'000) return;
        // Stopped before the clock is deleted, so no later tick can use it.
        watch->stop();
        delete clock;
        sourceShown = state.cbSource->currentIndex();
        csb = state.edtCSB->text().toStdString();
        // Closing the view lets btnLiveState's click return, and the outer plan then closes the
        // controller dialog with Button2.
        static_cast<QDialog*>(view)->reject();
      });
      watch->start(20);
    });
    config.btnLiveState->click();
    config.Button2->click();
  });
  Select(6);  // D: connected in the simulated house
  Find<QPushButton>("Button9")->click();
  driver.Plan("frmControllerConfig", [&](QWidget*) {
    offeredForC = !form.Dialogs().frmControllerConfig->btnLiveState->isHidden();
    form.Dialogs().frmControllerConfig->Button2->click();
  });
  Select(5);  // C's sub-zone: not there
  Find<QPushButton>("Button9")->click();
  EXPECT_TRUE(driver.Unexpected().empty());
  EXPECT_TRUE(offeredForD);
  EXPECT_FALSE(offeredForC);
  // The block's text is added to the message so that a failure shows what the source was read
  // from.
  EXPECT_EQ(sourceShown, 9) << "zone D listens to the local input: " << csb;
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
}

}  // namespace
}  // namespace kel
