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

  bool Active() const { return FActive; }
  // The first byte of a burst goes onto the idle line at `now`.
  void Start(Clock::time_point now) {
    FActive = true;
    FStart = now;
    FTaken = 0;
  }
  void Stop() { FActive = false; }  // the line is idle again

  // Bytes of the burst through the line by `now` and not yet taken.
  size_t Due(Clock::time_point now) const {
    if (!FActive || now < FStart) return 0;
    const auto through = static_cast<size_t>((now - FStart) / kByteTime);
    return through > FTaken ? through - FTaken : 0;
  }
  Clock::time_point NextDue() const {
    return FStart + kByteTime * static_cast<long long>(FTaken + 1);
  }
  void Took(size_t count) { FTaken += count; }

 private:
  bool FActive = false;
  Clock::time_point FStart;
  size_t FTaken = 0;
};

}  // namespace kelsim
