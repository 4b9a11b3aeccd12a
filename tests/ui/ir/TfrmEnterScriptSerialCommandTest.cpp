// The serial text dialog: flags and terminators in and out, the test through the module, and
// the question only when something was changed.
#include "ui/ir/TfrmEnterScriptSerialCommand.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "IRDialogFixture.h"

namespace kel {
namespace {

// Drives the serial command dialog against a simulated module: a command is loaded into the
// controls, edited, tried through the module in the bay, and then stored back or dropped. Each
// test queues its clicks with Act before it calls Execute, because Execute returns only when the
// dialog has closed. The same dialog object serves every opening within a test, so what it keeps
// from one opening to the next is part of what is checked.
class SerialCommandTest : public IRDialogTest {
 protected:
  TfrmEnterScriptSerialCommand& Form() { return *FDialogs.frmEnterScriptSerialCommand; }
};

TEST_F(SerialCommandTest, FlagsAndTerminatorsGoBothWays) {
  struct Case {
    uint32_t flags;
    QRadioButton* TfrmEnterScriptSerialCommand::*shown;
    bool hex;
  };
  // The CRLF row must stay last: the dialog keeps its radio choice between openings, and the check
  // with the bare command after the loop expects to find CRLF still chosen.
  const Case cases[] = {
      {kSerialTermNone, &TfrmEnterScriptSerialCommand::rbNone, false},
      {kSerialTermCR | kSerialInterpretHex, &TfrmEnterScriptSerialCommand::rbCR, true},
      {kSerialTermCRLF, &TfrmEnterScriptSerialCommand::rbCRLF, false},
  };
  for (const Case& c : cases) {
    TIRScriptCommand_SendSerial command;
    command.Flags = c.flags;
    command.SetText("PWR ON");
    Act("frmEnterScriptSerialCommand", [&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Enter Serial Command ");
      EXPECT_TRUE((Form().*c.shown)->isChecked()) << c.flags;
      EXPECT_EQ(Form().cbHexCodes->isChecked(), c.hex);
      EXPECT_EQ(Form().edtCommand->text(), "PWR ON");
      EXPECT_FALSE(Form().Changed());
      if (c.flags == kSerialTermCRLF) SaveScreenshot(&dialog);
      Form().edtCommand->setText("PWR OFF");
      Form().btnOK->click();
    });
    EXPECT_TRUE(Form().Execute(command, *FRouter, kBay));
    // The whole flag word is compared, so for the CR row this also shows that the hex bit is put
    // back along with the terminator.
    EXPECT_EQ(command.Flags, c.flags);
    EXPECT_EQ(command.GetText(), "PWR OFF");
  }
  // Without a terminator bit the last choice stays; "OK" then stores it.
  TIRScriptCommand_SendSerial bare;
  Act("frmEnterScriptSerialCommand", [&](QDialog&) {
    EXPECT_TRUE(Form().rbCRLF->isChecked());
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().Execute(bare, *FRouter, kBay));
  EXPECT_EQ(bare.Flags, kSerialTermCRLF);
}

TEST_F(SerialCommandTest, TestSendsWhatIsShownWithoutStoringIt) {
  TIRScriptCommand_SendSerial command;
  command.Flags = kSerialTermNone;
  command.SetText("OLD");
  Act("frmEnterScriptSerialCommand", [&](QDialog&) {
    Form().edtCommand->setText("INPUT 3");
    Form().rbCR->click();
    Form().btnTest->click();
    // The module gets the edited text plus the CR just chosen, while the command itself still
    // holds OLD with no terminator.
    EXPECT_EQ(RAX().SerialSent(), std::vector<std::string>{"INPUT 3\r"});
    // Changed: Cancel asks, No stays, Yes closes without storing.
    FPrompts.Answer(TMsgResult::No);
    Form().btnCancel->click();
    EXPECT_TRUE(Form().isVisible());
    FPrompts.Answer(TMsgResult::Yes);
    Form().btnCancel->click();
  });
  EXPECT_FALSE(Form().Execute(command, *FRouter, kBay));
  EXPECT_EQ(command.GetText(), "OLD");
  EXPECT_EQ(command.Flags, kSerialTermNone);
  ASSERT_EQ(FPrompts.Shown().size(), 2u);
  EXPECT_EQ(FPrompts.Shown()[0].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "Changes made to this serial command will be lost, are you sure you want to cancel?");
  EXPECT_EQ(FPrompts.Shown()[0].type, TMsgType::Confirmation);
}

TEST_F(SerialCommandTest, CancelUntouchedAsksNothing) {
  TIRScriptCommand_SendSerial command;
  command.Flags = kSerialTermCR;
  command.SetText("MUTE");
  // A change accepted in an earlier opening does not count as one in the next.
  Act("frmEnterScriptSerialCommand", [&](QDialog&) {
    // The command goes from CR to no terminator here, and OK stores that without a question; the
    // second opening starts from the stored value and must count as unchanged.
    Form().rbNone->click();
    Form().btnOK->click();
  });
  EXPECT_TRUE(Form().Execute(command, *FRouter, kBay));
  Act("frmEnterScriptSerialCommand", [&](QDialog&) { Form().btnCancel->click(); });
  EXPECT_FALSE(Form().Execute(command, *FRouter, kBay));
  EXPECT_TRUE(FPrompts.Shown().empty());
}

}  // namespace
}  // namespace kel
