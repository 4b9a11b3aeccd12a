/*
 * Lets the user choose the carrier for passed-through IR from three fixed frequencies or a typed
 * number of kHz. Execute turns the incoming word into a checked radio button, UpdateFromControls
 * turns the controls into FFrequency in Hz, and done turns that into the word left in Value. A
 * frequency that has no word keeps the dialog open, so Value is ready for the caller once Execute
 * returns.
 */
#include "ui/ir/TfrmIRModulation.h"
#include "base/TrNoop.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/IRModulation.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"

namespace kel {
namespace {

constexpr const char* kInvalidFrequency = KEL_TR_NOOP(
    "kel::Messages",
    "Invalid custom frequency entered. The frequency must be an integer number between 1 and 250.");

}  // namespace

TfrmIRModulation::TfrmIRModulation(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmIRModulation");
  setWindowTitle(tr("IR Modulation Frequency"));
  SetDialogLook(*this);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Select IR Passthrough Modulation Frequency:"));
  rb37 = NewNamed<QRadioButton>(this, "rb37", tr("37kHz (Default)"));
  rb45 = NewNamed<QRadioButton>(this, "rb45", tr("45kHz"));
  rb50 = NewNamed<QRadioButton>(this, "rb50", tr("50kHz"));
  rbCustom = NewNamed<QRadioButton>(this, "rbCustom", tr("Custom"));
  edtCustom = NewNamed<QLineEdit>(this, "edtCustom");
  edtCustom->setAccessibleName(tr("Custom frequency in kHz"));
  edtCustom->setFixedWidth(60);
  Label2 = NewNamed<QLabel>(this, "Label2", "kHz");
  btnClose = NewNamed<QPushButton>(this, "btnClose", tr("Close"));
  btnClose->setDefault(true);
  rb37->setChecked(true);

  // The group is exclusive, so one button is checked at a time and Carrier can test them one after
  // another.
  auto* group = new QButtonGroup(this);
  for (QRadioButton* rb : {rb37, rb45, rb50, rbCustom}) {
    group->addButton(rb);
    connect(rb, &QRadioButton::clicked, this, &TfrmIRModulation::UpdateFromControls);
  }
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* custom = new QHBoxLayout;
  custom->addWidget(rbCustom);
  custom->addWidget(edtCustom);
  custom->addWidget(Label2);
  custom->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(6);
  layout->addWidget(Label1);
  layout->addSpacing(4);
  for (QRadioButton* rb : {rb37, rb45, rb50}) layout->addWidget(rb);
  layout->addLayout(custom);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmIRModulation::Execute(uint16_t value) {
  Value = ValidIRModulation(value);
  const TIRCarrierChoice choice = IRCarrierOfWord(Value);
  switch (choice.Carrier) {
    case TIRCarrier::kHz37:
      rb37->setChecked(true);
      break;
    case TIRCarrier::kHz45:
      rb45->setChecked(true);
      break;
    case TIRCarrier::kHz50:
      rb50->setChecked(true);
      break;
    case TIRCarrier::Custom:
      rbCustom->setChecked(true);
      edtCustom->setText(QString::number(choice.CustomKHz));
      break;
  }
  // setChecked does not emit clicked, so the custom field and FFrequency have to be brought into
  // line by hand before the dialog shows.
  UpdateFromControls();
  return exec();
}

void TfrmIRModulation::UpdateFromControls() {
  const bool custom = rbCustom->isChecked();
  edtCustom->setEnabled(custom);
  Label2->setEnabled(custom);
  FFrequency = IRCarrierHz(Carrier(), edtCustom->text().toStdString());
}

// 37 kHz is the answer when no other button is checked, which matches the button the constructor
// checks.
TIRCarrier TfrmIRModulation::Carrier() const {
  return rbCustom->isChecked() ? TIRCarrier::Custom
         : rb45->isChecked()   ? TIRCarrier::kHz45
         : rb50->isChecked()   ? TIRCarrier::kHz50
                               : TIRCarrier::kHz37;
}

// accept and reject both end here, so Close and Escape get the same check, and the word is stored
// whatever the result code is.
void TfrmIRModulation::done(int result) {
  // Typing in edtCustom is not connected to anything, so FFrequency may be stale until the text is
  // read again here.
  UpdateFromControls();
  const auto word = IRModulationOfHz(Carrier(), FFrequency);
  if (!word) {
    FPrompts.Message(TMsgType::Plain, kApplicationTitle, kInvalidFrequency);
    // Leaving without QDialog::done keeps the dialog open and Value unchanged.
    return;
  }
  Value = *word;
  QDialog::done(result);
}

}  // namespace kel
