// Timing and pump doubles for the router tests.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "base/Timing.h"
#include "support/VirtualTiming.h"

namespace kel::testing {

// Virtual time with every time-out and pause at 1/1000 of its length, keeping the lengths the
// router asked for, so a test can check the specified waits without sitting through them. Its
// waiters pump with a TVirtualPump (or a THookPump around one).
class TRecordingTiming : public TVirtualTiming {
 public:
  TRecordingTiming() : TVirtualTiming(0.001) {}
  Clock::duration Length(int milliseconds) const override {
    {
      std::lock_guard lock(FMutex);
      Requested.push_back(milliseconds);
    }
    return TVirtualTiming::Length(milliseconds);
  }
  mutable std::vector<int> Requested;

 private:
  mutable std::mutex FMutex;
};

// Runs a hook whenever the waiting caller hands over its thread, as a GUI would run its events:
// the place where a reply that comes "later" can be delivered. Then the inner pump has its turn.
class THookPump : public TEventPump {
 public:
  explicit THookPump(TEventPump& inner) : FInner(inner) {}
  void PumpUntil(TTiming::Clock::time_point until) override {
    if (OnPump) OnPump();
    FInner.PumpUntil(until);
  }
  void Wake() override { FInner.Wake(); }
  std::function<void()> OnPump;

 private:
  TEventPump& FInner;
};

}  // namespace kel::testing
