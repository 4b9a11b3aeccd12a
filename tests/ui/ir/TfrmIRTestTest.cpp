// The device dialog against the simulated RAX-232: choosing a library device, a user-defined one,
// trying keys through the module, deleting and learning keys.
#include "ui/ir/TfrmIRTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "IRDialogFixture.h"
#include "ui/ir/TfrmIRLearnKey.h"

namespace kel {
namespace {

class IRTestDialogTest : public IRDialogTest {
 protected:
  TfrmIRTest& Form() { return *FDialogs.frmIRTest; }
  // Chooses the list row with this text; false when there is none.
  static bool Choose(QComboBox& box, const char* text) {
    const int row = box.findText(text);
    if (row < 0) return false;
    box.setCurrentIndex(row);
    return true;
  }
  // DVD, Optivane, 6351 from the shipped library.
  void ChooseOptivaneDVD() {
    ASSERT_TRUE(Choose(*Form().cbDeviceType, "DVD"));
    ASSERT_TRUE(Choose(*Form().cbManufacturer, "Optivane"));
    ASSERT_TRUE(Choose(*Form().cbDeviceCode, "6351"));
  }
  TLearnedKey* Learn(TIRDevice& device, const char* name, int id) {
    device.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
    device.LearnedKeys.back()->Name = name;
    device.LearnedKeys.back()->ID = id;
    return device.LearnedKeys.back().get();
  }
};

TEST_F(IRTestDialogTest, DefinesALibraryDeviceAndShowsItAgain) {
  Act("frmIRTest", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Define Device on Input 3");
    // The first opening: the twelve types, the first chosen, its lists and description.
    EXPECT_EQ(Form().cbDeviceType->count(), kDeviceTypeCount);
    EXPECT_EQ(Form().cbDeviceType->currentText(), "TV");
    EXPECT_EQ(Form().cbManufacturer->currentIndex(), 0);
    EXPECT_EQ(Form().edtDescription->text(), "TV: " + Form().cbManufacturer->currentText());
    EXPECT_EQ(Form().lbKeyCodes->count(), FIr.Library.KeyCodeCount());
    EXPECT_EQ(Form().lbKeyCodes->currentRow(), 0);
    EXPECT_FALSE(Form().cbUserDefined->isChecked());
    ChooseOptivaneDVD();
    EXPECT_EQ(Form().edtDescription->text(), "DVD: Optivane");
    Form().edtDescription->setText("Lounge DVD");
    SaveScreenshot(&dialog);
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().ExecuteForSlot(*FRouter, FIr, 2, kBay));
  const TIRDevice& device = Slot(2);
  EXPECT_EQ(device.CodeIndex, FIr.Library.FindDeviceCode("06", "Optivane", "6351"));
  EXPECT_GE(device.CodeIndex, 0);
  EXPECT_FALSE(device.UserDefined);
  EXPECT_EQ(device.Description, "Lounge DVD");
  EXPECT_TRUE(FIr.IRConfigModified);

  // Another slot's device leaves the choices as they were, with their default description; the
  // defined device shows its own again.
  Act("frmIRTest", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Define Device on Router Input");
    EXPECT_EQ(Form().cbDeviceCode->currentText(), "6351");
    EXPECT_EQ(Form().edtDescription->text(), "DVD: Optivane");
    ASSERT_TRUE(Choose(*Form().cbDeviceType, "TV"));
    Form().Button2->click();
  });
  EXPECT_FALSE(Form().ExecuteForSlot(*FRouter, FIr, 8, kBay));
  EXPECT_FALSE(Slot(8).Defined());
  Act("frmIRTest", [&](QDialog&) {
    EXPECT_EQ(Form().cbDeviceType->currentText(), "DVD");
    EXPECT_EQ(Form().cbManufacturer->currentText(), "Optivane");
    EXPECT_EQ(Form().cbDeviceCode->currentText(), "6351");
    EXPECT_EQ(Form().edtDescription->text(), "Lounge DVD");
    EXPECT_TRUE(Form().lbKeyCodes->item(0)->text().endsWith("(Power)"));
    Form().Button2->click();
  });
  EXPECT_FALSE(Form().ExecuteForSlot(*FRouter, FIr, 2, kBay));
  EXPECT_TRUE(FPrompts.Shown().empty());
}

TEST_F(IRTestDialogTest, TestKeySendsTheShownCodeOrTheLearnedKey) {
  TIRDevice& device = Slot(0);
  Learn(device, "Held", 1);      // the simulated module's factory tables hold key 1
  Learn(device, "Missing", 99);  // this one the module does not hold
  Act("frmIRTest", [&](QDialog&) {
    ChooseOptivaneDVD();
    Form().lbKeyCodes->setCurrentRow(0);  // "01 Power", tried before it is accepted
    Form().btnTest->click();
    const int learned = FIr.Library.KeyCodeCount();
    EXPECT_EQ(Form().lbKeyCodes->item(learned)->text(), "LEARNED: Held");
    EXPECT_EQ(Form().lbKeyCodes->item(learned)->foreground().color(), QColor(0, 128, 0));
    Form().lbKeyCodes->setCurrentRow(learned);
    Form().btnTest->click();
    Form().lbKeyCodes->setCurrentRow(learned + 1);
    Form().btnTest->click();
    Form().Button2->click();
  });
  EXPECT_FALSE(Form().Execute(*FRouter, FIr, device, kBay));
  EXPECT_EQ(RAX().IRSent(), (std::vector<std::string>{"066351018000", "00000000A00001"}));
  EXPECT_EQ(Texts(), std::vector<std::string>{"The key could not be transmitted. Error code (2)"});
  EXPECT_EQ(Sim().Bays().Emissions().front(), "bay A: IR type 06 device 6351 key 01");
  EXPECT_FALSE(device.Defined()) << "Cancel keeps the device as it was";
}

TEST_F(IRTestDialogTest, UserDefinedDeviceShowsOnlyLearnedKeys) {
  TIRDevice& device = Slot(1);
  device.CodeIndex = FIr.Library.FindDeviceCode("06", "Optivane", "6351");
  device.Description = "Old DVD";
  Learn(device, "Zoom", 7);
  Act("frmIRTest", [&](QDialog& dialog) {
    EXPECT_EQ(Form().cbDeviceType->currentText(), "DVD");
    EXPECT_EQ(Form().edtDescription->text(), "Old DVD");
    Form().cbUserDefined->click();
    for (QComboBox* box : {Form().cbDeviceType, Form().cbManufacturer, Form().cbDeviceCode}) {
      EXPECT_FALSE(box->isEnabled());
      EXPECT_EQ(box->currentText(), "User Defined");
    }
    EXPECT_EQ(Form().edtDescription->text(), "User Defined Device");
    EXPECT_EQ(Rows(*Form().lbKeyCodes), QStringList{"LEARNED: Zoom"});
    SaveScreenshot(&dialog, "TfrmIRTest-user-defined.png");
    // Cleared again: drop-down lists on their first items, the default description.
    Form().cbUserDefined->click();
    EXPECT_TRUE(Form().cbDeviceType->isEnabled());
    EXPECT_FALSE(Form().cbDeviceType->isEditable());
    EXPECT_EQ(Form().cbDeviceType->currentText(), "TV");
    EXPECT_EQ(Form().edtDescription->text(), "TV: " + Form().cbManufacturer->currentText());
    EXPECT_EQ(Form().lbKeyCodes->count(), FIr.Library.KeyCodeCount() + 1);
    Form().cbUserDefined->click();
    Form().edtDescription->setText("Projector");
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, FIr, device, kBay));
  EXPECT_TRUE(device.UserDefined);
  EXPECT_EQ(device.CodeIndex, -1);
  EXPECT_EQ(device.Description, "Projector");

  // Opened again it shows the user-defined state and the device's own description.
  Act("frmIRTest", [&](QDialog&) {
    EXPECT_TRUE(Form().cbUserDefined->isChecked());
    EXPECT_FALSE(Form().cbManufacturer->isEnabled());
    EXPECT_EQ(Form().edtDescription->text(), "Projector");
    Form().Button2->click();
  });
  Form().Execute(*FRouter, FIr, device, kBay);
}

// Deleting: library keys refuse; a learned key goes, and stays gone after Cancel.
TEST_F(IRTestDialogTest, DeletesLearnedKeysOnly) {
  TIRDevice& device = Slot(4);
  Learn(device, "One", 1);
  Learn(device, "Two", 2);
  Act("frmIRTest", [&](QDialog&) {
    Form().lbKeyCodes->setCurrentRow(3);
    Form().btnDelete->click();
    Form().lbKeyCodes->setCurrentRow(FIr.Library.KeyCodeCount());
    Form().btnDelete->click();
    EXPECT_EQ(Form().lbKeyCodes->count(), FIr.Library.KeyCodeCount() + 1);
    EXPECT_EQ(Form().lbKeyCodes->item(FIr.Library.KeyCodeCount())->text(), "LEARNED: Two");
    Form().Button2->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, FIr, device, kBay)) << "the learned keys changed";
  ASSERT_EQ(device.LearnedKeys.size(), 1u);
  EXPECT_EQ(device.LearnedKeys[0]->Name, "Two");
  EXPECT_TRUE(FIr.IRConfigModified);
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Cannot delete pre-defined standard key codes. Only learned keys can be "
                         "deleted. In this list, learned key codes are indicated by green text."});
  EXPECT_TRUE(RAX().LearnedKeys().contains(1)) << "the code stays in the module";
}

// Learning through the device dialog: the module stores the remote's code under the next number,
// the key joins the list, and the module sends it back when tried.
TEST_F(IRTestDialogTest, LearnsAKeyIntoTheDevice) {
  TIRDevice& device = Slot(0);
  FIr.MaxLearnedKeyID = 41;
  RAX().SetRemoteKey("0000 0070 0000 0001 0020 0040");
  Act("frmIRTest", [&](QDialog&) {
    Act("frmIRLearnKey", [&](QDialog&) {
      TfrmIRLearnKey& learn = *FDialogs.frmIRLearnKey;
      learn.edtName->setText("Eject");
      learn.btnLearn->click();
      learn.btnOK->click();
    });
    Form().btnLearn->click();
    const int row = Form().lbKeyCodes->count() - 1;
    EXPECT_EQ(Form().lbKeyCodes->item(row)->text(), "LEARNED: Eject");
    Form().lbKeyCodes->setCurrentRow(row);
    Form().btnTest->click();
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().Execute(*FRouter, FIr, device, kBay));
  ASSERT_EQ(device.LearnedKeys.size(), 1u);
  EXPECT_EQ(device.LearnedKeys[0]->ID, 42);
  EXPECT_EQ(FIr.MaxLearnedKeyID, 42);
  EXPECT_EQ(RAX().LearnedKeys().at(42), "0000 0070 0000 0001 0020 0040");
  EXPECT_EQ(Sim().Bays().Emissions().back(),
            "bay A: IR learned key 002A: 0000 0070 0000 0001 0020 0040");
  EXPECT_TRUE(FPrompts.Shown().empty());
}

}  // namespace
}  // namespace kel
