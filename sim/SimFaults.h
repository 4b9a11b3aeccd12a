// Faults the simulated hardware can be told to commit on its next replies.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimFaultPlan.h"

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
  long long Reply = 0;  // the reply's number in the session, from 1
  bool Drop = false;
  std::chrono::milliseconds Delay{0};
  bool Garble = false;
  TSimGarble GarbleKind = TSimGarble::LowerCase;
  std::string Garbage;  // bytes to send right before the reply (and before a push-to-talk line)
  // From the fault plan:
  bool Cut = false;
  bool GarbleDigit = false;
  uint32_t GarbleDraw = 0;  // chooses the digit and what it becomes
  bool PTT = false;
  int PTTMask = 0;
  bool Hangup = false;
  bool PowerCycle = false;
  std::vector<std::string> Rules;  // the plan's rules that hit this reply, as written
};

// Faults are armed for the next replies and used up by them; each kind counts on its own. A
// dropped reply uses up only a drop: the other faults wait for the next reply that is sent.
// Besides, a fault plan of rules (SimFaultPlan.h) places faults at any reply of the session;
// every rule that matches a reply applies to it. Random choices (garbage, noise, the digit a
// garble changes, random rules) are reproducible for a seed. Thread-safe.
class TSimFaults {
 public:
  void DropNext(int count);  // adds to the replies still to drop
  void DelayNext(std::chrono::milliseconds delay);
  void GarbleNext(TSimGarble kind = TSimGarble::LowerCase);
  void GarbageBeforeNext(TSimGarbage garbage);
  void Plan(TSimFaultRule rule);  // adds a rule to the fault plan
  std::vector<TSimFaultRule> Rules() const;
  void Clear();  // the armed faults and the plan's rules
  void Seed(uint32_t seed);

  bool Armed() const;  // an armed fault waits (the plan's rules do not count)
  // The plan for the next reply, an answer to `command`; used-up armed faults are cleared.
  TSimReplyPlan TakeNext(std::string_view command = {});

  static std::string Garble(std::string line, TSimGarble kind);
  // One hexadecimal digit of a number in the line (a run of letters and digits that are all
  // hexadecimal and hold a decimal digit or are two or more long) becomes another such digit of
  // the same case; `draw` chooses which and into what. The line is unchanged when it has none.
  static std::string GarbleDigit(std::string line, uint32_t draw);

 private:
  mutable std::mutex FLock;
  int FDrop = 0;
  std::chrono::milliseconds FDelay{0};
  bool FGarble = false;
  TSimGarble FGarbleKind = TSimGarble::LowerCase;
  bool FGarbageArmed = false;
  TSimGarbage FGarbage;
  std::mt19937 FRandom{20240611};
  struct TPlanned {
    TSimFaultRule Rule;
    long long Matched = 0;  // replies to matching commands so far
  };
  std::vector<TPlanned> FRules;
  long long FReplies = 0;
};

}  // namespace kelsim
