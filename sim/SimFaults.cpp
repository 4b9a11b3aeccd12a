/*
 * Decides, reply by reply, what goes wrong. One-shot faults are armed for a coming reply, while
 * planned rules stay until cleared; TakeNext merges both into one plan, counts the reply and uses
 * up the one-shot faults it took, so it has to be called once for each reply, in order. The
 * counters, armed faults, rules and random generator are guarded by FLock. Garble and GarbleDigit
 * work only on the line they are given and take no lock.
 */
#include "sim/SimFaults.h"

#include <cctype>
#include <stdexcept>

namespace kelsim {

namespace {
constexpr size_t kOverLongLength = 300;  // past the 255 characters a receiver needs to hold
}

void TSimFaults::DropNext(int count) {
  if (count < 0) throw std::invalid_argument("drop count must not be negative");
  std::lock_guard lk(FLock);
  // Drops add up over calls, whereas a new delay, garble or garbage request replaces the one armed
  // before.
  FDrop += count;
}

void TSimFaults::DelayNext(std::chrono::milliseconds delay) {
  if (delay.count() < 0) throw std::invalid_argument("delay must not be negative");
  std::lock_guard lk(FLock);
  FDelay = delay;
}

void TSimFaults::GarbleNext(TSimGarble kind) {
  std::lock_guard lk(FLock);
  FGarble = true;
  FGarbleKind = kind;
}

void TSimFaults::GarbageBeforeNext(TSimGarbage garbage) {
  std::lock_guard lk(FLock);
  FGarbageArmed = garbage.Count > 0 || garbage.OverLongLine;
  FGarbage = garbage;
}

void TSimFaults::Plan(TSimFaultRule rule) {
  if (rule.Where == TSimFaultRule::TWhere::Prefix && !rule.Prefix.starts_with("~"))
    throw std::invalid_argument("a fault's command prefix starts with \"~\"");
  std::lock_guard lk(FLock);
  FRules.push_back({std::move(rule), 0});
}

std::vector<TSimFaultRule> TSimFaults::Rules() const {
  std::lock_guard lk(FLock);
  std::vector<TSimFaultRule> rules;
  for (const auto& r : FRules) rules.push_back(r.Rule);
  return rules;
}

// The reply count and the generator's state are left alone, so a rule for the Nth reply planned
// afterwards still counts from the first reply taken.
void TSimFaults::Clear() {
  std::lock_guard lk(FLock);
  FRules.clear();
  FDrop = 0;
  FDelay = std::chrono::milliseconds{0};
  FGarble = false;
  FGarbageArmed = false;
}

void TSimFaults::Seed(uint32_t seed) {
  std::lock_guard lk(FLock);
  FRandom.seed(seed);
}

// Looks at the one-shot faults only; planned rules do not count.
bool TSimFaults::Armed() const {
  std::lock_guard lk(FLock);
  return FDrop > 0 || FDelay.count() > 0 || FGarble || FGarbageArmed;
}

TSimReplyPlan TSimFaults::TakeNext(std::string_view command) {
  std::lock_guard lk(FLock);
  TSimReplyPlan plan;
  plan.Reply = ++FReplies;
  // A drop leaves the other one-shot faults armed: after DropNext(2) and a DelayNext of 500 ms,
  // the next two replies are dropped and the third is late.
  if (FDrop > 0) {
    --FDrop;
    plan.Drop = true;
  } else {
    plan.Delay = FDelay;
    FDelay = std::chrono::milliseconds{0};
    plan.Garble = FGarble;
    plan.GarbleKind = FGarbleKind;
    FGarble = false;
    if (FGarbageArmed) {
      FGarbageArmed = false;
      // Drawing 0..254 and moving 13 and above up by one skips CR with even odds: 13 becomes 14,
      // 254 becomes 255.
      std::uniform_int_distribution<int> anyByte(0, 254);
      for (size_t i = 0; i < FGarbage.Count; ++i) {
        int b = anyByte(FRandom);
        if (b >= 13) ++b;  // every value but CR
        plan.Garbage.push_back(static_cast<char>(b));
      }
      if (FGarbage.Count > 0 && FGarbage.EndLine) plan.Garbage.push_back('\r');
      if (FGarbage.OverLongLine) {
        std::uniform_int_distribution<int> printable('!', '~');
        for (size_t i = 0; i < kOverLongLength; ++i)
          plan.Garbage.push_back(static_cast<char>(printable(FRandom)));
        plan.Garbage.push_back('\r');
      }
    }
  }

  // Rules are tried even when the reply is already dropped, so prefix counts advance for lost
  // replies too.
  for (auto& planned : FRules) {
    const TSimFaultRule& rule = planned.Rule;
    bool hit = false;
    switch (rule.Where) {
      case TSimFaultRule::TWhere::Reply:
        hit = plan.Reply == rule.Number;
        break;
      case TSimFaultRule::TWhere::Prefix:
        // Matched moves only when the prefix fits, and the equality lets a rule hit once: "~RC8#3"
        // hits the third such reply and no later one.
        hit = command.starts_with(rule.Prefix) && ++planned.Matched == rule.Number;
        break;
      case TSimFaultRule::TWhere::Random:
        hit = std::uniform_real_distribution<double>(0, 1)(FRandom) < rule.Probability;
        break;
    }
    if (!hit) continue;
    plan.Rules.push_back(FaultRuleText(rule));
    switch (rule.Kind) {
      case TSimFaultKind::Drop:
        plan.Drop = true;
        break;
      case TSimFaultKind::Late:
        plan.Delay += std::chrono::milliseconds(rule.Amount);
        break;
      case TSimFaultKind::Cut:
        plan.Cut = true;
        break;
      case TSimFaultKind::Garble:
        plan.GarbleDigit = true;
        // Drawn here under the lock; GarbleDigit derives both the position and the new digit from
        // this one number.
        plan.GarbleDraw = static_cast<uint32_t>(FRandom());
        break;
      case TSimFaultKind::Noise: {
        std::uniform_int_distribution<int> printable(' ', '~');
        for (int i = 0; i < rule.Amount; ++i)
          plan.Garbage.push_back(static_cast<char>(printable(FRandom)));
        plan.Garbage.push_back('\r');
        break;
      }
      case TSimFaultKind::PTT:
        plan.PTT = true;
        plan.PTTMask = std::uniform_int_distribution<int>(0, 15)(FRandom);
        break;
      case TSimFaultKind::Hangup:
        plan.Hangup = true;
        break;
      case TSimFaultKind::PowerCycle:
        plan.PowerCycle = true;
        break;
    }
  }
  return plan;
}

std::string TSimFaults::Garble(std::string line, TSimGarble kind) {
  switch (kind) {
    case TSimGarble::LowerCase:
      // The first two characters keep their case, and a line no longer than that comes back
      // unchanged.
      for (size_t i = 2; i < line.size(); ++i)
        line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
      break;
    case TSimGarble::Cut:
      line.resize(line.size() / 2);
      break;
    case TSimGarble::Corrupt:
      if (!line.empty()) line.back() = '?';
      break;
  }
  return line;
}

namespace {

bool HexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool Alnum(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string TSimFaults::GarbleDigit(std::string line, uint32_t draw) {
  // The digits of numbers: single letters such as the loader's "F" and "E" echoes are words.
  std::vector<size_t> digits;
  for (size_t i = 0; i < line.size();) {
    if (!Alnum(line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    bool allHex = true, decimal = false;
    for (; end < line.size() && Alnum(line[end]); ++end) {
      allHex = allHex && HexDigit(line[end]);
      decimal = decimal || (line[end] >= '0' && line[end] <= '9');
    }
    // A run counts as a number if it is all hex and has a decimal digit or at least two
    // characters: "7" and "1A" qualify, "F" and "START" do not.
    if (allHex && (decimal || end - i >= 2))
      for (size_t k = i; k < end; ++k) digits.push_back(k);
    i = end;
  }
  if (digits.empty()) return line;
  const size_t at = digits[draw % digits.size()];
  static constexpr char kUpper[] = "0123456789ABCDEF";
  static constexpr char kLower[] = "0123456789abcdef";
  const char c = line[at];
  const bool lower = c >= 'a' && c <= 'f';
  const int value = c <= '9' ? c - '0' : (lower ? c - 'a' : c - 'A') + 10;
  // The step is 1 to 15, so the digit always changes. For "F 1A" and draw 5 the candidates are "1"
  // and "A": 5 % 2 picks "A" (10), 5 / 2 gives 2, and 10 + 1 + 2 = 13 makes it "D".
  const int other = (value + 1 + static_cast<int>((draw / digits.size()) % 15)) % 16;
  line[at] = (lower ? kLower : kUpper)[other];
  return line;
}

}  // namespace kelsim
