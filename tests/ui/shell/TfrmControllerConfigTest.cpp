// The controller dialog: filling it for a main controller and a sub-zone, what counts as a change,
// the OK questions, and the dialogs it opens.
#include "ui/shell/TfrmControllerConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "ShellDialogFixture.h"
#include "ui/shell/TfrmControllerAdvanced.h"
#include "ui/shell/TfrmSourceList.h"

namespace kel {
namespace {

// Works the controller dialog as a user would, then checks the controller, the change flags and
// the questions asked. A test first hands Act a callback for a dialog and then calls Execute,
// which runs the callback while the dialog is open, so Act has to come before the call or click
// that opens it. EditAndOK wraps that sequence for runs ending in OK; tests that cancel write it
// out. The model, FState and FPrompts last for a whole test, so loops reset the flags or note how
// many prompts came before.
class ControllerConfigTest : public ShellDialogTest {
 protected:
  TfrmControllerConfig& Form() { return *FDialogs.frmControllerConfig; }

  // Opens the dialog for `controller`, lets `edit` change it and presses OK; true when it closed.
  bool EditAndOK(TVOK& controller, std::function<void(TfrmControllerConfig&)> edit) {
    bool leftOpen = false;
    // Act fills leftOpen during Execute, so it is read only afterwards. A question answered No
    // keeps the dialog open, and the caller then gets false.
    Act(
        "frmControllerConfig",
        [&](QDialog&) {
          edit(Form());
          // Button3 is OK; Button2, which the cancelling tests press, makes Execute return
          // Rejected.
          Form().Button3->click();
        },
        &leftOpen);
    Form().Execute(controller, FModel.FInputs, FRouter);
    return !leftOpen;
  }
};

TEST_F(ControllerConfigTest, AMainControllerIsShownWithItsPermissions) {
  TVOK& b = Controller(TVOKID::VOKB);
  b.Version = "2.05";
  b.Connected = true;
  b.DenyPages = true;
  b.DenyMenu = true;
  // Inside the slider's range of -30 to 12, so the value reaches the slider without being clamped.
  b.PageLevel = -12;
  Act("frmControllerConfig", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Configure Controller...");
    EXPECT_EQ(Form().lblConnectionName->text(), "KEL AMP/CONTROLLER B");
    EXPECT_EQ(Form().lblConnected->text(), "Yes");
    EXPECT_EQ(Form().lblVersion->text(), "2.05");
    EXPECT_EQ(Form().edtName->text(), "VOK B");
    EXPECT_TRUE(Form().cbDenyPages->isChecked());
    // This box is the reverse of its field: DenyMenu set leaves it unchecked, while cbDenyPages
    // follows DenyPages directly.
    EXPECT_FALSE(Form().cbAllowMenuAccess->isChecked());
    EXPECT_EQ(Form().TrackBar1->value(), -12);
    EXPECT_EQ(Form().lblPageLevel->text(), "-12 dB");
    EXPECT_EQ(Form().TrackBar1->minimum(), -30);
    EXPECT_EQ(Form().TrackBar1->maximum(), 12);
    EXPECT_FALSE(Form().Button7->isHidden());
    EXPECT_FALSE(Form().cbDenyPages->isHidden());
    // The impedance choice belongs to sub-zones only. The list names QWidget* because a label and
    // radio buttons have no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{Form().lblOhm, Form().rb4Ohm, Form().rb8Ohm})
      EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(Form().btnLiveState->isHidden()) << "no router connected";
    EXPECT_EQ(dialog.focusWidget(), Form().edtName);
    SaveScreenshot(&dialog, "TfrmControllerConfig.png");
    Form().Button2->click();
  });
  EXPECT_EQ(Form().Execute(b, FModel.FInputs, FRouter), QDialog::Rejected);
}

TEST_F(ControllerConfigTest, OKWithoutChangesLeavesTheFlagsAsTheyWere) {
  // Starting from false shows an OK that wrongly raises the flags, starting from true one that
  // wrongly clears them.
  for (bool before : {false, true}) {
    FState.SourceTableChanged = FState.ControllersChanged = before;
    TVOK& a = Controller(TVOKID::VOKA);
    a.PageLevel = 5;
    EXPECT_TRUE(EditAndOK(a, [](TfrmControllerConfig&) {}));
    EXPECT_EQ(FState.SourceTableChanged, before);
    EXPECT_EQ(FState.ControllersChanged, before);
    EXPECT_EQ(a.PageLevel, 5);
    EXPECT_EQ(a.Name, "VOK A");
  }
  // The unchanged name must not be taken for a duplicate of itself.
  EXPECT_TRUE(FPrompts.Shown().empty());
}

TEST_F(ControllerConfigTest, EachControlCountsAndIsStored) {
  const std::function<void(TfrmControllerConfig&)> edits[] = {
      [](TfrmControllerConfig& f) { f.edtName->setText("DEN"); },
      [](TfrmControllerConfig& f) { f.cbDenyPages->click(); },
      [](TfrmControllerConfig& f) { f.cbAllowMenuAccess->click(); },
      [](TfrmControllerConfig& f) { f.TrackBar1->setValue(-20); },
  };
  // One controller goes through all four edits, so the checks after the loop also show that a
  // later OK keeps what an earlier one stored.
  TVOK& c = Controller(TVOKID::VOKC);
  for (const auto& edit : edits) {
    // Cleared for each edit, or the flags raised by the first would hide a later control that does
    // not count.
    FState.SourceTableChanged = FState.ControllersChanged = false;
    EXPECT_TRUE(EditAndOK(c, edit));
    EXPECT_TRUE(BothFlags());
  }
  EXPECT_EQ(c.Name, "DEN");
  EXPECT_TRUE(c.DenyPages);
  EXPECT_TRUE(c.DenyMenu);
  EXPECT_EQ(c.PageLevel, -20);
}

TEST_F(ControllerConfigTest, ASubZoneChoosesItsImpedanceAndKeepsItsOtherOptionBits) {
  // The cast is unchecked and holds only for an id whose object is a TVOK30, as this sub-zone's
  // is; Options is read through that type.
  auto& sub = static_cast<TVOK30&>(Controller(TVOKID::VOKAE));
  // Ends the test at once if the start differs, since both later comparisons build on this value.
  ASSERT_EQ(sub.Options, kDefaultSubZoneOptions);
  EXPECT_TRUE(EditAndOK(sub, [](TfrmControllerConfig& f) {
    EXPECT_TRUE(f.Button7->isHidden());
    EXPECT_TRUE(f.cbDenyPages->isHidden());
    EXPECT_FALSE(f.lblOhm->isHidden());
    EXPECT_TRUE(f.rb8Ohm->isChecked());
    SaveScreenshot(&f, "TfrmControllerConfig-SubZone.png");
    f.rb4Ohm->click();
  }));
  // Only the four-ohm bit is added. Choosing 8 ohm below clears that bit alone, which brings back
  // exactly the default.
  EXPECT_EQ(sub.Options, kDefaultSubZoneOptions | kOptionFourOhm);
  EXPECT_TRUE(EditAndOK(sub, [](TfrmControllerConfig& f) {
    EXPECT_TRUE(f.rb4Ohm->isChecked());
    f.rb8Ohm->click();
  }));
  EXPECT_EQ(sub.Options, kDefaultSubZoneOptions);
}

TEST_F(ControllerConfigTest, OKQuestions) {
  struct TCase {
    const char* Name;
    std::vector<TMsgResult> Answers;
    std::vector<std::string> Captions;
    // Stands for two results at once: OK closed the dialog, and the name was written to the
    // controller.
    bool Stored;
  };
  using R = TMsgResult;
  const TCase cases[] = {
      {"DEN", {}, {}, true},
      {"VOK A", {}, {}, true},  // its own monitor input does not count
      {"VOK B", {R::No}, {"Duplicate Name"}, false},
      {"INPUT ONE", {R::Yes}, {"Duplicate Name"}, true},
      {"LOCAL INPUT ", {}, {}, true},  // compared as typed
      {"DEN #2", {R::No}, {"Invalid Characters"}, false},
      {"VOK_B", {R::Yes}, {"Invalid Characters"}, true},
      {"A VERY LONG CONTROLLER NAME", {}, {}, true},  // no length check
  };
  for (const TCase& c : cases) {
    TVOK& a = Controller(TVOKID::VOKA);
    // An earlier case may have stored its name, so each starts again from VOK A.
    a.Name = "VOK A";
    // Shown() keeps growing over the cases. INPUT ONE starts with one prompt already shown, so one
    // caption is cut off below and only its own question is compared.
    const size_t before = FPrompts.Shown().size();
    FState.SourceTableChanged = FState.ControllersChanged = false;
    for (R answer : c.Answers) FPrompts.Answer(answer);
    EXPECT_EQ(EditAndOK(a, [&](TfrmControllerConfig& f) { f.edtName->setText(c.Name); }), c.Stored)
        << c.Name;
    std::vector<std::string> captions = Captions();
    captions.erase(captions.begin(), captions.begin() + static_cast<long>(before));
    EXPECT_EQ(captions, c.Captions) << c.Name;
    EXPECT_EQ(a.Name, c.Stored ? c.Name : "VOK A");
    // Storing VOK A over VOK A closes the dialog but is no change, so the flags stay down.
    EXPECT_EQ(BothFlags(), c.Stored && std::string(c.Name) != "VOK A") << c.Name;
  }
  const auto& shown = FPrompts.Shown();
  // Index 0 is the question for VOK B and index 2 the one for DEN #2; INPUT ONE's lies between
  // them.
  EXPECT_EQ(shown[0].text,
            "There is already a controller named \"VOK B\", do you want to save the duplicate "
            "name anyway?");
  EXPECT_EQ(shown[2].text,
            "The controller name \"DEN #2\" contains characters that cannot be displayed on the "
            "VOK. The following characters will be replaced with spaces: # . Do you want to save "
            "the name anyway?");
}

TEST_F(ControllerConfigTest, RestrictingSourcesCountsAsAChangeWhateverItsOutcome) {
  TVOK& c = Controller(TVOKID::VOKC);
  EXPECT_TRUE(EditAndOK(c, [this](TfrmControllerConfig& f) {
    // Planned before Button7 is clicked, because that click opens the source list. Button1 leaves
    // the list without its OK, and the change still counts.
    Act("frmSourceList", [&](QDialog&) { FDialogs.frmSourceList->Button1->click(); });
    f.Button7->click();
  }));
  EXPECT_TRUE(BothFlags());

  // The restriction dialog edits this controller's restrictions and stores them itself, even when
  // this dialog is cancelled afterwards.
  Act("frmControllerConfig", [&](QDialog&) {
    Act("frmSourceList", [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "VOK C Source List");
      FDialogs.frmSourceList->lbSources->item(0)->setCheckState(Qt::Unchecked);
      FDialogs.frmSourceList->btnOK->click();
    });
    Form().Button7->click();
    Form().Button2->click();
  });
  Form().Execute(c, FModel.FInputs, FRouter);
  // Restrict holds the controllers shut out of an input, so unchecking the source adds VOKC to it.
  EXPECT_TRUE(Input("INPUT ONE").Restrict.Contains(TVOKID::VOKC));
}

TEST_F(ControllerConfigTest, AdvancedSettingsAreStoredEvenWhenThisDialogIsCancelled) {
  TVOK& d = Controller(TVOKID::VOKD);
  Act("frmControllerConfig", [&](QDialog&) {
    Act("frmControllerAdvanced", [&](QDialog&) {
      FDialogs.frmControllerAdvanced->tbBass->setValue(40);
      FDialogs.frmControllerAdvanced->Button1->click();
    });
    Form().btnAdvanced->click();
    Form().Button2->click();
  });
  EXPECT_EQ(Form().Execute(d, FModel.FInputs, FRouter), QDialog::Rejected);
  // The advanced dialog's own OK wrote to the controller, so the Rejected above takes nothing
  // back.
  EXPECT_EQ(d.Bass, 40);
  EXPECT_TRUE(BothFlags());
}

TEST_F(ControllerConfigTest, TheLiveStateButtonIsShownOnlyWhenTheStateCanBeRead) {
  for (bool available : {true, false}) {
    // The dialog passes this callback the controller it shows. Of the four combinations only
    // available and connected together bring the button up.
    Form().LiveStateAvailable = [&](const TVOK& c) { return available && c.Connected; };
    for (bool connected : {true, false}) {
      TVOK& a = Controller(TVOKID::VOKA);
      a.Connected = connected;
      Act("frmControllerConfig", [&](QDialog&) {
        EXPECT_EQ(!Form().btnLiveState->isHidden(), available && connected);
        Form().Button2->click();
      });
      Form().Execute(a, FModel.FInputs, FRouter);
    }
  }
}

}  // namespace
}  // namespace kel
