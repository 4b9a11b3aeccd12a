/*
 * Shows a controller's status block in a modal dialog and refreshes it on a timer. Execute stores
 * the controller and router and starts the timer; each tick reads one block and passes it to
 * ShowBlock, which decodes it into the widgets. FPolling keeps reads from overlapping, and done
 * stops the timer when the dialog closes. The flag labels are built from one table whose masks are
 * later tested against the decoded flags.
 */
#include "ui/shell/TfrmVokState.h"
#include <QCoreApplication>
#include "base/TrNoop.h"
#include "ui/common/WindowText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "flows/ControllerEdits.h"
#include "model/SystemModel.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"

namespace kel {

namespace {

// One flag label: its object name, the mask it stands for in the flags word, and its caption as an
// untranslated message, which goes through FromMessage when the label is built.
struct TFlagLabel {
  const char* Name;
  uint32_t Tag;
  const char* Caption;
};

// The order here sets the place in the grid, four to a row: index 5, lblPTTDown, lands in row 1,
// column 1. The number of entries must match kFlagCount, as a missing one would leave a null name
// and a zero mask that never shows bold.
constexpr TFlagLabel kFlagLabels[TfrmVokState::kFlagCount] = {
    {"lblAllowMonitor", kStatusAllowMonitor, KEL_TR_NOOP("kel::Messages", "Allow Monitor")},
    {"lblDenyPages", kStatusDenyPages, KEL_TR_NOOP("kel::Messages", "Deny Pages")},
    {"lblPowerupSeq", kStatusPowerUpSequence, KEL_TR_NOOP("kel::Messages", "Powerup Seq")},
    {"lblMute", kStatusMute, KEL_TR_NOOP("kel::Messages", "Mute")},
    {"lblLoudness", kStatusLoudness, KEL_TR_NOOP("kel::Messages", "Loudness")},
    {"lblPTTDown", kStatusPTTDown, KEL_TR_NOOP("kel::Messages", "PTT Down")},
    {"lblAmpMute", kStatusAmplifierMute, KEL_TR_NOOP("kel::Messages", "Amp Mute")},
    {"lblIRPage", kStatusIRPage, KEL_TR_NOOP("kel::Messages", "IR Page")},
    {"lblAlwaysLit", kStatusAlwaysLit, KEL_TR_NOOP("kel::Messages", "Always Lit")},
    {"lblAsleep", kStatusAsleep, KEL_TR_NOOP("kel::Messages", "Asleep")},
    {"lblDenyMenu", kStatusDenyMenu, KEL_TR_NOOP("kel::Messages", "Deny Menu")},
};

// Qt keeps a slider's value within its range, so a decoded value above the maximum shows as the
// maximum.
QSlider* NewToneSlider(QWidget* parent, const char* name, int maximum) {
  auto* slider = NewNamed<QSlider>(parent, name, Qt::Horizontal);
  slider->setRange(0, maximum);
  slider->setMinimumWidth(180);
  return slider;
}

}  // namespace

TfrmVokState::TfrmVokState(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmVokState");
  setWindowTitle(tr("VOK State"));
  SetDialogLook(*this);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("State:"));
  lblState = NewNamed<QLabel>(this, "lblState", "");
  lblState->setMinimumWidth(120);
  Label2 = NewNamed<QLabel>(this, "Label2", tr("EQ:"));
  cbEQ = NewNamed<QComboBox>(this, "cbEQ");
  // ShowBlock uses the decoded EQ value as the index into this list, so the order matters: 2 shows
  // Voice.
  cbEQ->addItems({tr("Rock"), tr("Jazz"), tr("Voice"), tr("Off")});
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Volume:"));
  tbVolume = NewToneSlider(this, "tbVolume", 63);
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Source:"));
  cbSource = NewNamed<QComboBox>(this, "cbSource");
  // Each source's number is also its index, which ShowBlock relies on. The 15 entries cover 0 to
  // 14, so source 14 is found and source 15 selects nothing.
  for (int s = 0; s <= 14; ++s) cbSource->addItem(QString::number(s));
  Label5 = NewNamed<QLabel>(this, "Label5", tr("Update Interval (ms):"));
  edtInterval = NewNamed<QLineEdit>(this, "edtInterval", QString::number(kDefaultIntervalMs));
  Label5->setBuddy(edtInterval);
  edtInterval->setMaximumWidth(80);
  Label6 = NewNamed<QLabel>(this, "Label6", tr("Bass:"));
  tbBass = NewToneSlider(this, "tbBass", 48);
  Label7 = NewNamed<QLabel>(this, "Label7", tr("Treble:"));
  tbTreble = NewToneSlider(this, "tbTreble", 48);
  Label8 = NewNamed<QLabel>(this, "Label8", tr("Balance:"));
  tbBalance = NewToneSlider(this, "tbBalance", 48);
  Label9 = NewNamed<QLabel>(this, "Label9", tr("Flags:"));
  edtFlags = NewNamed<QLineEdit>(this, "edtFlags");
  Label9->setBuddy(edtFlags);
  edtFlags->setReadOnly(true);
  auto* flags = NewNamed<QGroupBox>(this, "gbFlags", "");
  auto* flagGrid = new QGridLayout(flags);
  for (int i = 0; i < kFlagCount; ++i) {
    lblFlags[i] = NewNamed<QLabel>(flags, kFlagLabels[i].Name, FromMessage(kFlagLabels[i].Caption));
    // ShowBlock reads this mask back from the label, so it needs no second lookup in the table.
    lblFlags[i]->setProperty("tag", kFlagLabels[i].Tag);
    // Room for the bold face, so a flag coming on does not move its neighbours.
    QFont bold = lblFlags[i]->font();
    bold.setBold(true);
    lblFlags[i]->setMinimumWidth(
        QFontMetrics(bold).horizontalAdvance(FromMessage(kFlagLabels[i].Caption)) + 6);
    flagGrid->addWidget(lblFlags[i], i / 4, i % 4);
  }
  Label10 = NewNamed<QLabel>(this, "Label10", tr("Raw CSB:"));
  edtCSB = NewNamed<QLineEdit>(this, "edtCSB");
  Label10->setBuddy(edtCSB);
  edtCSB->setReadOnly(true);
  // Wide enough for 23 two-digit groups with their spaces, 69 characters in the field's own font,
  // plus 12 pixels.
  edtCSB->setMinimumWidth(edtCSB->fontMetrics().horizontalAdvance(QString("00 ").repeated(23)) +
                          12);
  btnPower = NewNamed<QPushButton>(this, "btnPower", tr("Power Off"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kDefaultIntervalMs);

  // Timer1Timer rethrows when a read fails, and Qt does not support exceptions leaving a slot, so
  // the call runs inside Guarded with the prompts.
  connect(Timer1, &QTimer::timeout, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { Timer1Timer(); }); });
  connect(edtInterval, &QLineEdit::textChanged, this, [this] { edtIntervalChange(); });

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  const std::pair<QLabel*, QWidget*> rows[] = {
      {Label1, lblState}, {Label2, cbEQ},        {Label3, tbVolume},
      {Label4, cbSource}, {Label5, edtInterval}, {Label6, tbBass},
      {Label7, tbTreble}, {Label8, tbBalance},   {Label9, edtFlags}};
  int row = 0;
  for (const auto& [caption, control] : rows) {
    grid->addWidget(caption, row, 0);
    // The row number advances only after the control is placed, so a caption and its control share
    // a row. The nine pairs take rows 0 to 8, the flags box row 9 across both columns, and the raw
    // block row 10.
    grid->addWidget(control, row++, 1, Qt::AlignLeft);
  }
  grid->addWidget(flags, row++, 0, 1, 2);
  grid->addWidget(Label10, row, 0);
  grid->addWidget(edtCSB, row++, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnPower);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The dialog keeps to the size its layout asks for, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Only the addresses are kept, so the controller and router must outlive the dialog's run. The
// first read comes one interval after the start, 300 ms by default, not at once.
int TfrmVokState::Execute(const TVOK& controller, TRouterInterface& router) {
  FController = &controller;
  FRouter = &router;
  Timer1->start();
  return exec();
}

// Accepting, rejecting and closing the visible dialog all pass through here, so this one place is
// enough to stop the polling.
void TfrmVokState::done(int result) {
  Timer1->stop();
  QDialog::done(result);
}

void TfrmVokState::edtIntervalChange() {
  bool whole = false;
  // Empty text or text such as "3x" fails to convert, and the last good interval stays in force.
  // The check runs on each change of the text, so typing 250 sets 2, 25 and 250 in turn.
  const int interval = edtInterval->text().trimmed().toInt(&whole);
  // Zero and negative intervals would poll the line without pause (or not at all).
  if (!whole || interval < 1) return;
  // On a running timer this restarts the wait with the new length.
  Timer1->setInterval(interval);
}

void TfrmVokState::Timer1Timer() {
  // The wait for the reply pumps events, this timer's among them: one read at a time.
  if (!isVisible() || !FController || !FRouter || FPolling) return;
  FPolling = true;
  // Starts as zeros, so a read that returns without filling it leaves a block that ShowBlock
  // rejects.
  std::array<uint8_t, kStatusBlockSize> block{};
  try {
    FRouter->Status().ReadControllerStatusBlock(FController->ID, block);
  } catch (...) {
    // The flag must be cleared before the error goes on, or every later tick would return at the
    // check above and the view would stop updating.
    FPolling = false;
    throw;
  }
  FPolling = false;
  // Counts reads that returned, including those whose block ShowBlock then rejects, but not those
  // that threw.
  ++FPolls;
  ShowBlock(block);
}

void TfrmVokState::ShowBlock(const std::array<uint8_t, kStatusBlockSize>& block) {
  if (!IsValidStatusBlock(block.data())) return;
  const TVOKState state = DecodeVOKState(block.data());
  tbVolume->setValue(state.Volume);
  tbBass->setValue(state.Bass);
  tbTreble->setValue(state.Treble);
  tbBalance->setValue(state.Balance);
  edtFlags->setText(QString::fromStdString(FlagsText(state.Flags)));
  for (QLabel* label : lblFlags) {
    QFont font = label->font();
    // A label is bold exactly when its mask shares a bit with the flags word. Each valid block
    // sets every label again, so a flag that has gone off returns to normal weight.
    font.setBold((label->property("tag").toUInt() & state.Flags) != 0);
    label->setFont(font);
  }
  cbEQ->setCurrentIndex(state.EQ);
  // A source beyond the list shows no entry rather than an old one.
  cbSource->setCurrentIndex(state.Source < cbSource->count() ? state.Source : -1);
  edtCSB->setText(QString::fromStdString(RawStatusText(block)));
  // The keypad state is taken from the raw block rather than from the decoded state, and it drives
  // both the state text and the button's caption.
  const uint8_t keypad = block[6];
  lblState->setText(QString::fromStdString(KeypadStateText(keypad)));
  // The caption names the opposite of the present state: "Power On" for kKeypadPowerOff, "Power
  // Off" for any other value.
  btnPower->setText(keypad == kKeypadPowerOff ? tr("Power On") : tr("Power Off"));
}

}  // namespace kel
