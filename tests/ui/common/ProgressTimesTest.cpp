// The times under a transfer dialog's bar: on the virtual clock as a transfer feeds them, and
// once on the steady clock, where the line moves on by itself while nothing is reported.
#include "ui/common/ProgressTimes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <chrono>

#include "support/VirtualTiming.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

TEST(ProgressTimes, FollowsTheStepsAndTellsTheTimeLeftOnlyWhileItRuns) {
  testing::TVirtualTiming timing;
  QLabel label;
  TProgressTimes times(&label);
  times.Percent(50);
  EXPECT_EQ(label.text(), "") << "nothing before a transfer starts";
  times.Start(timing);
  EXPECT_EQ(label.text(), "0:00 elapsed");
  times.Step(1, 4);
  timing.Advance(5s);
  times.Percent(60);
  EXPECT_EQ(label.text(), "40% of the whole, 0:05 elapsed, about 0:07 left");
  timing.Advance(1s);
  times.Stop();
  EXPECT_EQ(label.text(), "40% of the whole, 0:06 elapsed") << "the time left goes at the end";
  times.Percent(90);
  EXPECT_EQ(label.text(), "40% of the whole, 0:06 elapsed") << "a late count changes nothing";
  // The next transfer starts afresh.
  times.Start(timing);
  EXPECT_EQ(label.text(), "0:00 elapsed");
}

TEST(ProgressTimes, TheElapsedTimeMovesOnDuringAPauseAtItsRealInterval) {
  TRealTiming timing;
  QLabel label;
  TProgressTimes times(&label);
  times.Start(timing);
  times.Step(0, 2);
  times.Percent(50);
  EXPECT_EQ(label.text(), "25% of the whole, 0:00 elapsed");
  // No more progress comes (a fixed pause): the line's own refresh shows the time going by.
  QElapsedTimer waited;
  waited.start();
  while (!label.text().contains("0:01 elapsed") &&
         waited.elapsed() < 10 * TProgressTimes::kRefreshMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  EXPECT_TRUE(label.text().startsWith("25% of the whole, 0:01 elapsed"))
      << label.text().toStdString();
  times.Stop();
}

}  // namespace
}  // namespace kel
