// A clock for in-process tests on which time passes only when someone waits: a wait that nothing
// answers jumps to its deadline at once, a fixed pause costs nothing, and a reply that something
// holds back (a simulator's delayed answer) arrives at its virtual moment. Lengths are the ones a
// scaled timing gives, so a test keeps every relation between its time-outs and its delays. A
// test that must see the real intervals (a dialog painting through a pause) switches the clock to
// real time before anything runs; attached work then falls due at its real moment.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "base/Timing.h"

namespace kel::testing {

class TVirtualTiming : public TTiming {
 public:
  // Work due at a virtual moment outside the waiter's own loop. NextDue is asked whenever the
  // clock would jump; RunDue hands over whatever is due by Now().
  class TScheduled {
   public:
    virtual ~TScheduled() = default;
    virtual std::optional<Clock::time_point> NextDue() const = 0;
    virtual void RunDue() = 0;
  };

  // Starts at the real time of its making, so stamps taken from it look like the steady clock's.
  explicit TVirtualTiming(double factor = 1.0)
      : FScaled(factor), FStart(Clock::now()), FNow(FStart.time_since_epoch().count()) {}

  // Any thread: the serial reader stamps what it receives with it.
  Clock::time_point Now() const override {
    if (FReal.load(std::memory_order_acquire)) return Clock::now();
    return Clock::time_point(Clock::duration(FNow.load(std::memory_order_acquire)));
  }
  // From now on the steady clock, and waits sleep (see TVirtualPump).
  void UseRealTime() { FReal.store(true, std::memory_order_release); }
  bool Real() const { return FReal.load(std::memory_order_acquire); }
  Clock::duration Length(int milliseconds) const override { return FScaled.Length(milliseconds); }

  // Time gone by since the clock was made.
  Clock::duration Elapsed() const { return Now() - FStart; }
  // Moves the clock on to `to`; it never goes back.
  void AdvanceTo(Clock::time_point to) {
    auto now = FNow.load(std::memory_order_relaxed);
    const auto target = to.time_since_epoch().count();
    while (now < target && !FNow.compare_exchange_weak(now, target, std::memory_order_acq_rel)) {
    }
  }
  void Advance(Clock::duration by) { AdvanceTo(Now() + by); }

  void Attach(TScheduled& scheduled) {
    std::lock_guard lock(FMutex);
    FScheduled.push_back(&scheduled);
  }
  void Detach(TScheduled& scheduled) {
    std::lock_guard lock(FMutex);
    FScheduled.erase(std::remove(FScheduled.begin(), FScheduled.end(), &scheduled),
                     FScheduled.end());
  }
  // The earliest moment something attached falls due (it may be past already).
  std::optional<Clock::time_point> NextDue() const {
    std::optional<Clock::time_point> next;
    for (const TScheduled* s : Scheduled())
      if (const auto due = s->NextDue(); due && (!next || *due < *next)) next = due;
    return next;
  }
  void RunDue() {
    for (TScheduled* s : Scheduled()) s->RunDue();
  }

 private:
  std::vector<TScheduled*> Scheduled() const {
    std::lock_guard lock(FMutex);
    return FScheduled;
  }

  TScaledTiming FScaled;
  const Clock::time_point FStart;
  std::atomic<Clock::rep> FNow;
  std::atomic<bool> FReal{false};
  mutable std::mutex FMutex;
  std::vector<TScheduled*> FScheduled;
};

// The pump of a waiter on virtual time. It hands over what is due, runs the events of an inner
// pump if it has one (a GUI's, without sleeping in it), and when nothing has woken it, moves the
// clock on to the deadline or to the next moment something attached falls due, whichever comes
// first. So it never blocks: whatever is to answer a wait must run on this thread or on the clock.
// On a clock switched to real time it sleeps in the inner pump (or a blocking one) until the
// deadline or the next moment something falls due, and then hands that over.
class TVirtualPump : public TEventPump {
 public:
  explicit TVirtualPump(TVirtualTiming& timing, TEventPump* events = nullptr)
      : FTiming(timing), FEvents(events ? events : &FBlocking) {}

  void PumpUntil(TTiming::Clock::time_point until) override {
    FTiming.RunDue();
    // Work still due after its turn (handed over from inside a delivery) holds up no wait.
    const auto next = FTiming.NextDue();
    const auto to = next && *next > FTiming.Now() && *next < until ? *next : until;
    if (FTiming.Real()) {
      FEvents->PumpUntil(to);
      FTiming.RunDue();
      return;
    }
    // A real deadline that is already past: the inner pump runs what is pending and returns.
    FEvents->PumpUntil(TTiming::Clock::now());
    if (!FWoken.exchange(false)) {
      FTiming.AdvanceTo(to);
      FTiming.RunDue();
    }
    FWoken.store(false);
  }
  void Wake() override {
    FWoken.store(true);
    FEvents->Wake();
  }

 private:
  TVirtualTiming& FTiming;
  TBlockingPump FBlocking;
  TEventPump* FEvents;
  std::atomic<bool> FWoken{false};
};

}  // namespace kel::testing
