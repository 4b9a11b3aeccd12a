/*
 * Arms faults on request and folds the pending ones into one plan for each reply. TakeNext only
 * plans and alters no reply; Garble works on its argument alone and is left for the caller to
 * apply. The setters, Armed and TakeNext share the pending state under one mutex. Pending drops
 * add up, while a second delay, garble or garbage request replaces the first.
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
  // A request with no bytes and no over-long line disarms garbage set earlier.
  garbageArmed_ = garbage.Count > 0 || garbage.OverLongLine;
  garbage_ = garbage;
}

void TSimFaults::Clear() {
  std::lock_guard lk(mu_);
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

TSimReplyPlan TSimFaults::TakeNext() {
  std::lock_guard lk(mu_);
  TSimReplyPlan plan;
  // After DropNext(2) and a delay, two plans only drop and the third carries the delay.
  if (drop_ > 0) {
    --drop_;
    plan.Drop = true;
    return plan;
  }
  plan.Delay = delay_;
  delay_ = std::chrono::milliseconds{0};
  plan.Garble = garble_;
  plan.GarbleKind = garbleKind_;
  garble_ = false;
  if (garbageArmed_) {
    garbageArmed_ = false;
    // Drawing from 255 values and moving 13..254 up by one skips CR evenly: 12 stays 12, 13
    // becomes 14, 254 becomes 255.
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
  return plan;
}

std::string TSimFaults::Garble(std::string line, TSimGarble kind) {
  switch (kind) {
    case TSimGarble::LowerCase:
      for (size_t i = 2; i < line.size(); ++i)
        line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
      break;
    case TSimGarble::Cut:
      // Rounds down: five characters keep two, a single one leaves nothing.
      line.resize(line.size() / 2);
      break;
    case TSimGarble::Corrupt:
      if (!line.empty()) line.back() = '?';
      break;
  }
  return line;
}

}  // namespace kelsim
