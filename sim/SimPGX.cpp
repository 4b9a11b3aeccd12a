#include "sim/SimPGX.h"

#include <stdexcept>
#include <string>

namespace kelsim {

namespace {
constexpr int kMaxStep = 255 - TSimPGX::kCharBase;
}  // namespace

int TSimPGX::VoxStep() const {
  std::lock_guard lk(Mutex());
  return FStep;
}

void TSimPGX::SetVoxStep(int step) {
  if (step < 0 || step > kMaxStep) throw std::out_of_range("VOX delay step outside 0 to 224");
  std::lock_guard lk(Mutex());
  FStep = step;
}

TSimOutcome TSimPGX::HandleCommand(std::string_view body, std::vector<TSimReply>& replies) {
  if (body == "R") {
    replies.push_back({std::string("#VR ") + static_cast<char>(FStep + kCharBase)});
    return {TSimVerdict::Handled, {}};
  }
  if (body.starts_with("W")) {
    if (body.size() != 2) return {TSimVerdict::Malformed, "VOX delay write needs one character"};
    const int code = static_cast<unsigned char>(body[1]);
    if (code < kCharBase)
      return {TSimVerdict::Malformed, "VOX delay character below the first step"};
    FStep = code - kCharBase;
    Emit("VOX delay " + std::to_string(FStep * kStepMs) + " ms");
    replies.push_back({"#VW"});
    return {TSimVerdict::Handled, {}};
  }
  return {TSimVerdict::Malformed, "not a PGX-11 command"};
}

}  // namespace kelsim
