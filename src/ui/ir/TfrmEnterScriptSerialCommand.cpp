/*
 * Edits one serial command in a modal dialog and can send the text on trial first. Execute fills
 * the controls from the command, lends it to the button handlers through FCommand and clears the
 * pointers when the dialog closes. StoreInto leads from the controls back to a command: OK runs it
 * on the caller's command, the test on a temporary one. FChanged decides whether cancelling asks
 * first.
 */
#include "ui/ir/TfrmEnterScriptSerialCommand.h"
#include "base/TrNoop.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "flows/SourceEdits.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"

namespace kel {

TfrmEnterScriptSerialCommand::TfrmEnterScriptSerialCommand(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmEnterScriptSerialCommand");
  setWindowTitle(tr("Enter Serial Command "));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Serial String to Transmit:"));
  edtCommand = NewNamed<QLineEdit>(this, "edtCommand");
  Label1->setBuddy(edtCommand);
  edtCommand->setMinimumWidth(360);
  cbHexCodes = NewNamed<QCheckBox>(this, "cbHexCodes", tr("Interpret '\\XX' as ASCII codes"));
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Command Terminator:"));
  rbNone = NewNamed<QRadioButton>(this, "rbNone", tr("None"));
  rbCR = NewNamed<QRadioButton>(this, "rbCR", "CR");
  rbCRLF = NewNamed<QRadioButton>(this, "rbCRLF", tr("CR / LF"));
  rbNone->setChecked(true);
  btnTest = NewNamed<QPushButton>(this, "btnTest", tr("Test Command"));
  btnOK = NewNamed<QPushButton>(this, "btnOK", tr("OK"));
  btnOK->setDefault(true);
  btnCancel = NewNamed<QPushButton>(this, "btnCancel", tr("Cancel"));

  // Typing a text and then restoring the old one still counts as a change, since nothing is
  // compared. FFilling holds the flag back while Execute loads the controls.
  const auto changed = [this] {
    if (!FFilling) FChanged = true;
  };
  connect(edtCommand, &QLineEdit::textChanged, this, changed);
  connect(cbHexCodes, &QCheckBox::toggled, this, changed);
  for (QRadioButton* rb : {rbNone, rbCR, rbCRLF})
    connect(rb, &QRadioButton::toggled, this, changed);
  // Turns a member handler into a slot that runs inside Guarded. The inner lambda copies the
  // member pointer, because the parameter is gone by the time a click comes.
  const auto guarded = [this](void (TfrmEnterScriptSerialCommand::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
    };
  };
  connect(btnTest, &QPushButton::clicked, this,
          guarded(&TfrmEnterScriptSerialCommand::btnTestClick));
  connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmEnterScriptSerialCommand::btnOKClick));
  connect(btnCancel, &QPushButton::clicked, this,
          guarded(&TfrmEnterScriptSerialCommand::btnCancelClick));

  auto* terminators = new QHBoxLayout;
  terminators->addWidget(Label2);
  terminators->addWidget(rbNone);
  terminators->addWidget(rbCR);
  terminators->addWidget(rbCRLF);
  terminators->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnTest);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addWidget(Label1);
  layout->addWidget(edtCommand);
  layout->addWidget(cbHexCodes);
  layout->addSpacing(6);
  layout->addLayout(terminators);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmEnterScriptSerialCommand::Execute(TIRScriptCommand_Serial& command,
                                           TRouterInterface& router, int bay) {
  FCommand = &command;
  FRouter = &router;
  FBay = bay;
  // Setting the controls fires their change signals, so the flag stays up until the text, the last
  // of them, is in.
  FFilling = true;
  cbHexCodes->setChecked((command.Flags & kSerialInterpretHex) != 0);
  // Without a terminator bit the choice stays as it was.
  if (command.Flags & kSerialTermNone)
    rbNone->setChecked(true);
  else if (command.Flags & kSerialTermCR)
    rbCR->setChecked(true);
  else if (command.Flags & kSerialTermCRLF)
    rbCRLF->setChecked(true);
  edtCommand->setText(FromText(command.GetText()));
  FFilling = false;
  FChanged = false;
  edtCommand->setFocus();
  const bool accepted = exec() == QDialog::Accepted;
  FCommand = nullptr;
  FRouter = nullptr;
  return accepted;
}

bool TfrmEnterScriptSerialCommand::StoreInto(TIRScriptCommand_Serial& command) const {
  // Converted before anything is written, so a refused text leaves the command as it was.
  const std::optional<std::string> text = ToText(edtCommand->text());
  if (!text) {
    RefuseUnstorableText(FPrompts, KEL_TR_NOOP("kel::Messages", "serial text"),
                         edtCommand->text().toStdString());
    return false;
  }
  // Flags is built anew and takes over no bits from the old value. The radio buttons share a
  // parent and exclude each other, so one terminator bit is added: a ticked box with CR gives
  // kSerialInterpretHex | kSerialTermCR.
  uint32_t flags = cbHexCodes->isChecked() ? kSerialInterpretHex : 0;
  if (rbNone->isChecked()) flags |= kSerialTermNone;
  if (rbCR->isChecked()) flags |= kSerialTermCR;
  if (rbCRLF->isChecked()) flags |= kSerialTermCRLF;
  command.Flags = flags;
  command.SetText(*text);
  return true;
}

void TfrmEnterScriptSerialCommand::btnTestClick() {
  if (!FRouter) return;
  TWaitCursor wait;
  // reject looks at btnCancel, so while it is disabled here Escape and the window's close button
  // cannot end the dialog under a running send.
  TDisabledWhile busy{btnTest, btnOK, btnCancel};
  // A temporary command takes the text, so a test leaves the edited one untouched until OK.
  TIRScriptCommand_SendSerial trial;
  if (!StoreInto(trial)) return;
  FRouter->Bays().SendSerialString(trial.GetTerminatedText(), FBay);
}

void TfrmEnterScriptSerialCommand::btnOKClick() {
  // StoreInto has already shown the refusal when it returns false; the dialog stays open for the
  // text to be corrected.
  if (FCommand && !StoreInto(*FCommand)) return;
  accept();
}

void TfrmEnterScriptSerialCommand::btnCancelClick() {
  reject();
}

void TfrmEnterScriptSerialCommand::reject() {
  if (!btnCancel->isEnabled()) return;  // a test is on the line
  // An unchanged command is dropped without a question. After an edit, any answer but Yes keeps
  // the dialog open with what was typed.
  if (FChanged &&
      FPrompts.Message(TMsgType::Confirmation, KEL_TR_NOOP("kel::Messages", "Are you sure?"),
                       kSerialCancelQuestion, TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;
  QDialog::reject();
}

}  // namespace kel
