// The IR passthrough carrier: how a word opens, the word each choice closes with, and the
// frequencies that keep the dialog open.
#include "ui/ir/TfrmIRModulation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "shell/ShellDialogFixture.h"

namespace kel {
namespace {

constexpr const char* kInvalid =
    "Invalid custom frequency entered. The frequency must be an integer number between 1 and 250.";

class IRModulationTest : public ShellDialogTest {
 protected:
  TfrmIRModulation& Form() { return *FDialogs.frmIRModulation; }
  const char* Checked() {
    const std::pair<QRadioButton*, const char*> buttons[] = {
        {Form().rb37, "37"}, {Form().rb45, "45"}, {Form().rb50, "50"}, {Form().rbCustom, "Custom"}};
    for (const auto& [rb, name] : buttons)
      if (rb->isChecked()) return name;
    return "none";
  }
};

// Opening on a word and closing at once gives the word of what was shown.
TEST_F(IRModulationTest, OpensOnTheNearestChoiceAndClosesWithItsWord) {
  const struct {
    uint16_t value;
    const char* checked;
    const char* custom;  // the field's text when "Custom" is checked
    uint16_t closed;
  } cases[] = {
      {26, "37", nullptr, 26},  {0, "37", nullptr, 26},  // no word: the default
      {21, "45", nullptr, 21},  {19, "50", nullptr, 19}, {99, "Custom", "10", 99},
      {27, "Custom", "36", 27},  // 35,714 Hz shown as 36 kHz: 27.78 - 1 rounds back to 27
      {7, "Custom", "125", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Act("frmIRModulation", [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "IR Modulation Frequency");
      EXPECT_STREQ(Checked(), c.checked);
      const bool custom = c.custom != nullptr;
      if (custom) {
        EXPECT_EQ(Form().edtCustom->text(), c.custom);
      }
      EXPECT_EQ(Form().edtCustom->isEnabled(), custom);
      EXPECT_EQ(Form().Label2->isEnabled(), custom);
      EXPECT_TRUE(Form().btnClose->isDefault());
      Form().btnClose->click();
    });
    EXPECT_EQ(Form().Execute(c.value), QDialog::Accepted);
    EXPECT_EQ(Form().Value, c.closed);
  }
  EXPECT_TRUE(FPrompts.Shown().empty());
}

TEST_F(IRModulationTest, EachChoiceClosesWithItsWord) {
  const struct {
    const char* button;
    const char* custom;
    uint16_t value;
  } cases[] =
      {
          {"rb37", "", 26},       {"rb45", "", 21},       {"rb50", "", 19},
          {"rbCustom", "40", 24}, {"rbCustom", "1", 999}, {"rbCustom", "250", 3},
          {"rb45", "abc", 21},  // the field counts for Custom only
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.custom);
    Act("frmIRModulation", [&](QDialog& dialog) {
      Form().edtCustom->setText(c.custom);
      FindControl<QRadioButton>(dialog, c.button)->click();
      EXPECT_EQ(Form().edtCustom->isEnabled(), std::string(c.button) == "rbCustom");
      if (std::string(c.button) == "rbCustom" && std::string(c.custom) == "40")
        SaveScreenshot(&dialog, "TfrmIRModulation.png");
      Form().btnClose->click();
    });
    Form().Execute(99);
    EXPECT_EQ(Form().Value, c.value);
  }
  EXPECT_TRUE(FPrompts.Shown().empty());
}

TEST_F(IRModulationTest, AnUnusableCustomFrequencyKeepsTheDialogOpen) {
  for (const char* text : {"251", "0", "abc", "", "-40", "4295017"}) {
    SCOPED_TRACE(text);
    const size_t shown = FPrompts.Shown().size();
    bool leftOpen = false;
    Act(
        "frmIRModulation",
        [&](QDialog& dialog) {
          Form().rbCustom->click();
          Form().edtCustom->setText(text);
          Form().btnClose->click();
          EXPECT_TRUE(dialog.isVisible());
          EXPECT_EQ(Form().Value, 21);  // unchanged while it stays open
          dialog.reject();              // Escape and the close button are refused the same way
          EXPECT_TRUE(dialog.isVisible());
          // A usable one closes it.
          Form().edtCustom->setText("40");
          Form().btnClose->click();
        },
        &leftOpen);
    Form().Execute(21);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(Form().Value, 24);
    ASSERT_EQ(FPrompts.Shown().size(), shown + 2);
    for (size_t i = shown; i < shown + 2; ++i) {
      EXPECT_EQ(FPrompts.Shown()[i].caption, "KEL Config");
      EXPECT_EQ(FPrompts.Shown()[i].text, kInvalid);
    }
  }
}

}  // namespace
}  // namespace kel
