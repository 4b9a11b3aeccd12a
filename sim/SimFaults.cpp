#include "sim/SimFaults.h"

#include <cctype>
#include <stdexcept>

namespace kelsim {

namespace {
constexpr size_t kOverLongLength = 300;  // past the 255 characters a receiver needs to hold
}

void TSimFaults::DropNext(int count) {
  if (count < 0) throw std::invalid_argument("drop count must not be negative");
  std::lock_guard lk(mu_);
  drop_ += count;
}

void TSimFaults::DelayNext(std::chrono::milliseconds delay) {
  if (delay.count() < 0) throw std::invalid_argument("delay must not be negative");
  std::lock_guard lk(mu_);
  delay_ = delay;
}

void TSimFaults::GarbleNext(TSimGarble kind) {
  std::lock_guard lk(mu_);
  garble_ = true;
  garbleKind_ = kind;
}

void TSimFaults::GarbageBeforeNext(TSimGarbage garbage) {
  std::lock_guard lk(mu_);
  garbageArmed_ = garbage.Count > 0 || garbage.OverLongLine;
  garbage_ = garbage;
}

void TSimFaults::Plan(TSimFaultRule rule) {
  if (rule.Where == TSimFaultRule::TWhere::Prefix && !rule.Prefix.starts_with("~"))
    throw std::invalid_argument("a fault's command prefix starts with \"~\"");
  std::lock_guard lk(mu_);
  rules_.push_back({std::move(rule), 0});
}

std::vector<TSimFaultRule> TSimFaults::Rules() const {
  std::lock_guard lk(mu_);
  std::vector<TSimFaultRule> rules;
  for (const auto& r : rules_) rules.push_back(r.Rule);
  return rules;
}

void TSimFaults::Clear() {
  std::lock_guard lk(mu_);
  rules_.clear();
  drop_ = 0;
  delay_ = std::chrono::milliseconds{0};
  garble_ = false;
  garbageArmed_ = false;
}

void TSimFaults::Seed(uint32_t seed) {
  std::lock_guard lk(mu_);
  random_.seed(seed);
}

bool TSimFaults::Armed() const {
  std::lock_guard lk(mu_);
  return drop_ > 0 || delay_.count() > 0 || garble_ || garbageArmed_;
}

TSimReplyPlan TSimFaults::TakeNext(std::string_view command) {
  std::lock_guard lk(mu_);
  TSimReplyPlan plan;
  plan.Reply = ++replies_;
  if (drop_ > 0) {
    --drop_;
    plan.Drop = true;
  } else {
    plan.Delay = delay_;
    delay_ = std::chrono::milliseconds{0};
    plan.Garble = garble_;
    plan.GarbleKind = garbleKind_;
    garble_ = false;
    if (garbageArmed_) {
      garbageArmed_ = false;
      std::uniform_int_distribution<int> anyByte(0, 254);
      for (size_t i = 0; i < garbage_.Count; ++i) {
        int b = anyByte(random_);
        if (b >= 13) ++b;  // every value but CR
        plan.Garbage.push_back(static_cast<char>(b));
      }
      if (garbage_.Count > 0 && garbage_.EndLine) plan.Garbage.push_back('\r');
      if (garbage_.OverLongLine) {
        std::uniform_int_distribution<int> printable('!', '~');
        for (size_t i = 0; i < kOverLongLength; ++i)
          plan.Garbage.push_back(static_cast<char>(printable(random_)));
        plan.Garbage.push_back('\r');
      }
    }
  }

  for (auto& planned : rules_) {
    const TSimFaultRule& rule = planned.Rule;
    bool hit = false;
    switch (rule.Where) {
      case TSimFaultRule::TWhere::Reply:
        hit = plan.Reply == rule.Number;
        break;
      case TSimFaultRule::TWhere::Prefix:
        hit = command.starts_with(rule.Prefix) && ++planned.Matched == rule.Number;
        break;
      case TSimFaultRule::TWhere::Random:
        hit = std::uniform_real_distribution<double>(0, 1)(random_) < rule.Probability;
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
        plan.GarbleDraw = static_cast<uint32_t>(random_());
        break;
      case TSimFaultKind::Noise: {
        std::uniform_int_distribution<int> printable(' ', '~');
        for (int i = 0; i < rule.Amount; ++i)
          plan.Garbage.push_back(static_cast<char>(printable(random_)));
        plan.Garbage.push_back('\r');
        break;
      }
      case TSimFaultKind::PTT:
        plan.PTT = true;
        plan.PTTMask = std::uniform_int_distribution<int>(0, 15)(random_);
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
  const int other = (value + 1 + static_cast<int>((draw / digits.size()) % 15)) % 16;
  line[at] = (lower ? kLower : kUpper)[other];
  return line;
}

}  // namespace kelsim
