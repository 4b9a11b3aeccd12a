/*
 * Turns millisecond lengths into steady-clock durations, and lets a waiter sleep on a condition
 * variable until another thread wakes it or its deadline passes.
 */
#include "base/Timing.h"

#include <algorithm>
#include <cmath>

namespace kel {

TTiming::Clock::duration TRealTiming::Length(int milliseconds) const {
  return std::chrono::milliseconds(milliseconds);
}

TTiming::Clock::duration TScaledTiming::Length(int milliseconds) const {
  const double ns = std::max(0.0, milliseconds * 1e6 * FFactor);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(std::llround(ns)));
}

void TBlockingPump::PumpUntil(TTiming::Clock::time_point until) {
  std::unique_lock lock(FMutex);
  FWake.wait_until(lock, until, [this] { return FWoken; });
  // Cleared under the lock after one wait; a Wake() that came earlier still ends that wait at
  // once.
  FWoken = false;
}

void TBlockingPump::Wake() {
  {
    std::lock_guard lock(FMutex);
    FWoken = true;
  }
  FWake.notify_all();
}

}  // namespace kel
