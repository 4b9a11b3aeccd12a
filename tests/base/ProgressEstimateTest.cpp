#include "base/ProgressEstimate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/VirtualTiming.h"

namespace kel {
namespace {

using namespace std::chrono_literals;
using testing::TVirtualTiming;

TEST(ProgressEstimate, TheWholeIsTheStepsDoneAndTheShareOfTheStepUnderWay) {
  TVirtualTiming timing;
  TProgressEstimate estimate(timing);
  EXPECT_FALSE(estimate.View().WholePercent) << "nothing started";
  estimate.Start();
  estimate.Percent(50);
  EXPECT_FALSE(estimate.View().WholePercent) << "the steps are not known yet";
  struct TCase {
    int Step, Steps, Percent, Whole;
  };
  const TCase cases[] = {
      {0, 4, 0, 0},    {0, 4, 50, 12},   {1, 4, 0, 25},
      {1, 4, 100, 50}, {3, 4, 100, 100}, {3, 4, 250, 100},  // a count past 100 is the step done
      {0, 1, 31, 31},  {0, 1, 57, 57},  // one step: the whole reads as its bar does
  };
  for (const auto& c : cases) {
    estimate.Step(c.Step, c.Steps);
    estimate.Percent(c.Percent);
    EXPECT_EQ(estimate.View().WholePercent, c.Whole) << c.Step << " " << c.Percent;
  }
  // A sector sent again (the step's count falls back) does not undo the whole.
  estimate.Start();
  estimate.Step(1, 2);
  estimate.Percent(80);
  estimate.Percent(10);
  EXPECT_EQ(estimate.View().WholePercent, 90);
  estimate.Step(1, 2);  // a step told again
  EXPECT_EQ(estimate.View().WholePercent, 90);
  // Another plan (a second transfer, or a flow that tells its steps after starting as one)
  // counts afresh.
  estimate.Step(0, 1);
  EXPECT_EQ(estimate.View().WholePercent, 0);
  estimate.Percent(30);
  estimate.Step(0, 3);
  EXPECT_EQ(estimate.View().WholePercent, 0);
}

// The time left appears once enough is done and enough time has passed, at the pace so far.
TEST(ProgressEstimate, TheTimeLeftIsToldOnlyOnceThePaceMeansSomething) {
  TVirtualTiming timing;
  TProgressEstimate estimate(timing);
  estimate.Start();
  estimate.Step(0, 1);
  struct TCase {
    std::chrono::milliseconds After;  // since the start
    int Percent;
    std::optional<std::chrono::seconds> Left;
  };
  const TCase cases[] = {
      {1s, 2, std::nullopt},     // too soon and too little
      {4s, 3, std::nullopt},     // too little
      {4s, 20, 16s},             // 4 s for a fifth: 16 s more
      {30s, 50, 30s},            // slower: the pace so far
      {60s, 100, std::nullopt},  // done
  };
  for (const auto& c : cases) {
    timing.AdvanceTo(timing.Now() - timing.Elapsed() + c.After);
    estimate.Percent(c.Percent);
    const auto view = estimate.View();
    EXPECT_EQ(view.Elapsed, std::chrono::duration_cast<TTiming::Clock::duration>(c.After));
    ASSERT_EQ(view.Remaining.has_value(), c.Left.has_value()) << c.After.count();
    if (c.Left) {
      EXPECT_EQ(std::chrono::round<std::chrono::seconds>(*view.Remaining), *c.Left);
    }
  }
}

// The thresholds are lengths under the timing, so a test at a hundredth keeps their relation.
TEST(ProgressEstimate, TheWaitBeforeEstimatingFollowsTheTiming) {
  TVirtualTiming timing(0.01);
  TProgressEstimate estimate(timing);
  estimate.Start();
  estimate.Step(0, 2);
  estimate.Percent(40);
  timing.Advance(29ms);
  EXPECT_FALSE(estimate.View().Remaining);
  timing.Advance(2ms);
  EXPECT_TRUE(estimate.View().Remaining);
}

TEST(ProgressEstimate, Texts) {
  using std::chrono::seconds;
  struct TCase {
    TProgressEstimate::TView View;
    const char* Want;
  };
  const TCase cases[] = {
      {{std::nullopt, seconds(5), std::nullopt}, "0:05 elapsed"},
      {{0, seconds(0), std::nullopt}, "0% of the whole, 0:00 elapsed"},
      {{42, seconds(72), seconds(100)}, "42% of the whole, 1:12 elapsed, about 1:40 left"},
      {{1, seconds(3725), seconds(360000)},
       "1% of the whole, 1:02:05 elapsed, about 100:00:00 left"},
      {{50, std::chrono::milliseconds(1999), seconds(-3)},
       "50% of the whole, 0:01 elapsed, about 0:00 left"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressTimesText(c.View), c.Want);
}

// Once on the steady clock: the elapsed time is the real time since the start.
TEST(ProgressEstimate, OnRealTimeTheElapsedTimeIsTheRealOne) {
  TRealTiming timing;
  TProgressEstimate estimate(timing);
  const auto before = TTiming::Clock::now();
  estimate.Start();
  std::this_thread::sleep_for(30ms);
  estimate.Step(0, 1);
  estimate.Percent(50);
  const auto view = estimate.View();
  const auto after = TTiming::Clock::now();
  EXPECT_GE(view.Elapsed, 30ms);
  EXPECT_LE(view.Elapsed, after - before);
  EXPECT_FALSE(view.Remaining) << "half done after 30 ms is too soon to judge";
}

}  // namespace
}  // namespace kel
