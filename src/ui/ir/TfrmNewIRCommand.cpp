/*
 * Edits one icon command in place. Execute keeps pointers to the caller's router, device and
 * command, loads the widgets from them, runs modally and clears the pointers again. The two radio
 * buttons decide which controls are enabled and what OK stores. The label, mode and key reach the
 * command only in btnOKClick, while the script button hands the command's own script to the script
 * editor.
 */
#include "ui/ir/TfrmNewIRCommand.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/TextCase.h"
#include "flows/SourceEdits.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WindowText.h"
#include "ui/ir/KeyListRows.h"
#include "ui/ir/TfrmIRScripts.h"

namespace kel {

TfrmNewIRCommand::TfrmNewIRCommand(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FIR(ir) {
  setObjectName("frmNewIRCommand");
  setWindowTitle(tr("New Command"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblDescription = NewNamed<QLabel>(this, "lblDescription", tr("Unknown Device"));
  QFont bold = lblDescription->font();
  bold.setBold(true);
  lblDescription->setFont(bold);
  lblLabel = NewNamed<QLabel>(this, "lblLabel", tr("Label:"));
  edtLabel = NewNamed<QLineEdit>(this, "edtLabel");
  lblLabel->setBuddy(edtLabel);
  // The limit also cuts text set from code: a stored label of ten characters would show only its
  // first eight.
  edtLabel->setMaxLength(kIconLabelLength);
  edtLabel->setFixedWidth(120);
  rbSendSingle = NewNamed<QRadioButton>(this, "rbSendSingle", tr("Send Single Key Code"));
  lblSelectCode = NewNamed<QLabel>(this, "lblSelectCode", tr("Select Code:"));
  cbKey = NewNamed<QComboBox>(this, "cbKey");
  lblSelectCode->setBuddy(cbKey);
  cbKey->setMinimumWidth(340);
  cbKey->setMaxVisibleItems(20);
  lblNoKeys = NewNamed<QLabel>(
      this, "lblNoKeys",
      tr("No keys codes are available for this device. New codes can be learned from the Select "
         "Device screen."));
  lblNoKeys->setWordWrap(true);
  lblNoKeys->setMinimumWidth(340);
  rbPlayScript = NewNamed<QRadioButton>(this, "rbPlayScript", tr("Play Script"));
  btnScript = NewNamed<QPushButton>(this, "btnScript", tr("Create / Edit Script..."));
  btnOK = NewNamed<QPushButton>(this, "btnOK", tr("OK"));
  btnOK->setDefault(true);
  btnCancel = NewNamed<QPushButton>(this, "btnCancel", tr("Cancel"));
  lblActionCode = NewNamed<QLabel>(this, "lblActionCode");
  lblActionCode->hide();

  // Turns a member handler into a slot that runs inside Guarded. The returned lambda takes no
  // arguments, so the checked flag that clicked carries is dropped.
  const auto guarded = [this](void (TfrmNewIRCommand::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
    };
  };
  // clicked comes from the user's action and not from setChecked, which is why Execute has to call
  // EnableChoice itself.
  connect(rbSendSingle, &QRadioButton::clicked, this,
          guarded(&TfrmNewIRCommand::rbSendSingleClick));
  connect(rbPlayScript, &QRadioButton::clicked, this,
          guarded(&TfrmNewIRCommand::rbPlayScriptClick));
  connect(btnScript, &QPushButton::clicked, this, guarded(&TfrmNewIRCommand::btnScriptClick));
  connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmNewIRCommand::btnOKClick));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* label = new QHBoxLayout;
  label->addWidget(lblLabel);
  label->addWidget(edtLabel);
  label->addStretch();
  auto* single = new QGridLayout;
  single->setContentsMargins(22, 0, 0, 0);
  single->addWidget(lblSelectCode, 0, 0);
  single->addWidget(cbKey, 0, 1);
  single->addWidget(lblNoKeys, 1, 0, 1, 2);
  single->setColumnStretch(1, 1);
  auto* script = new QHBoxLayout;
  script->setContentsMargins(22, 0, 0, 0);
  script->addWidget(btnScript);
  script->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblActionCode);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addWidget(lblDescription);
  layout->addSpacing(4);
  layout->addLayout(label);
  layout->addSpacing(6);
  layout->addWidget(rbSendSingle);
  layout->addLayout(single);
  layout->addSpacing(6);
  layout->addWidget(rbPlayScript);
  layout->addLayout(script);
  layout->addSpacing(10);
  layout->addLayout(buttons);
  // The window follows its layout, so it changes size when Execute swaps the key box for the text
  // about missing keys.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmNewIRCommand::Execute(TRouterInterface& router, TIRDevice& device, int bay,
                               TIRCommand& command) {
  FRouter = &router;
  FDevice = &device;
  FCommand = &command;
  FBay = bay;
  lblActionCode->hide();
  (command.PlayScript ? rbPlayScript : rbSendSingle)->setChecked(true);
  lblDescription->setText(FromText(device.Description));
  FKeys = DeviceKeys(FIR.Library, device);
  FKeyOffset = FKeys.KeyOffset;
  FillKeyRows(*cbKey, FKeys);
  // The first row is the fallback for a command whose key is not in the list; a match found
  // further down replaces it.
  if (cbKey->count() > 0) cbKey->setCurrentIndex(0);
  const bool none = FKeys.Items.empty();
  cbKey->setVisible(!none);
  lblSelectCode->setVisible(!none);
  lblNoKeys->setVisible(none);
  edtLabel->setText(FromText(command.LabelText));
  // A key is looked up by Learned and KeyIndex together, the same pair that OK stores. A negative
  // row means the list does not have it.
  const int row = RowOfKey(FKeys, {command.Learned, command.KeyIndex});
  if (row >= 0) cbKey->setCurrentIndex(row);
  EnableChoice();
  const bool accepted = exec() == QDialog::Accepted;
  // The handlers test these pointers for null, so clearing them keeps a later call outside Execute
  // from reaching the caller's objects.
  FRouter = nullptr;
  FDevice = nullptr;
  FCommand = nullptr;
  return accepted;
}

// The script button and the key controls are enabled in turn, never both. The label box stays
// usable in either mode.
void TfrmNewIRCommand::EnableChoice() {
  const bool script = rbPlayScript->isChecked();
  lblSelectCode->setEnabled(!script);
  cbKey->setEnabled(!script);
  btnScript->setEnabled(script);
}

void TfrmNewIRCommand::rbSendSingleClick() {
  EnableChoice();
}
void TfrmNewIRCommand::rbPlayScriptClick() {
  EnableChoice();
}

void TfrmNewIRCommand::btnScriptClick() {
  // Scripts is null until the owner sets it, and the other three are null outside Execute; the
  // click then does nothing.
  if (!Scripts || !FRouter || !FDevice || !FCommand) return;
  Scripts->Execute(*FRouter, *FDevice, FBay, FCommand->Script);
}

void TfrmNewIRCommand::btnOKClick() {
  const std::optional<std::string> label = ToText(edtLabel->text());
  // Text that cannot be converted is refused before anything is written, so the command is
  // unchanged and the dialog stays open for another try.
  if (!label) return RefuseUnstorableText(FPrompts, "label", edtLabel->text().toStdString());
  if (FCommand) {
    if (rbSendSingle->isChecked()) {
      // The row number is the only link between the box and the key, so FKeys must still be the
      // list the box was filled from.
      const TKeyChoice key = KeyOfRow(FKeys, cbKey->currentIndex());
      FCommand->PlayScript = false;
      FCommand->Learned = key.Learned;
      FCommand->KeyIndex = key.KeyIndex;
    } else {
      // A script command keeps no key: the earlier choice is overwritten with KeyIndex -1, and
      // going back to a single key means choosing again.
      FCommand->PlayScript = true;
      FCommand->Learned = false;
      FCommand->KeyIndex = -1;
    }
    // The label is stored in upper case whatever was typed: "Play1" becomes "PLAY1".
    FCommand->LabelText = AsciiUpperText(*label);
  }
  accept();
}

// Presses on the dialog itself arrive here, and so do those on plain labels, which pass them on to
// their parent; a button keeps its own clicks. The code stays visible until the next Execute hides
// it.
void TfrmNewIRCommand::mousePressEvent(QMouseEvent* event) {
  if (FCommand && (event->modifiers() & Qt::ControlModifier)) {
    lblActionCode->setText(tr("Action Code: ") + QString::number(FCommand->ActionCode));
    lblActionCode->show();
  }
  QDialog::mousePressEvent(event);
}

}  // namespace kel
