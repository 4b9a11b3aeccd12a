// Timing and pump doubles for the router tests.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "router/Services.h"

namespace kel::testing {

// Shortens every time-out and pause to 1/1000 of real time and keeps the lengths the router asked
// for, so a test can check the specified waits without sitting through them.
class TRecordingTiming : public TTiming {
 public:
  Clock::time_point Now() const override { return Clock::now(); }
  Clock::duration Length(int milliseconds) const override {
    Requested.push_back(milliseconds);
    return std::chrono::microseconds(milliseconds);
  }
  mutable std::vector<int> Requested;
};

// Runs a hook whenever the waiting caller hands over its thread, as a GUI would run its events:
// the place where a reply that comes "later" can be delivered.
class THookPump : public TEventPump {
 public:
  void PumpUntil(TTiming::Clock::time_point until) override {
    if (OnPump) OnPump();
    inner_.PumpUntil(until);
  }
  void Wake() override { inner_.Wake(); }
  std::function<void()> OnPump;

 private:
  TBlockingPump inner_;
};

}  // namespace kel::testing
