// The learn dialog against the simulated RAX-232: both learning methods, the module's errors, the
// full memory, testing the learned key and the checks on its name.
#include "ui/ir/TfrmIRLearnKey.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "IRDialogFixture.h"

namespace kel {
namespace {

// Form() hands out the one dialog object that the fixture's dialogs own, so the widgets can still
// be read after Execute has returned.
class IRLearnKeyTest : public IRDialogTest {
 protected:
  TfrmIRLearnKey& Form() { return *FDialogs.frmIRLearnKey; }
  QString Status() { return Form().lblStatus->text(); }
  QString Memo() { return Form().Memo1->toPlainText(); }
  // Puts a key straight into the device, past the dialog and the module. MaxLearnedKeyID does not
  // move with it, so a test that depends on the next number sets that counter itself.
  void AddKey(TIRDevice& device, const char* name, int id) {
    device.LearnedKeys.push_back(std::make_unique<TLearnedKey>());
    device.LearnedKeys.back()->Name = name;
    device.LearnedKeys.back()->ID = id;
  }
};

TEST_F(IRLearnKeyTest, LearnsTestsAndNamesTheKey) {
  TIRDevice& device = Slot(0);
  AddKey(device, "Mute", 3);
  FIr.MaxLearnedKeyID = 29999;  // the last number the memory takes
  // The steps are handed over before Execute, because Execute returns only once the dialog has
  // closed. The references they capture must therefore live until then.
  Act("frmIRLearnKey", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Learn New IR Key");
    EXPECT_TRUE(Form().rbSave->isChecked());
    EXPECT_TRUE(Form().btnLearn->isEnabled());
    EXPECT_FALSE(Form().btnTest->isEnabled());
    EXPECT_FALSE(Form().btnOK->isEnabled());
    EXPECT_TRUE(Form().Memo1->isReadOnly());
    Form().btnLearn->click();
    EXPECT_EQ(Status(), "Key saved successfully.");
    EXPECT_TRUE(Form().btnTest->isEnabled());
    EXPECT_TRUE(Form().btnOK->isEnabled());
    Form().btnTest->click();
    EXPECT_EQ(Status(), "Key transmitted successfully.");
    // The name: given, and not one of the device's (ignoring case); the dialog stays open.
    Form().btnOK->click();
    EXPECT_TRUE(dialog.isVisible());
    // Differs from the stored "Mute" only in case, so a comparison that minds case would let it
    // through and close the dialog too early.
    Form().edtName->setText("mUTE");
    Form().btnOK->click();
    EXPECT_TRUE(dialog.isVisible());
    Form().edtName->setText("Volume Up");
    SaveScreenshot(&dialog);
    Form().btnOK->click();
  });
  EXPECT_EQ(Form().Execute(*FRouter, FIr, device, kBay), QDialog::Accepted);
  // Two refused clicks on OK give two messages, in this order. The third click adds none.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"You must supply a key name.",
                                               "A key with that name already exists."}));
  ASSERT_EQ(device.LearnedKeys.size(), 2u);
  EXPECT_EQ(device.LearnedKeys[1]->Name, "Volume Up");
  // The new key takes MaxLearnedKeyID + 1, here 29999 + 1 = 30000. The counter follows once OK is
  // accepted.
  EXPECT_EQ(device.LearnedKeys[1]->ID, 30000);
  EXPECT_EQ(FIr.MaxLearnedKeyID, 30000);
  EXPECT_TRUE(RAX().LearnedKeys().contains(30000));
  // One test click sends one code. Its last four digits, 7530, are the key's number 30000 in
  // hexadecimal.
  EXPECT_EQ(RAX().IRSent(), std::vector<std::string>{"00000000A07530"});

  // The memory is full now: nothing is sent to the module.
  const size_t commands = Sim().CommandsSeen().size();
  Act("frmIRLearnKey", [&](QDialog&) {
    // The same dialog object is opened again, so the name and status of the first run must have
    // been cleared by Execute.
    EXPECT_EQ(Form().edtName->text(), "");
    EXPECT_EQ(Status(), "");
    Form().btnLearn->click();
    EXPECT_FALSE(Form().btnOK->isEnabled());
    Form().btnCancel->click();
  });
  EXPECT_EQ(Form().Execute(*FRouter, FIr, device, kBay), QDialog::Rejected);
  EXPECT_EQ(Texts().back(),
            "The RAX-232 learned key memory is full and cannot store any more codes. You need to "
            "delete a learned key or clear the learned key memory first.");
  // The count was taken before this second opening, so a command sent by merely opening the dialog
  // would show up here as well.
  EXPECT_EQ(Sim().CommandsSeen().size(), commands);
}

TEST_F(IRLearnKeyTest, ModuleErrorsAreShownAndNothingIsStored) {
  TIRDevice& device = Slot(0);
  RAX().SetLearning(kelsim::kRAXNoKeyReceived, std::chrono::milliseconds(100));
  Act("frmIRLearnKey", [&](QDialog& dialog) {
    Form().btnLearn->click();
    EXPECT_EQ(Status(), "Error reading key. Error code(s) shown below.");
    EXPECT_EQ(Memo(), "Could not read IR key, try again.(1)");
    EXPECT_FALSE(Form().btnOK->isEnabled());
    SaveScreenshot(&dialog, "TfrmIRLearnKey-error.png");
    Form().rbDisplay->click();
    Form().btnLearn->click();
    EXPECT_EQ(Status(), "Error reading key. Error code(s) shown below.");
    // Both methods report the missing key under the same status but with different texts and
    // codes, (1) for saving and (6) for displaying. The exact match also shows that the second
    // attempt replaced the first text instead of adding to it.
    EXPECT_EQ(Memo(), "Could not read IR key, try again. (6)");
    Form().btnCancel->click();
  });
  Form().Execute(*FRouter, FIr, device, kBay);
  EXPECT_TRUE(device.LearnedKeys.empty());
  // A failed attempt uses up no number: the counter still stands at 0.
  EXPECT_EQ(FIr.MaxLearnedKeyID, 0);
}

// The second method shows the remote's code and stores nothing; a key learned and then cancelled
// stays in the module, and its number is used again.
TEST_F(IRLearnKeyTest, ShowsTheCodeOrLearnsAndCancels) {
  TIRDevice& device = Slot(0);
  const std::string code =
      "0000 006D 0022 0002 0155 00AA 0015 0015 0015 0040 0015 0015 0015 0040 0015 0E47";
  RAX().SetRemoteKey(code);
  FIr.MaxLearnedKeyID = 7;
  Act("frmIRLearnKey", [&](QDialog& dialog) {
    Form().rbDisplay->click();
    Form().btnLearn->click();
    EXPECT_EQ(Status(), "Key decoded successfully. Hex data shown below.");
    EXPECT_EQ(Memo().toStdString(), code);
    // Displaying a code leaves nothing that could be added to the device, so OK stays off even
    // though the read succeeded.
    EXPECT_FALSE(Form().btnOK->isEnabled());
    SaveScreenshot(&dialog, "TfrmIRLearnKey-code.png");
    Form().rbSave->click();
    Form().btnLearn->click();
    EXPECT_EQ(Status(), "Key saved successfully.");
    Form().btnCancel->click();
  });
  EXPECT_EQ(Form().Execute(*FRouter, FIr, device, kBay), QDialog::Rejected);
  EXPECT_TRUE(device.LearnedKeys.empty());
  // Learning asked the module to store key 8, which is 7 + 1, but the counter moves only on OK.
  // After Cancel the next attempt gets 8 again.
  EXPECT_EQ(FIr.MaxLearnedKeyID, 7);
  EXPECT_EQ(RAX().LearnedKeys().at(8), code);
  const auto learns = Sim().CommandsSeen();
  // Each click on Learn sends one command of its own kind. The saving one carries the key's number
  // padded to four digits, 0008.
  EXPECT_EQ(std::count(learns.begin(), learns.end(), "~EAILU0001"), 1);
  EXPECT_EQ(std::count(learns.begin(), learns.end(), "~EAILS0008"), 1);
}

}  // namespace
}  // namespace kel
