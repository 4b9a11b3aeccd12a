/*
 * Feeds a transfer's steps and percentages into an estimate and writes the result to a label.
 * Start makes a fresh estimate and runs the timer, whose activity also marks a transfer in
 * progress: once Stop or FellShort has halted it, a late Percent or Refresh leaves the final line
 * alone.
 */
#include "ui/common/ProgressTimes.h"

#include <QLabel>
#include <QTimer>

namespace kel {

TProgressTimes::TProgressTimes(QLabel* label) : QObject(label), FLabel(label) {
  FTimer = new QTimer(this);
  FTimer->setInterval(kRefreshMs);
  connect(FTimer, &QTimer::timeout, this, &TProgressTimes::Refresh);
}

TProgressTimes::~TProgressTimes() = default;

void TProgressTimes::Start(const TTiming& timing) {
  FEstimate = std::make_unique<TProgressEstimate>(timing);
  FEstimate->Start();
  FTimer->start();
  Refresh();
}

void TProgressTimes::Step(int step, int steps) {
  if (!FEstimate) return;
  FEstimate->Step(step, steps);
  Refresh();
}

void TProgressTimes::Percent(int percent) {
  if (!FEstimate || !FTimer->isActive()) return;
  FEstimate->Percent(percent);
  Refresh();
}

void TProgressTimes::Stop() {
  FTimer->stop();
  if (!FEstimate) return;
  // Only this copy loses the time left. The label is set directly because Refresh does nothing
  // once the timer is stopped.
  TProgressEstimate::TView view = FEstimate->View();
  view.Remaining.reset();
  FLabel->setText(QString::fromStdString(ProgressTimesText(view)));
}

void TProgressTimes::FellShort() {
  FTimer->stop();
  if (!FEstimate) return;
  FLabel->setText(QString::fromStdString(ShortfallTimesText(FEstimate->View())));
}

void TProgressTimes::Refresh() {
  if (FEstimate && FTimer->isActive())
    FLabel->setText(QString::fromStdString(ProgressTimesText(FEstimate->View())));
}

}  // namespace kel
