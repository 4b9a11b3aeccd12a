// The line under a transfer dialog's bar that tells the whole operation's share, the time since it
// began and, once it can be judged, the time left. Fed by the flow's steps and progress; looked at
// again every second meanwhile, so the elapsed time moves through a long pause too.
#pragma once

#include <QObject>
#include <memory>

#include "base/ProgressEstimate.h"
#include "base/Timing.h"

class QLabel;
class QTimer;

namespace kel {

class TProgressTimes : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 1000;

  // `label` shows the line; it stays empty until a transfer starts.
  explicit TProgressTimes(QLabel* label);
  ~TProgressTimes() override;

  // A transfer begins now, on this clock (the router's).
  void Start(const TTiming& timing);
  void Step(int step, int steps);
  void Percent(int percent);
  // The transfer ended: the line keeps its last figures (the time left goes).
  void Stop();
  // The transfer ended short of its whole (failed or stopped): the line keeps the time it took,
  // not a share that would read as done.
  void FellShort();
  // Shows the figures as they are now.
  void Refresh();

 private:
  QLabel* FLabel;
  QTimer* FTimer;
  std::unique_ptr<TProgressEstimate> FEstimate;
};

}  // namespace kel
