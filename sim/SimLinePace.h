// One direction of a 9600-baud 8N1 line, by deadlines: byte i of a burst is through the line at
// start + (i + 1) byte times, so late wake-ups never add up to a slower line.
#pragma once

#include <chrono>
#include <cstddef>

namespace kelsim {

class TLinePace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::nanoseconds kByteTime{1041667};  // 10 bits at 9600 baud

  bool Active() const { return active_; }
  // The first byte of a burst goes onto the idle line at `now`.
  void Start(Clock::time_point now) {
    active_ = true;
    start_ = now;
    taken_ = 0;
  }
  void Stop() { active_ = false; }  // the line is idle again

  // Bytes of the burst through the line by `now` and not yet taken.
  size_t Due(Clock::time_point now) const {
    if (!active_ || now < start_) return 0;
    const auto through = static_cast<size_t>((now - start_) / kByteTime);
    return through > taken_ ? through - taken_ : 0;
  }
  Clock::time_point NextDue() const {
    return start_ + kByteTime * static_cast<long long>(taken_ + 1);
  }
  void Took(size_t count) { taken_ += count; }

 private:
  bool active_ = false;
  Clock::time_point start_;
  size_t taken_ = 0;
};

}  // namespace kelsim
