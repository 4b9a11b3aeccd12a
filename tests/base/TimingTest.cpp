/*
 * Checks that a pump's wait ends at a wake, at its deadline or when scheduled work falls due. The
 * blocking pump is measured against the steady clock. The virtual pump moves a TVirtualTiming
 * forward instead of sleeping, so waits of seconds cost no real time until a test switches to real
 * time. Work attached to the timing names its next due moment; PumpUntil brings the clock there,
 * runs it and returns if that work woke the pump. The tests detach their work before it goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "base/Timing.h"
#include "support/VirtualTiming.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

TEST(BlockingPump, AWakeBeforeThePumpIsNotLost) {
  TBlockingPump pump;
  pump.Wake();
  const auto start = std::chrono::steady_clock::now();
  // The 5 s limit lies well below the 10 s deadline: a slow machine still passes, while a lost
  // wake would sleep the full 10 s and fail.
  pump.PumpUntil(start + 10s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(BlockingPump, WakeFromAnotherThreadEndsTheWait) {
  TBlockingPump pump;
  std::thread t([&] {
    // The pause lets the main thread enter its wait first. Should the wake come earlier, the test
    // still holds, since an early wake is kept.
    std::this_thread::sleep_for(10ms);
    pump.Wake();
  });
  const auto start = std::chrono::steady_clock::now();
  pump.PumpUntil(start + 10s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // The thread uses the pump by reference, so it must end before the pump goes; destroying an
  // unjoined std::thread would also terminate the program.
  t.join();
}

TEST(BlockingPump, ReturnsAtTheDeadlineWithoutAWake) {
  TBlockingPump pump;
  const auto start = std::chrono::steady_clock::now();
  pump.PumpUntil(start + 30ms);
  // Only a lower limit is checked, since a busy machine may return late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(Timing, ScaledLengths) {
  EXPECT_EQ(TRealTiming().Length(5000), std::chrono::milliseconds(5000));
  EXPECT_EQ(TScaledTiming(0.01).Length(5000), std::chrono::milliseconds(50));
  // -4 scaled by 0.5 would be -2 ms; a negative length is cut to 0.
  EXPECT_EQ(TScaledTiming(0.5).Length(-4), std::chrono::milliseconds(0));
}

// --- The virtual clock ---------------------------------------------------------------------------

using testing::TVirtualPump;
using testing::TVirtualTiming;

// Something due at one virtual moment, as a simulator's held-back reply is; once handed over it
// wakes the waiter, as a reply completing a wait does.
class TDueOnce : public TVirtualTiming::TScheduled {
 public:
  TDueOnce(TVirtualTiming& timing, TEventPump& pump, TTiming::Clock::time_point due)
      : FTiming(timing), FPump(pump), FDue(due) {}
  // Once run, it reports nothing due, so later waits are no longer stopped by it.
  std::optional<TTiming::Clock::time_point> NextDue() const override {
    if (FRan) return std::nullopt;
    return FDue;
  }
  void RunDue() override {
    // A call before the due moment or after the first run changes nothing, so FRanAt keeps the
    // moment of the only handover.
    if (FRan || FTiming.Now() < FDue) return;
    FRan = true;
    FRanAt = FTiming.Now();
    FPump.Wake();
  }
  bool FRan = false;
  TTiming::Clock::time_point FRanAt{};

 private:
  TVirtualTiming& FTiming;
  TEventPump& FPump;
  TTiming::Clock::time_point FDue;
};

// Counts the turns the inner (GUI) pump gets.
class TCountingPump : public TEventPump {
 public:
  void PumpUntil(TTiming::Clock::time_point until) override {
    ++turns;
    // The steady clock is read after the caller chose `until`, so passing the current moment meets
    // this, while any later moment would let a blocking inner pump sleep.
    EXPECT_LE(until, TTiming::Clock::now()) << "the inner pump must never sleep";
  }
  void Wake() override { ++wakes; }
  int turns = 0;
  int wakes = 0;
};

TEST(VirtualTiming, LengthsAreScaledAndTheClockNeverGoesBack) {
  TVirtualTiming timing(0.01);
  EXPECT_EQ(timing.Length(5000), std::chrono::milliseconds(50));
  EXPECT_EQ(TVirtualTiming().Length(5000), std::chrono::milliseconds(5000));
  const auto start = timing.Now();
  EXPECT_EQ(timing.Now(), start) << "nothing passes by itself";
  timing.Advance(30s);
  EXPECT_EQ(timing.Now(), start + 30s);
  // The target lies 20 s behind the clock, which has reached 30 s, so the call is ignored.
  timing.AdvanceTo(start + 10s);
  EXPECT_EQ(timing.Now(), start + 30s);
  EXPECT_EQ(timing.Elapsed(), 30s);
}

TEST(VirtualPump, AWaitNobodyAnswersEndsAtItsDeadline) {
  TVirtualTiming timing;
  TVirtualPump pump(timing);
  const auto deadline = timing.DeadlineAfter(5000);
  pump.PumpUntil(deadline);
  EXPECT_EQ(timing.Now(), deadline);
  pump.PumpUntil(deadline - 1s);  // a deadline already passed moves nothing
  EXPECT_EQ(timing.Now(), deadline);
}

TEST(VirtualPump, AWakeKeepsTheClockWhereItIsAndIsTakenOnce) {
  TVirtualTiming timing;
  TVirtualPump pump(timing);
  const auto start = timing.Now();
  pump.Wake();
  pump.PumpUntil(start + 10s);
  EXPECT_EQ(timing.Now(), start);
  // No wake is left for this second turn and nothing is attached, so it runs to the deadline.
  pump.PumpUntil(start + 10s);
  EXPECT_EQ(timing.Now(), start + 10s) << "a wake is used up by the turn that saw it";
}

TEST(VirtualPump, StopsAtWhatFallsDueFirstAndHandsItOver) {
  TVirtualTiming timing;
  TVirtualPump pump(timing);
  const auto start = timing.Now();
  TDueOnce early(timing, pump, start + 300ms), late(timing, pump, start + 2s);
  // The later work is attached first, so the order of attaching cannot pass for the order of due
  // moments.
  timing.Attach(late);
  timing.Attach(early);
  pump.PumpUntil(start + 5s);
  EXPECT_TRUE(early.FRan);
  EXPECT_EQ(early.FRanAt, start + 300ms);
  EXPECT_FALSE(late.FRan);
  EXPECT_EQ(timing.Now(), start + 300ms) << "woken by what it handed over";
  pump.PumpUntil(start + 1s);  // the later one is beyond this deadline
  EXPECT_FALSE(late.FRan);
  EXPECT_EQ(timing.Now(), start + 1s);
  timing.Detach(late);
  // This deadline is past the 2 s moment, so only the detaching keeps the later work from running.
  pump.PumpUntil(start + 5s);
  EXPECT_FALSE(late.FRan) << "detached work is never asked again";
  EXPECT_EQ(timing.Now(), start + 5s);
  timing.Detach(early);
}

// Work that stays due after its turn (it could not be handed over) must not hold a wait for ever.
TEST(VirtualPump, WorkLeftDueAfterItsTurnHoldsUpNoWait) {
  // The due moment never changes and RunDue does nothing, so a pump that looped until nothing was
  // due would never return.
  struct TStuck : TVirtualTiming::TScheduled {
    explicit TStuck(TTiming::Clock::time_point at) : due(at) {}
    std::optional<TTiming::Clock::time_point> NextDue() const override { return due; }
    void RunDue() override {}
    TTiming::Clock::time_point due;
  };
  TVirtualTiming timing;
  TVirtualPump pump(timing);
  TStuck stuck(timing.Now());
  timing.Attach(stuck);
  const auto deadline = timing.DeadlineAfter(5000);
  pump.PumpUntil(deadline);
  EXPECT_EQ(timing.Now(), deadline);
  timing.Detach(stuck);
}

TEST(VirtualPump, TheInnerPumpRunsItsEventsEveryTurnWithoutSleeping) {
  TVirtualTiming timing;
  TCountingPump events;
  TVirtualPump pump(timing, &events);
  // The first wait runs to its deadline and the second ends at the wake; each gives the inner pump
  // one turn, and the wake is passed on to it.
  pump.PumpUntil(timing.DeadlineAfter(100));
  pump.Wake();
  pump.PumpUntil(timing.DeadlineAfter(100));
  EXPECT_EQ(events.turns, 2);
  EXPECT_EQ(events.wakes, 1);
}

// Switched to real time, a wait sleeps until what falls due first and hands it over then.
TEST(VirtualPump, OnRealTimeAWaitSleepsUntilWhatFallsDue) {
  TVirtualTiming timing;
  timing.UseRealTime();
  TVirtualPump pump(timing);
  const auto start = std::chrono::steady_clock::now();
  // The due moment comes from the steady clock, which the timing now follows. The 10 s deadline
  // below is far off, so it is the work that ends the wait.
  TDueOnce due(timing, pump, start + 30ms);
  timing.Attach(due);
  while (!due.FRan) pump.PumpUntil(start + 10s);
  timing.Detach(due);
  EXPECT_GE(due.FRanAt, start + 30ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
  EXPECT_GE(timing.Now(), due.FRanAt) << "the clock is the steady one";
}

// Another thread (a serial reader stamping what it receives) reads the clock while it moves.
TEST(VirtualTiming, ReadFromAnotherThreadWhileItMoves) {
  TVirtualTiming timing;
  const auto start = timing.Now();
  std::atomic<bool> done{false};
  // A plain bool is enough: only the reader touches it until the join, which makes its last value
  // visible here. `done` is used by both threads at once and must be atomic.
  bool monotonic = true;
  std::thread reader([&] {
    auto last = timing.Now();
    while (!done.load()) {
      const auto now = timing.Now();
      monotonic = monotonic && now >= last;
      last = now;
    }
  });
  for (int i = 1; i <= 10000; ++i) timing.AdvanceTo(start + std::chrono::milliseconds(i));
  // Set before the join, or the reader would loop for ever.
  done = true;
  reader.join();
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(timing.Now(), start + 10s);
}

}  // namespace
}  // namespace kel
