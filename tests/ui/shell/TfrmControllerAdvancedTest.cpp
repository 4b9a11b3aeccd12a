// The advanced controller settings: the level labels, the option boxes of a sub-zone, storing on
// OK only, and Ctrl+S.
#include "ui/shell/TfrmControllerAdvanced.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "ShellDialogFixture.h"
#include "flows/ControllerEdits.h"

namespace kel {
namespace {

// The dialog gets a controller and the router through Execute, shows the controller's values and
// writes them back only on OK. The tests run it on controllers of the default model, with a script
// planned through Act, and compare the fields of the controller and the change flags afterwards.
class ControllerAdvancedTest : public ShellDialogTest {
 protected:
  TfrmControllerAdvanced& Form() { return *FDialogs.frmControllerAdvanced; }
};

TEST(ControllerLevelText, BassAndTrebleLabels) {
  struct TCase {
    int Position;
    const char* Bass;
    const char* Treble;
  };
  // Both scales start at -6 dB and rise by 0.25 dB a step, so position 21 is -6 + 5.25 = -0.75.
  // Bass shows that as it is. Treble is rounded to one decimal beyond 1 dB either way, halves away
  // from zero: position 1 is -5.75 and reads -5.80, position 29 is 1.25 and reads 1.30, while 0.25
  // stays.
  const TCase cases[] = {
      {0, "-6.00dB", "-6.00dB"},  {1, "-5.75dB", "-5.80dB"},  {3, "-5.25dB", "-5.30dB"},
      {20, "-1.00dB", "-1.00dB"}, {21, "-0.75dB", "-0.75dB"}, {24, "0.00dB", "0.00dB"},
      {25, "0.25dB", "0.25dB"},   {29, "1.25dB", "1.30dB"},   {47, "5.75dB", "5.80dB"},
      {48, "6.00dB", "6.00dB"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BassLevelText(c.Position), c.Bass) << c.Position;
    EXPECT_EQ(TrebleLevelText(c.Position), c.Treble) << c.Position;
  }
}

TEST_F(ControllerAdvancedTest, AMainControllerShowsNoOptionBoxes) {
  TVOK& a = Controller(TVOKID::VOKA);
  a.Bass = 0;
  a.Treble = 1;
  a.Balance = 30;
  a.EQ = 1;
  Act("frmControllerAdvanced", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Advanced Controller Settings...");
    EXPECT_EQ(Form().tbBass->value(), 0);
    EXPECT_EQ(Form().lblBassLevel->text(), "-6.00dB");
    EXPECT_EQ(Form().lblTrebleLevel->text(), "-5.80dB");
    EXPECT_EQ(Form().tbBalance->value(), 30);
    EXPECT_EQ(Form().cbEQ->currentText(), "Jazz");
    for (QCheckBox* box : {Form().cbDigitalPeakProtect, Form().cbAutoMellow, Form().cbRepeatIR,
                           Form().cbProcessLocalIR})
      EXPECT_TRUE(box->isHidden()) << box->objectName().toStdString();
    EXPECT_TRUE(Form().btnState->isHidden());
    // The label follows the slider at once, but the controller does not: after Cancel its bass is
    // still 0.
    Form().tbBass->setValue(48);
    EXPECT_EQ(Form().lblBassLevel->text(), "6.00dB");
    Form().Button2->click();
  });
  EXPECT_EQ(Form().Execute(&a, FRouter), QDialog::Rejected);
  EXPECT_EQ(a.Bass, 0) << "Cancel stores nothing";
  EXPECT_FALSE(Flags());

  Act("frmControllerAdvanced", [&](QDialog&) {
    // Every value set here differs from the starting 0, 1, 30 and 1, so each check below would
    // notice a control that was not stored.
    Form().tbBass->setValue(48);
    Form().tbTreble->setValue(12);
    Form().tbBalance->setValue(0);
    Form().cbEQ->setCurrentIndex(3);
    Form().Button1->click();
  });
  EXPECT_EQ(Form().Execute(&a, FRouter), QDialog::Accepted);
  EXPECT_EQ(a.Bass, 48);
  EXPECT_EQ(a.Treble, 12);
  EXPECT_EQ(a.Balance, 0);
  EXPECT_EQ(a.EQ, 3);
  EXPECT_TRUE(BothFlags());
}

TEST_F(ControllerAdvancedTest, ASubZoneShowsRepeatIRAndKeepsItsOtherOptionBits) {
  // Options and RepeatIR are used through TVOK30. The static_cast checks nothing at run time, so
  // the ID must name a controller of that type.
  auto& sub = static_cast<TVOK30&>(Controller(TVOKID::VOKBE));
  // The extra 64 is there to show that OK carries the whole set of bits through and does not
  // rebuild it from the boxes on the form alone.
  sub.Options = kOptionFourOhm | kOptionLocalIR | kOptionAutoMellow | 64;
  sub.RepeatIR = false;
  Act("frmControllerAdvanced", [&](QDialog& dialog) {
    EXPECT_FALSE(Form().cbRepeatIR->isHidden());
    EXPECT_TRUE(Form().cbProcessLocalIR->isHidden());
    EXPECT_TRUE(Form().cbDigitalPeakProtect->isHidden());
    EXPECT_TRUE(Form().cbAutoMellow->isHidden());
    // The hidden boxes hold the sub-zone's bits all the same.
    EXPECT_FALSE(Form().cbDigitalPeakProtect->isChecked());
    EXPECT_TRUE(Form().cbAutoMellow->isChecked());
    EXPECT_TRUE(Form().cbProcessLocalIR->isChecked());
    EXPECT_FALSE(Form().cbRepeatIR->isChecked());
    SaveScreenshot(&dialog, "TfrmControllerAdvanced.png");
    Form().cbRepeatIR->setChecked(true);
    Form().Button1->click();
  });
  EXPECT_EQ(Form().Execute(&sub, FRouter), QDialog::Accepted);
  EXPECT_TRUE(sub.RepeatIR);
  // Ticking the box changed RepeatIR, which is a field of its own; the option bits come out
  // exactly as they went in.
  EXPECT_EQ(sub.Options, kOptionFourOhm | kOptionLocalIR | kOptionAutoMellow | 64);
}

TEST_F(ControllerAdvancedTest, ABadControllerReferenceIsReported) {
  // No script is planned, because without a controller Execute reports the error and returns
  // without opening the dialog.
  EXPECT_EQ(Form().Execute(nullptr, FRouter), QDialog::Rejected);
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "Could not display advanced properties screen. Internal error: Bad Controller "
            "Reference");
  EXPECT_FALSE(Flags());
}

TEST_F(ControllerAdvancedTest, CtrlSTogglesTheStateButton) {
  Act("frmControllerAdvanced", [&](QDialog&) {
    // Pressed on a slider: the dialog sees it first.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "s");
    QCoreApplication::sendEvent(Form().tbBass, &press);
    EXPECT_FALSE(Form().btnState->isHidden());
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    // An S without Ctrl must leave the button as it is; had it toggled too, the button would be
    // hidden again here.
    QCoreApplication::sendEvent(Form().tbBass, &plain);
    EXPECT_FALSE(Form().btnState->isHidden());
    // The second Ctrl+S goes to the other slider and still hides the button, so the toggle belongs
    // to the dialog and not to the control that has the focus.
    QCoreApplication::sendEvent(Form().tbTreble, &press);
    EXPECT_TRUE(Form().btnState->isHidden());
    Form().Button2->click();
  });
  Form().Execute(&Controller(TVOKID::VOKA), FRouter);
}

}  // namespace
}  // namespace kel
