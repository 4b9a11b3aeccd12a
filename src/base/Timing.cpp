#include "base/Timing.h"

#include <algorithm>
#include <cmath>

namespace kel {

TTiming::Clock::duration TRealTiming::Length(int milliseconds) const {
  return std::chrono::milliseconds(milliseconds);
}

TTiming::Clock::duration TScaledTiming::Length(int milliseconds) const {
  const double ns = std::max(0.0, milliseconds * 1e6 * factor_);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(std::llround(ns)));
}

void TBlockingPump::PumpUntil(TTiming::Clock::time_point until) {
  std::unique_lock lock(mutex_);
  wake_.wait_until(lock, until, [this] { return woken_; });
  woken_ = false;
}

void TBlockingPump::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

}  // namespace kel
