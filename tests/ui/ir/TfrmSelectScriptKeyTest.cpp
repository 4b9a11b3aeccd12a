// The key chooser: the devices of the slots once each, the chosen key back into the step, the
// device dialog from "Edit Device...", and the module's error when a key could not be sent.
#include "ui/ir/TfrmSelectScriptKey.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "IRDialogFixture.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/ir/TfrmIRTest.h"

namespace kel {
namespace {

// Opens the key chooser on a script step and checks which device and key the step holds when it
// closes. SetUp puts a user-defined tuner with two learned keys in slot 2, one key that the module
// can send and one that it cannot. Act registers what to do in a named dialog and must come before
// the call that opens it. The step only points at its device, so results are compared by the
// slot's address.
class SelectScriptKeyTest : public IRDialogTest {
 protected:
  void SetUp() override {
    IRDialogTest::SetUp();
    CreateDefaultInputs(FInputs);
    Form().Inputs = [this]() -> const TInputList* { return &FInputs; };
    TIRDevice& tuner = Slot(2);
    tuner.UserDefined = true;
    tuner.Description = "Tuner";
    // KeyIndex counts places in LearnedKeys, not IDs: TUNER POWER is 0 and LOST KEY is 1, although
    // its ID is 99.
    tuner.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
    tuner.LearnedKeys.back()->ID = 1;
    tuner.LearnedKeys.back()->Name = "TUNER POWER";
    tuner.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
    tuner.LearnedKeys.back()->ID = 99;  // not in the module
    tuner.LearnedKeys.back()->Name = "LOST KEY";
  }
  TfrmSelectScriptKey& Form() { return *FDialogs.frmSelectScriptKey; }
  TIRDevice& Tuner() { return Slot(2); }
  // A temporary device on the slot's source is enough to look up the input whose name the chooser
  // puts before the description. The result is dereferenced unchecked, so FInputs must hold an
  // input for that slot.
  QString InputName(int slot) {
    return QString::fromStdString(DeviceInput(TIRDevice(IRSlotSource(slot)), FInputs)->Name);
  }

  TInputList FInputs;
};

TEST_F(SelectScriptKeyTest, ListsEachDeviceOnceAndGivesTheChosenKey) {
  TIRScriptCommand_SendKey command(1);
  command.Learned = true;
  command.Device = &Tuner();
  // The first opening is cancelled and the second confirmed. The second again finds the tuner and
  // row 1, which shows that cancelling left the step alone and that the device list was not filled
  // twice.
  for (int opening = 0; opening < 2; ++opening) {
    Act("frmSelectScriptKey", [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Select Key");
      ASSERT_EQ(Form().cbDevices->count(), kIRDeviceSlots);  // not doubled on reopening
      EXPECT_EQ(Form().cbDevices->itemText(0), InputName(0) + " (Undefined Device)");
      EXPECT_EQ(Form().cbDevices->currentText(), InputName(2) + " (Tuner)");
      EXPECT_EQ(Rows(*Form().lbKeyCodes),
                (QStringList{"LEARNED: TUNER POWER", "LEARNED: LOST KEY"}));
      EXPECT_EQ(Form().lbKeyCodes->currentRow(), 1);  // the step's key
      if (opening == 0) {
        SaveScreenshot(&dialog);
        Form().Button2->click();
        return;
      }
      // Another device: its keys, the first chosen.
      Form().cbDevices->setCurrentIndex(0);
      EXPECT_EQ(Form().lbKeyCodes->count(), FIr.Library.KeyCodeCount());
      EXPECT_EQ(Form().lbKeyCodes->currentRow(), 0);
      // Slot 0 has no learned keys, so row 3 is a library key: the step gets KeyIndex 3 and
      // Learned turns false.
      Form().lbKeyCodes->setCurrentRow(3);
      Form().btnOK->click();
    });
    EXPECT_EQ(Form().Execute(command, *FRouter, kBay), opening == 1);
  }
  EXPECT_EQ(command.Device, &Slot(0));
  EXPECT_FALSE(command.Learned);
  EXPECT_EQ(command.KeyIndex, 3);
}

TEST_F(SelectScriptKeyTest, ANewStepStartsOnTheFirstKey) {
  TIRScriptCommand_SendKey command(-1);
  Act("frmSelectScriptKey", [&](QDialog&) {
    EXPECT_EQ(Form().cbDevices->currentIndex(), -1);  // no device yet
    EXPECT_EQ(Form().lbKeyCodes->count(), 0);
    Form().btnOK->click();
  });
  // OK with nothing chosen still returns true, and the step keeps its null device and its index of
  // -1.
  EXPECT_TRUE(Form().Execute(command, *FRouter, kBay));
  EXPECT_EQ(command.Device, nullptr);
  EXPECT_EQ(command.KeyIndex, -1);
}

TEST_F(SelectScriptKeyTest, TestsKeysAndShowsTheModulesError) {
  TIRScriptCommand_SendKey command(0);
  command.Learned = true;
  command.Device = &Tuner();
  Act("frmSelectScriptKey", [&](QDialog&) {
    Form().btnTest->click();  // TUNER POWER, which the module holds
    EXPECT_TRUE(FPrompts.Shown().empty());
    Form().lbKeyCodes->setCurrentRow(1);
    Form().btnTest->click();
    ASSERT_EQ(FPrompts.Shown().size(), 1u);
    EXPECT_EQ(FPrompts.Shown()[0].text, "The key could not be transmitted. Error code (2)");
    // A module that does not answer: the time-out's -1.
    RAX().SetSilent(true);
    Form().btnTest->click();
    ASSERT_EQ(FPrompts.Shown().size(), 2u);
    EXPECT_EQ(FPrompts.Shown()[1].text, "The key could not be transmitted. Error code (-1)");
    RAX().SetSilent(false);
    Form().Button2->click();
  });
  EXPECT_FALSE(Form().Execute(command, *FRouter, kBay));
  // Three tests were clicked but one transmission is recorded: neither the key with ID 99 nor the
  // click during the silence reached the list.
  EXPECT_EQ(RAX().IRSent(), std::vector<std::string>{"00000000A00001"});
}

TEST_F(SelectScriptKeyTest, EditDeviceOpensTheDeviceDialogForItsSlot) {
  TIRScriptCommand_SendKey command(0);
  command.Learned = true;
  command.Device = &Tuner();
  Act("frmSelectScriptKey", [&](QDialog&) {
    // Planned from inside the chooser's own handler, because Button1 opens this second dialog
    // while the first is still up. Slot 2 is titled Input 3, as the title counts from one.
    Act("frmIRTest", [&](QDialog& device) {
      EXPECT_EQ(device.windowTitle(), "Define Device on Input 3");
      FDialogs.frmIRTest->edtDescription->setText("Hall Tuner");
      FDialogs.frmIRTest->btnOK->click();
    });
    Form().Button1->click();
    EXPECT_EQ(Form().cbDevices->count(), kIRDeviceSlots);
    EXPECT_EQ(Form().cbDevices->currentText(), InputName(2) + " (Hall Tuner)");
    EXPECT_EQ(Form().lbKeyCodes->currentRow(), 0);
    Form().Button2->click();
  });
  EXPECT_FALSE(Form().Execute(command, *FRouter, kBay));
  // The edit went straight to the slot's device, so cancelling the chooser does not undo it.
  EXPECT_EQ(Tuner().Description, "Hall Tuner");
}

}  // namespace
}  // namespace kel
