#include "serial/DeadlineWait.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kel {
namespace {

using namespace std::chrono_literals;
using Clock = TDeadlineWait::Clock;

// The point of the early wake is a shorter wait after the deadline, never a byte before it: a
// run of waits of every length a paced write uses (and deadlines already past) all return at or
// after their deadline, with the real clock, once the lead has been learned.
TEST(DeadlineWaitTest, NeverReturnsBeforeTheDeadline) {
  TDeadlineWait wait;
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> microseconds(-200, 6000);
  for (int i = 0; i < 400; ++i) {
    const auto due = Clock::now() + std::chrono::microseconds(microseconds(random));
    const auto returned = wait.Until(due);
    const auto after = Clock::now();
    // In nanoseconds past the deadline, so that a failure says by how much.
    ASSERT_GE((returned - due).count(), 0) << "wait " << i << ", lead " << wait.Lead().count();
    ASSERT_GE((after - due).count(), 0) << "wait " << i;
  }
  // A sleep always ends some time after the moment asked for, so a lead was learned and the
  // waits above did wake early and spin the rest.
  EXPECT_GT(wait.Lead(), 0ns);
  EXPECT_LE(wait.Lead(), TDeadlineWait::kMaxLead);
}

// The lead settles just below the usual lateness and is not thrown by one long delay.
TEST(DeadlineWaitTest, TheLeadFollowsTheUsualLatenessNotTheOutliers) {
  std::vector<std::chrono::nanoseconds> OnePreemptionIn50(50, 50us);
  OnePreemptionIn50[2] = 10ms;
  const struct {
    const char* what;
    std::vector<std::chrono::nanoseconds> lateness;  // repeated until the lead settles
    std::chrono::nanoseconds lowest, highest;
  } cases[] = {
      {"steady 50 us", {50us}, 45us, 50us},
      {"a quiet machine", {3us}, 0ns, 3us},
      {"woken on time", {0ns}, 0ns, 0ns},
      {"40 to 60 us", {40us, 60us, 45us, 55us, 50us}, 35us, 55us},
      {"one 10 ms preemption in 50", OnePreemptionIn50, 45us, 51us},
      {"erratic far past the cap", {5ms, 20ms}, TDeadlineWait::kMaxLead, TDeadlineWait::kMaxLead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::chrono::nanoseconds lead = 0ns;
    for (int round = 0; round < 40; ++round) {
      for (const auto late : c.lateness) {
        lead = TDeadlineWait::NextLead(lead, late);
        ASSERT_GE(lead, 0ns);
        ASSERT_LE(lead, TDeadlineWait::kMaxLead);
      }
    }
    EXPECT_GE(lead, c.lowest);
    EXPECT_LE(lead, c.highest);
  }
}

// One very long delay can take the lead to the cap, but no further; ordinary wakes bring it back.
TEST(DeadlineWaitTest, AfterOneLongDelayTheLeadComesBackWithinAFewWaits) {
  std::chrono::nanoseconds lead = 50us;
  lead = TDeadlineWait::NextLead(lead, 1s);
  EXPECT_EQ(lead, TDeadlineWait::kMaxLead);
  for (int i = 0; i < 10; ++i) lead = TDeadlineWait::NextLead(lead, 50us);
  EXPECT_LT(lead, 60us);
}

}  // namespace
}  // namespace kel
