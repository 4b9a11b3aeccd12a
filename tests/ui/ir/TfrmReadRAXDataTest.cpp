// Reading the IR configuration from the module: the devices land in the slots, and a module that
// does not answer leaves the slots as they were with the dialog open.
#include "ui/ir/TfrmReadRAXData.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "IRWindowFixture.h"
#include "ir/IRTableFixture.h"

namespace kel {
namespace {

// Runs the reading dialog against a simulated module and checks what the IR device slots hold
// afterwards. SetUp fills the slots with defaults, so a test can tell a replaced list from an
// untouched one. Each test plans its clicks with FDriver before it calls Execute, because the plan
// has to be in place when the dialog opens. Execute then returns the outcome, and the prompts and
// slots are compared.
class ReadRAXDataTest : public test::IRWindowTest {
 protected:
  void SetUp() override {
    StartIR();
    LoadLibrary();
    CreateDefaultIRDevices(FIR.IRDevices);
  }
  TfrmReadRAXData& Dialog() { return *FDialogs->frmReadRAXData; }
  int Execute() { return Dialog().Execute(*FRouter, FImage, 1, FModel.FInputs); }
  int DefinedDevices() const {
    return static_cast<int>(std::count_if(FIR.IRDevices.begin(), FIR.IRDevices.end(),
                                          [](const auto& d) { return d->Defined(); }));
  }
};

TEST_F(ReadRAXDataTest, TheModulesDevicesReplaceTheSlots) {
  FDriver.Plan("frmReadRAXData", [this](QWidget*) {
    EXPECT_EQ(Dialog().windowTitle(), "Reading RAX-232 data...");
    EXPECT_EQ(Dialog().btnStart->text(), "Start Reading");
    SaveScreenshot(&Dialog());
    // No closing click follows: after a successful read the dialog ends by itself and Execute
    // returns kRead.
    Dialog().btnStart->click();
  });
  EXPECT_EQ(Execute(), TfrmReadRAXData::kRead);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_FALSE(FPrompts.Shown().empty());
  EXPECT_EQ(FPrompts.Shown().back().text,
            "The RAX-232 configuration has been read from the module.");
  EXPECT_EQ(Dialog().ProgressBar1->value(), 100);
  ASSERT_EQ(FIR.IRDevices.size(), 9u);
  // Two lists without a defined device could dump alike, so this keeps the comparison below from
  // passing on nothing.
  EXPECT_GT(DefinedDevices(), 0);
  EXPECT_EQ(irtest::Dump(FIR.IRDevices, FModel.FInputs), irtest::Dump(ReadBack(), FModel.FInputs));
}

TEST_F(ReadRAXDataTest, ASilentModuleLeavesTheSlotsAndTheDialogOpen) {
  // A mark on the first slot: a failed read that refilled or reset the slots would lose it.
  FIR.IRDevices[0]->Description = "Kept";
  FSim->Faults().DropNext(1000);
  FDriver.Plan("frmReadRAXData", [this](QWidget*) {
    Dialog().btnStart->click();
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(Dialog().btnStart->isEnabled());
    Dialog().btnClose->click();
  });
  EXPECT_EQ(Execute(), TfrmReadRAXData::kNotRead);
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Error);
  EXPECT_TRUE(FPrompts.Shown()[0].text.starts_with("Could not read the RAX-232 tables."))
      << FPrompts.Shown()[0].text;
  EXPECT_EQ(FIR.IRDevices[0]->Description, "Kept");
}

}  // namespace
}  // namespace kel
