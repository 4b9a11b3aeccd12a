// Saving the IR configuration into the module: the question first, the Control key's build-only
// run, the write read back from the simulated module, and a module that does not answer.
#include "ui/ir/TfrmLoadRAXData.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "IRWindowFixture.h"
#include "ir/IRTableFixture.h"

namespace kel {
namespace {

using R = TMsgResult;

class LoadRAXDataTest : public test::IRWindowTest {
 protected:
  void SetUp() override {
    StartIR();
    LoadLibrary();
    irtest::MakeNineDevices(FIR.IRDevices);
    FIR.IRConfigModified = true;
    std::fill(FImage.RAXImage.begin(), FImage.RAXImage.end(), 0x00);
  }
  TfrmLoadRAXData& Dialog() { return *FDialogs->frmLoadRAXData; }
  int Execute() { return Dialog().Execute(*FRouter, FImage, 1, FModel.FInputs); }
  bool ImageBuilt() const {
    return std::any_of(FImage.RAXImage.begin(), FImage.RAXImage.end(),
                       [](uint8_t b) { return b == 0xFF; });
  }
};

TEST_F(LoadRAXDataTest, AfterTheQuestionTheModuleHoldsTheDevices) {
  // The handler does not click btnClose: a successful save closes the dialog itself and makes
  // Execute return kSaved.
  FDriver.Plan("frmLoadRAXData", [this](QWidget*) {
    EXPECT_EQ(Dialog().windowTitle(), "Loading RAX-232 Data...");
    EXPECT_TRUE(Dialog().lblActivity->text().isEmpty());
    SaveScreenshot(&Dialog());
    FPrompts.Answer(R::Yes);
    Dialog().btnStart->click();
  });
  EXPECT_EQ(Execute(), TfrmLoadRAXData::kSaved);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "Loading data to the RAX-232 module will overwrite any data currently stored in the "
            "RAX-232 Module, are you sure you want to continue?");
  EXPECT_EQ(FPrompts.Shown()[1].text, "RAX-232 command data was saved successfully.");
  EXPECT_FALSE(FIR.IRConfigModified);
  EXPECT_EQ(Dialog().ProgressBar1->value(), 100);
  // Compares what the module gives back with the slots, so a save that only reported success would
  // not pass.
  EXPECT_EQ(irtest::Dump(ReadBack(), FModel.FInputs), irtest::Dump(FIR.IRDevices, FModel.FInputs));
}

TEST_F(LoadRAXDataTest, NoSendsNothingAndTheControlKeyOnlyBuildsTheTables) {
  // The key state comes from a replaceable function, so the test can hold Control down without a
  // keyboard.
  Dialog().ControlKeyDown = [] { return true; };
  FDriver.Plan("frmLoadRAXData", [this](QWidget*) {
    FPrompts.Answer(R::No);
    Dialog().btnStart->click();
    // Control is held here too, yet the image stays zeroed: the question comes before the build,
    // and No stops both building and sending.
    EXPECT_FALSE(ImageBuilt());
    FPrompts.Answer(R::Yes);
    Dialog().btnStart->click();
    EXPECT_TRUE(ImageBuilt());
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(Dialog().btnStart->isEnabled());
    EXPECT_EQ(Dialog().lblActivity->text(),
              "The tables were built; nothing was sent to the module.");
    Dialog().btnClose->click();
  });
  EXPECT_EQ(Execute(), TfrmLoadRAXData::kNotSaved);
  EXPECT_TRUE(FSim->CommandsSeen().empty());
  // A build alone must leave the flag set, because the module still lacks the configuration.
  EXPECT_TRUE(FIR.IRConfigModified);
}

TEST_F(LoadRAXDataTest, ASilentModuleIsToldWithTheLastStatusAndNothingIsSaved) {
  FSim->Faults().DropNext(1000);
  FDriver.Plan("frmLoadRAXData", [this](QWidget*) {
    FPrompts.Answer(R::Yes);
    Dialog().btnStart->click();
  });
  EXPECT_EQ(Execute(), TfrmLoadRAXData::kNotSaved);
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  const std::string told = FPrompts.Shown()[1].text;
  EXPECT_TRUE(
      told.starts_with("An error occured while writing to the RAX-232 command table. The "
                       "error message was: \"" +
                       FRouter->Channel().LastStatus() + "\"."))
      << told;
  EXPECT_TRUE(FIR.IRConfigModified);
  EXPECT_TRUE(Dialog().btnStart->isEnabled());
  EXPECT_TRUE(Dialog().btnClose->isEnabled());
}

TEST_F(LoadRAXDataTest, ADeviceThatDoesNotConvertIsToldAndTheDialogStaysOpen) {
  // More learned keys than the module's table takes.
  for (int i = 0; i < 400; ++i) irtest::AddLearnedKey(*FIR.IRDevices[3], 100 + i, "K");
  FDriver.Plan("frmLoadRAXData", [this](QWidget*) {
    FPrompts.Answer(R::Yes);
    Dialog().btnStart->click();
    EXPECT_TRUE(Dialog().isVisible());
    Dialog().btnClose->click();
  });
  EXPECT_EQ(Execute(), TfrmLoadRAXData::kNotSaved);
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[1].type, TMsgType::Error);
  // Conversion fails before the first command goes out, so the module is not left with
  // half-written tables.
  EXPECT_TRUE(FSim->CommandsSeen().empty());
}

}  // namespace
}  // namespace kel
