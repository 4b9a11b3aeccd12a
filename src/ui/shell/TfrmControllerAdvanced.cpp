/*
 * Edits the default tone, balance and EQ of one controller, and the option flags of a TVOK30.
 * Execute copies the controller's values into the widgets, runs the dialog and, only after OK,
 * gathers the widgets into one edit for SaveControllerAdvanced; until then the changes live in the
 * widgets alone. The controller and router are also kept as pointers for the live view, whose
 * button Ctrl+S shows and hides.
 */
#include "ui/shell/TfrmControllerAdvanced.h"
#include "base/TrNoop.h"
#include "ui/common/WindowText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "flows/ControllerEdits.h"
#include "model/SystemModel.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/shell/TfrmVokState.h"

namespace kel {

namespace {

// Slider positions run from 0 to 48. By the scale labels that spans -6 dB to +6 dB, so 24 is 0 dB,
// one step is 0.25 dB and a tick of 3 steps is 0.75 dB. The balance slider has the same range,
// with 24 in the centre.
constexpr int kToneMax = 48;
constexpr int kToneTick = 3;

QSlider* NewToneSlider(QWidget* parent, const char* name) {
  auto* slider = NewNamed<QSlider>(parent, name, Qt::Horizontal);
  slider->setRange(0, kToneMax);
  slider->setTickInterval(kToneTick);
  slider->setTickPosition(QSlider::TicksBelow);
  // Page Up, Page Down and a click beside the handle move by one tick.
  slider->setPageStep(kToneTick);
  slider->setMinimumWidth(240);
  return slider;
}

// The three scale labels under a slider: left, centre, right.
QWidget* NewScale(QWidget* parent, const char* name, const QString& left, const QString& centre,
                  const QString& right) {
  auto* scale = NewNamed<QWidget>(parent, name);
  auto* row = new QHBoxLayout(scale);
  row->setContentsMargins(0, 0, 0, 0);
  auto* l = new QLabel(left, scale);
  auto* c = new QLabel(centre, scale);
  auto* r = new QLabel(right, scale);
  l->setObjectName(QString(name) + "Left");
  c->setObjectName(QString(name) + "Centre");
  r->setObjectName(QString(name) + "Right");
  c->setAlignment(Qt::AlignCenter);
  r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* label : {l, c, r}) {
    QFont font = label->font();
    font.setPointSize(font.pointSize() - 1);
    label->setFont(font);
    // Equal stretch gives the three labels equal widths, which keeps the centre text under the
    // middle of the slider.
    row->addWidget(label, 1);
  }
  return scale;
}

}  // namespace

TfrmControllerAdvanced::TfrmControllerAdvanced(TUserPrompts& prompts, TAppState& state,
                                               QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmControllerAdvanced");
  setWindowTitle(tr("Advanced Controller Settings..."));
  SetDialogLook(*this);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Default Bass Level:"));
  tbBass = NewToneSlider(this, "tbBass");
  lblBassLevel = NewNamed<QLabel>(this, "lblBassLevel", "0.00dB");
  auto* bassScale = NewScale(this, "pnlBassScale", tr("-6dB"), tr("0dB"), tr("+6dB"));
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Default Treble Level:"));
  tbTreble = NewToneSlider(this, "tbTreble");
  lblTrebleLevel = NewNamed<QLabel>(this, "lblTrebleLevel", "0.00dB");
  auto* trebleScale = NewScale(this, "pnlTrebleScale", tr("-6dB"), tr("0dB"), tr("+6dB"));
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Default Balance:"));
  tbBalance = NewToneSlider(this, "tbBalance");
  auto* balanceScale = NewScale(this, "pnlBalanceScale", tr("L"), tr("CTR"), tr("R"));
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Default EQ Setting:"));
  cbEQ = NewNamed<QComboBox>(this, "cbEQ");
  // The item index is the EQ value that Execute loads and stores, so the order of these entries
  // must not change.
  cbEQ->addItems({tr("Rock"), tr("Jazz"), tr("Voice"), tr("EQ Off")});
  cbDigitalPeakProtect = NewNamed<QCheckBox>(this, "cbDigitalPeakProtect", tr("Peakshield (tm)"));
  cbAutoMellow = NewNamed<QCheckBox>(this, "cbAutoMellow", tr("Auto-Mellow (tm)"));
  cbRepeatIR = NewNamed<QCheckBox>(this, "cbRepeatIR", tr("Repeat Received Infrared"));
  cbProcessLocalIR = NewNamed<QCheckBox>(this, "cbProcessLocalIR", tr("Process Local Infrared"));
  btnState = NewNamed<QPushButton>(this, "btnState", tr("State"));
  // Hidden explicitly, so that the first Ctrl+S finds isHidden() true and shows it.
  btnState->hide();
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("OK"));
  Button1->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Cancel"));
  // The level labels are as wide as their widest text, so the slider does not move.
  const int levelWidth = lblBassLevel->fontMetrics().horizontalAdvance("-6.00dB") + 8;
  lblBassLevel->setMinimumWidth(levelWidth);
  lblTrebleLevel->setMinimumWidth(levelWidth);

  connect(tbBass, &QSlider::valueChanged, this, [this] { UpdateLevelLabels(); });
  connect(tbTreble, &QSlider::valueChanged, this, [this] { UpdateLevelLabels(); });
  connect(btnState, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { btnStateClick(); }); });
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  int row = 0;
  const struct {
    QLabel* Caption;
    QSlider* Slider;
    QLabel* Level;
    QWidget* Scale;
  } tones[] = {{Label1, tbBass, lblBassLevel, bassScale},
               {Label2, tbTreble, lblTrebleLevel, trebleScale},
               {Label3, tbBalance, nullptr, balanceScale}};
  // Each tone takes four grid rows: caption, slider with its level, scale, and an 8 pixel gap.
  // Bass thus fills rows 0 to 3, treble 4 to 7 and balance 8 to 11, and the EQ caption lands in
  // row 12. Balance has no level label, hence the null check.
  for (const auto& tone : tones) {
    grid->addWidget(tone.Caption, row++, 0, 1, 2);
    grid->addWidget(tone.Slider, row, 0);
    if (tone.Level) grid->addWidget(tone.Level, row, 1);
    ++row;
    grid->addWidget(tone.Scale, row++, 0);
    grid->setRowMinimumHeight(row++, 8);
  }
  grid->addWidget(Label4, row++, 0, 1, 2);
  grid->addWidget(cbEQ, row++, 0, Qt::AlignLeft);

  auto* options = new QVBoxLayout;
  options->setSpacing(4);
  for (QCheckBox* box : {cbDigitalPeakProtect, cbAutoMellow, cbRepeatIR, cbProcessLocalIR})
    options->addWidget(box);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnState);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(8);
  layout->addLayout(grid);
  layout->addLayout(options);
  layout->addLayout(buttons);
  // Lets the window shrink or grow as the check boxes and the State button are hidden or shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmControllerAdvanced::UpdateLevelLabels() {
  lblBassLevel->setText(QString::fromStdString(BassLevelText(tbBass->value())));
  lblTrebleLevel->setText(QString::fromStdString(TrebleLevelText(tbTreble->value())));
}

// A null controller is reported and answered with Rejected before the stored pointers are touched.
// The controller and router must outlive the modal run, as the live view button uses them through
// those pointers.
int TfrmControllerAdvanced::Execute(TVOK* controller, TRouterInterface& router) {
  if (!controller) {
    FPrompts.Message(
        TMsgType::Error, kApplicationTitle,
        KEL_TR_NOOP("kel::Messages",
                    "Could not display advanced properties screen. Internal error: Bad "
                    "Controller Reference"));
    return QDialog::Rejected;
  }
  FController = controller;
  FRouter = &router;
  // The sliders clamp to their range: a stored 60 would show as 48, and OK would then store 48.
  tbBass->setValue(controller->Bass);
  tbTreble->setValue(controller->Treble);
  tbBalance->setValue(controller->Balance);
  // The combo box has indexes 0 to 3; a value outside them, such as 7, is shown as off instead of
  // leaving nothing selected.
  cbEQ->setCurrentIndex(controller->EQ >= 0 && controller->EQ < cbEQ->count() ? controller->EQ
                                                                              : kEQOff);
  // setValue() emits no signal when the position stays the same, so the labels are refreshed once
  // here.
  UpdateLevelLabels();

  cbDigitalPeakProtect->hide();
  cbAutoMellow->hide();
  // The cast gives null for a controller that is not a TVOK30; only a TVOK30 is offered the
  // infrared repeat box.
  auto* sub = dynamic_cast<TVOK30*>(controller);
  cbRepeatIR->setVisible(sub != nullptr);
  cbProcessLocalIR->hide();
  // Three of these boxes stay hidden but are loaded all the same, because the edit below reads
  // them: the flags of a TVOK30 enter the edit with the values they had.
  if (sub) {
    cbDigitalPeakProtect->setChecked(sub->Options & kOptionPeakProtection);
    cbAutoMellow->setChecked(sub->Options & kOptionAutoMellow);
    cbProcessLocalIR->setChecked(sub->Options & kOptionLocalIR);
    cbRepeatIR->setChecked(sub->RepeatIR);
  }

  const int result = exec();
  // Cancel and Escape end here, with nothing stored.
  if (result != QDialog::Accepted) return result;
  TControllerAdvancedEdit edit;
  edit.Bass = tbBass->value();
  edit.Treble = tbTreble->value();
  edit.Balance = tbBalance->value();
  edit.EQ = cbEQ->currentIndex();
  edit.PeakProtect = cbDigitalPeakProtect->isChecked();
  edit.AutoMellow = cbAutoMellow->isChecked();
  edit.LocalIR = cbProcessLocalIR->isChecked();
  edit.RepeatIR = cbRepeatIR->isChecked();
  SaveControllerAdvanced(FState, *controller, edit);
  return result;
}

// Ctrl+S is consumed here; other keys go on to QDialog, which needs them for Enter and Escape.
void TfrmControllerAdvanced::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
    FormKeyDown(event->key(), event->modifiers());
    return;
  }
  QDialog::keyPressEvent(event);
}

// Checks the key again because it is public and can be called without keyPressEvent. Each call
// switches the button over, and since Execute does not reset it, the button stays as it was left
// the next time the dialog opens.
void TfrmControllerAdvanced::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_S && (modifiers & Qt::ControlModifier))
    btnState->setVisible(btnState->isHidden());
}

void TfrmControllerAdvanced::btnStateClick() {
  if (VokState && FController && FRouter) VokState->Execute(*FController, *FRouter);
}

}  // namespace kel
