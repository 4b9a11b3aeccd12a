// The BLX3 doorbell module: a playback level and five sounds that can be triggered by hand.
#pragma once

#include <vector>

#include "sim/SimModules.h"

namespace kelsim {

// The level is an attenuation, 0 to 30 dB below full level.
// Commands, after "~E" and the bay letter:
//   L40      -> "#MP3L " + the level
//   L<0..30> store the level -> "#MP3L " + the level
//   P<1..5>  play sound n -> "#MP3T 0"
// Each level stored and each sound played is emitted (TSimModule::TakeEmitted).
class TSimBLX final : public TSimModule {
 public:
  static constexpr int kMaxAttenuation = 30;
  static constexpr int kReadLevel = 40;  // the level "40" asks instead of sets
  static constexpr int kSounds = 5;

  TSimBLX() : TSimModule(TSimModuleKind::BLX3) {}

  int Level() const;                // 10 from the factory
  void SetLevel(int level);         // 0..30; std::out_of_range otherwise
  std::vector<int> Played() const;  // the sounds triggered, oldest first

 protected:
  TSimOutcome HandleCommand(std::string_view body, std::vector<TSimReply>& replies) override;

 private:
  int FLevel = 10;
  std::vector<int> FPlayed;
};

}  // namespace kelsim
