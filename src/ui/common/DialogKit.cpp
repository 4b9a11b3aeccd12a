/*
 * Holds the working parts shared by dialogs that send data to the router: error trapping, the
 * progress bar with its times line, and locking the dialog during a transfer. A derived dialog
 * creates the controls, lays them out, and opens through ExecuteWithProgress(), which connects the
 * router's progress for as long as the dialog is open. A TTransfer object around the work sets the
 * flag that reject() checks and disables the buttons; its destructor undoes both.
 * RepaintingEvents() links a flow's callbacks to the same bar and times line.
 */
#include "ui/common/DialogKit.h"
#include "ui/common/ProgressTimes.h"
#include "ui/common/WindowText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace kel {

bool Guarded(TUserPrompts& prompts, const std::string& caption, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    prompts.Message(TMsgType::Error, caption, e.what());
    return false;
  }
}

TTransferDialog::TTransferDialog(QWidget* parent) : QDialog(parent) {}

// Must run before the layout methods and ExecuteWithProgress(), which use these controls without
// checking for null.
void TTransferDialog::CreateTransferControls(const QString& startCaption) {
  ProgressBar1 = NewNamed<QProgressBar>(this, "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  btnStart = NewNamed<QPushButton>(this, "btnStart", startCaption);
  btnClose = NewNamed<QPushButton>(this, "btnClose", tr("Close"));
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  lblProgressTimes = NewNamed<QLabel>(this, "lblProgressTimes");
  // Room for a full-length text is reserved up front, so the fixed-size dialog does not change
  // width as the times change.
  lblProgressTimes->setMinimumWidth(lblProgressTimes->fontMetrics().horizontalAdvance(
      tr("100% of the whole, 00:00 elapsed, about 00:00 left")));
  FTimes = new TProgressTimes(lblProgressTimes);
}

QHBoxLayout* TTransferDialog::NewButtonRow() {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblProgressTimes);
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnClose);
  return buttons;
}

void TTransferDialog::LayOutWarningAndBar(QLabel* warning, QLabel* activity) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  // A fixed-size dialog does not ask a wrapped label for its height at its width: give it that.
  if (warning->wordWrap() && warning->minimumWidth() == warning->maximumWidth()) {
    warning->ensurePolished();  // its style sheet makes it bold
    warning->setMinimumHeight(warning->heightForWidth(warning->maximumWidth()));
  }
  layout->addWidget(warning);
  layout->addSpacing(10);
  layout->addWidget(activity);
  layout->addWidget(ProgressBar1);
  layout->addSpacing(8);
  layout->addLayout(NewButtonRow());
  // The dialog takes the size its layout asks for and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TTransferDialog::ExecuteWithProgress(TRouterInterface& router) {
  UseTimingOf(router);
  lblProgressTimes->clear();
  // The scoped object has to live across exec(): it routes the router's progress here, and the
  // routing ends when the dialog closes.
  const TScopedFlashProgress progress(router, [this](int percent) { ShowProgress(percent); });
  EnableButtons(true);
  ShowProgress(0);
  return exec();
}

void TTransferDialog::reject() {
  // Escape and the window's close button both arrive here, so ignoring the call keeps the dialog
  // open. btnClose goes through accept() instead and is blocked by being disabled.
  if (!FTransferring) QDialog::reject();
}

void TTransferDialog::ShowProgress(int percent) {
  // QProgressBar ignores a value outside its range, so an unclamped 103 would leave the bar where
  // it was instead of full. The times line gets the count as it came.
  ProgressBar1->setValue(std::clamp(percent, 0, 100));
  if (FTimes) FTimes->Percent(percent);
}

void TTransferDialog::ShowStep(int step, int steps) {
  if (FTimes) FTimes->Step(step, steps);
}

std::vector<std::string> TTransferDialog::BackupLines() const {
  // Three cases: no callback gives no line at all, an empty id gives the line saying no backup was
  // taken, and any other id is named in the restore hint.
  if (!BackupOfTheWrite) return {};
  const std::string id = BackupOfTheWrite();
  if (id.empty()) return {tr("No backup was taken before this write.").toStdString()};
  return {MessageWith(tr("The backup %1 holds what the system held before the write: restore it "
                         "with \"Backups...\" in the advanced options."),
                      {id})};
}

void TTransferDialog::ShowTimesFellShort() {
  if (FTimes) FTimes->FellShort();
}

TFlowEvents TTransferDialog::RepaintingEvents(QLabel* activity) {
  TFlowEvents events;
  // The callbacks are copied as they are now, so BeforeWrite and StopAsked must be set before this
  // call. The lambdas hold `this` and the label, and both must outlive the returned events.
  events.BeforeWrite = BeforeWrite;
  events.StopAsked = StopAsked;
  if (activity)
    events.Activity = [activity](const std::string& text) {
      activity->setText(FromMessage(text));
      QCoreApplication::processEvents();
    };
  events.Progress = [this](int percent) {
    ShowProgress(percent);
    // The flow keeps the event loop waiting, so pending events are handled here for the bar to
    // repaint. User input gets in as well, which is why the buttons are disabled during a
    // transfer.
    QCoreApplication::processEvents();
  };
  events.Step = [this](int step, int steps) { ShowStep(step, steps); };
  return events;
}

void TTransferDialog::EnableButtons(bool enabled) {
  btnStart->setEnabled(enabled);
  btnClose->setEnabled(enabled);
}

TTransferDialog::TTransfer::TTransfer(TTransferDialog& dialog) : FDialog(dialog) {
  // Stands in when no router's timing was set; being static, it outlives every transfer that is
  // timed by it.
  static const TRealTiming realTime;
  if (FDialog.FTimes) FDialog.FTimes->Start(FDialog.FTiming ? *FDialog.FTiming : realTime);
  // A plain flag, not a count: a second TTransfer inside this one would unlock the dialog when the
  // inner one ends.
  FDialog.FTransferring = true;
  FDialog.EnableButtons(false);
}

TTransferDialog::TTransfer::~TTransfer() {
  if (FDialog.FTimes) FDialog.FTimes->Stop();
  FDialog.FTransferring = false;
  FDialog.EnableButtons(true);
}

TDisabledWhile::TDisabledWhile(std::initializer_list<QWidget*> controls) {
  for (QWidget* control : controls) {
    // The state is noted before disabling. List a control only once: a second entry would record
    // it as disabled and, being restored last, leave it so.
    FControls.emplace_back(control, control->isEnabled());
    control->setEnabled(false);
  }
}

TDisabledWhile::~TDisabledWhile() {
  for (auto& [control, enabled] : FControls)
    if (control) control->setEnabled(enabled);
}

}  // namespace kel
