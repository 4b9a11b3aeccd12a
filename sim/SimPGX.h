// The PGX-11 page interface module: one setting, the VOX delay.
#pragma once

#include "sim/SimModules.h"

namespace kelsim {

// The VOX delay travels in steps of 256 ms as one character: step s is the character s + 31.
// Commands, after "~E" and the bay letter:
//   R        -> "#VR " + the step's character
//   W<char>  store the step (a character 31 or above) -> "#VW"
// Each delay stored is emitted (TSimModule::TakeEmitted).
class TSimPGX final : public TSimModule {
 public:
  static constexpr int kStepMs = 256;
  static constexpr int kCharBase = 31;

  TSimPGX() : TSimModule(TSimModuleKind::PGX11) {}

  int VoxStep() const;        // 4 (1,024 ms) from the factory
  void SetVoxStep(int step);  // 0..224; std::out_of_range otherwise

 protected:
  TSimOutcome HandleCommand(std::string_view body, std::vector<TSimReply>& replies) override;

 private:
  int FStep = 4;
};

}  // namespace kelsim
