/*
 * Edits one input in a modal dialog. Execute fills the controls from the input, clears the change
 * flags and runs the dialog; while the user works, the change handlers only set flags and update
 * the trim label. The input is handed on for storing only at OK, when btnSaveClick gathers the
 * controls and flags into one TInputEdit for SaveInputEdit. Cancel, Escape and the window frame
 * share one path through Button2Click. FFilling keeps the signals caused by filling from counting
 * as the user's changes.
 */
#include "ui/shell/TForm2.h"
#include "base/TrNoop.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "flows/SourceEdits.h"
#include "model/SystemModel.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/WindowText.h"

namespace kel {

namespace {

// The slider's ends in whole dB. Execute clamps a stored trim to the same two values, so the two
// uses must stay in step.
constexpr int kMinTrim = -30;
constexpr int kMaxTrim = 6;

}  // namespace

TForm2::TForm2(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("Form2");
  setWindowTitle(tr("Configure Input"));
  SetDialogLook(*this);

  Panel1 = NewBanner(this, "Panel1", tr("Configure Input"));
  Panel2 = NewSideStrip(this, "Panel2");
  lblType = NewNamed<QLabel>(this, "lblType", tr("Kind:"));
  lblKind = NewNamed<QLabel>(this, "lblKind");
  Label7 = NewNamed<QLabel>(this, "Label7", tr("Connection Point:"));
  lblConnectionName = NewNamed<QLabel>(this, "lblConnectionName");
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Input Name (14 Characters):"));
  edtName = NewNamed<QLineEdit>(this, "edtName");
  Label4->setBuddy(edtName);
  edtName->setToolTip(tr("This name will be displayed on the controller's Select Source menu."));
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Input Trim:"));
  TrackBar1 = NewNamed<QSlider>(this, "TrackBar1", Qt::Horizontal);
  TrackBar1->setRange(kMinTrim, kMaxTrim);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(3);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setTickInterval(3);
  TrackBar1->setToolTip(tr("Adjusts the level of the input as soon as it enters the system."));
  lblTrim = NewNamed<QLabel>(this, "lblTrim", tr("0 dB"));
  // Reserves the width of the longest text in the range plus 8 pixels, so the row does not shift
  // as the slider moves.
  lblTrim->setMinimumWidth(lblTrim->fontMetrics().horizontalAdvance(tr("-30 dB")) + 8);
  Label5 = NewNamed<QLabel>(this, "Label5", tr("Input Active?:"));
  cmbActive = NewNamed<QComboBox>(this, "cmbActive");
  // The order matters: Execute and btnSaveClick both take index 0 as active and index 1 as
  // inactive.
  cmbActive->addItems({tr("YES"), tr("NO")});
  cmbActive->setToolTip(
      tr("An Active input will be selectable by Controllers. An inactive input will not be "
         "selectable by ANY controllers."));
  btnSave = NewNamed<QPushButton>(this, "btnSave", tr("OK"));
  btnSave->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Cancel"));
  Button4 = NewNamed<QPushButton>(this, "Button4", tr("Advanced..."));
  Button4->hide();

  // Connected only after the range and the items are set, so building the controls does not count
  // as a change.
  connect(edtName, &QLineEdit::textChanged, this, [this] { edtNameChange(); });
  connect(cmbActive, &QComboBox::currentIndexChanged, this, [this] { cmbActiveChange(); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(btnSave, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { btnSaveClick(); }); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { Button2Click(); }); });

  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(10);
  fields->setVerticalSpacing(10);
  fields->addWidget(lblType, 0, 0);
  fields->addWidget(lblKind, 0, 1, 1, 2);
  fields->addWidget(Label7, 1, 0);
  fields->addWidget(lblConnectionName, 1, 1, 1, 2);
  fields->addWidget(Label4, 2, 0);
  fields->addWidget(edtName, 2, 1, 1, 2);
  fields->addWidget(Label3, 3, 0);
  fields->addWidget(TrackBar1, 3, 1);
  fields->addWidget(lblTrim, 3, 2);
  fields->addWidget(Label5, 4, 0);
  fields->addWidget(cmbActive, 4, 1, Qt::AlignLeft);
  fields->setColumnMinimumWidth(1, 220);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button4);
  buttons->addStretch();
  buttons->addWidget(btnSave);
  buttons->addWidget(Button2);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(14, 14, 16, 12);
  right->addLayout(fields);
  right->addSpacing(12);
  right->addLayout(buttons);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(Panel2);
  body->addLayout(right);

  SetBannerLayout(*this, Panel1, body);
}

// ikGeneric leaves the switch and shares the last return with any value that has no case, so a
// kind without its own text reads as "Generic Input".
QString TForm2::KindText(TInputKind kind) {
  switch (kind) {
    case ikGeneric:
      break;
    case ikNIV:
      return tr("KeL Input Module (NIV)");
    case ikVOK:
      return tr("KeL Amplified Controller Microphone Out");
    case ikExpansion:
      return tr("KeL Expansion Module, Bay #0");
    case ikRouter:
      return tr("Router Local Input");
  }
  return tr("Generic Input");
}

// Both arguments are kept as pointers for btnSaveClick, so they must stay alive while the dialog
// runs.
int TForm2::Execute(TInput& input, const TInputList& inputs) {
  FInput = &input;
  FInputList = &inputs;
  FFilling = true;
  lblKind->setText(KindText(input.Kind));
  lblConnectionName->setText(QString::fromStdString(input.ConnectionName));
  edtName->setText(FromText(input.Name));
  cmbActive->setCurrentIndex(input.Active ? 0 : 1);
  // A trim from a file may lie outside the slider (or be no number): it shows at the nearest end.
  const float trim = std::isnan(input.Trim) ? 0.0f
                                            : std::clamp(input.Trim, static_cast<float>(kMinTrim),
                                                         static_cast<float>(kMaxTrim));
  // Halves round away from zero: -2.5 shows as -3, while 10 was already clamped to 6. The input
  // keeps its own value here, and FTrimMoved later tells the save whether the user moved the
  // slider or merely saw a rounded trim.
  TrackBar1->setValue(static_cast<int>(std::lround(trim)));
  // Set directly because valueChanged is not emitted when the slider already stood at this value.
  lblTrim->setText(QString(tr("%1 dB")).arg(TrackBar1->value()));
  FFilling = false;
  FChanged = FActiveChanged = FTrimMoved = false;
  edtName->setFocus();
  return exec();
}

// The text is not compared with the original, so typing a letter and deleting it again still
// counts as a change.
void TForm2::edtNameChange() {
  if (!FFilling) FChanged = true;
}

void TForm2::cmbActiveChange() {
  if (FFilling) return;
  FChanged = true;
  FActiveChanged = true;
}

void TForm2::TrackBar1Change() {
  // The label is updated before the FFilling test, so it follows the slider during filling too.
  lblTrim->setText(QString(tr("%1 dB")).arg(TrackBar1->value()));
  if (FFilling) return;
  FChanged = true;
  FTrimMoved = true;
}

void TForm2::btnSaveClick() {
  if (!FInput || !FInputList) return;
  const std::optional<std::string> name = ToText(edtName->text());
  // Without a storable name nothing is saved and the dialog stays open on the entered text.
  if (!name)
    return RefuseUnstorableText(FPrompts, KEL_TR_NOOP("kel::Messages", "source name"),
                                edtName->text().toStdString());
  TInputEdit edit;
  edit.Name = *name;
  edit.Trim = TrackBar1->value();
  edit.Active = cmbActive->currentIndex() == 0;
  edit.Changed = FChanged;
  edit.ActiveChanged = FActiveChanged;
  edit.TrimMoved = FTrimMoved;
  // The dialog closes only when the save reports success; otherwise the entries and flags remain
  // for another try.
  if (SaveInputEdit(FPrompts, FState, *FInput, *FInputList, edit)) accept();
}

void TForm2::Button2Click() {
  // The base class is named on purpose: reject() is overridden to call this method, so a plain
  // call would come back here and ask again.
  if (ConfirmInputCancel(FPrompts, FChanged)) QDialog::reject();
}

void TForm2::reject() {
  Guarded(FPrompts, kApplicationTitle, [this] { Button2Click(); });
}

}  // namespace kel
