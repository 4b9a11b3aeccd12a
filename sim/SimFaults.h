// Faults the simulated hardware can be told to commit on its next replies.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace kelsim {

enum class TSimGarble {
  LowerCase,  // letters from the third character on become lower case ("RM 4c", "HQ" kept)
  Cut,        // the line loses its second half (its line end is kept)
  Corrupt,    // the last character of the line becomes "?"
};

struct TSimGarbage {
  size_t Count = 0;           // random bytes, never a CR
  bool EndLine = true;        // follow them with a CR, so they form a line of their own
  bool OverLongLine = false;  // then a line of 300 printable characters and a CR
};

// What happens to one reply. Faults apply to replies to commands only, never to the
// unsolicited push-to-talk line.
struct TSimReplyPlan {
  bool Drop = false;
  std::chrono::milliseconds Delay{0};
  bool Garble = false;
  TSimGarble GarbleKind = TSimGarble::LowerCase;
  std::string Garbage;  // bytes to send right before the reply
};

// Faults are armed for the next replies and used up by them; each kind counts on its own. A
// dropped reply uses up only a drop: the other faults wait for the next reply that is sent.
// Thread-safe.
class TSimFaults {
 public:
  void DropNext(int count);  // adds to the replies still to drop
  void DelayNext(std::chrono::milliseconds delay);
  void GarbleNext(TSimGarble kind = TSimGarble::LowerCase);
  void GarbageBeforeNext(TSimGarbage garbage);
  void Clear();
  void Seed(uint32_t seed);  // the garbage is reproducible for a seed

  bool Armed() const;
  TSimReplyPlan TakeNext();  // the plan for the next reply; used-up faults are cleared

  static std::string Garble(std::string line, TSimGarble kind);

 private:
  mutable std::mutex mu_;
  int drop_ = 0;
  std::chrono::milliseconds delay_{0};
  bool garble_ = false;
  TSimGarble garbleKind_ = TSimGarble::LowerCase;
  bool garbageArmed_ = false;
  TSimGarbage garbage_;
  std::mt19937 random_{20240611};
};

}  // namespace kelsim
