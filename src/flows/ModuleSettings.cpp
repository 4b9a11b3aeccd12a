/*
 * Converts between the units of the settings sliders and those the modules take, and reads, writes
 * and words the values. Reads pass the router's -1 through unchanged, and writes return the
 * message to show.
 */
#include "flows/ModuleSettings.h"

namespace kel {

// The match is on any part of the text: "0.12" counts as early because it contains "0.1", while an
// empty version contains neither and counts as having settings.
bool PGXHasSettings(const std::string& version) {
  return version.find("0.0") == std::string::npos && version.find("0.1") == std::string::npos;
}

std::string VoxDelayText(int step) {
  const int ms = step * kVoxStepMs;
  if (ms <= 3 * kVoxStepMs) return std::to_string(ms) + " Milliseconds";
  // ms / 1000 in its shortest decimal form: whole seconds, then up to three places.
  std::string text = std::to_string(ms / 1000);
  int fraction = ms % 1000;
  if (fraction != 0) {
    // Adding 1000 and dropping the first digit keeps the leading zeros: step 4 is 1024 ms,
    // fraction 24, places "024". Step 5 is 1280 ms, where "280" loses its last zero and gives
    // "1.28 Seconds".
    std::string places = std::to_string(1000 + fraction).substr(1);
    while (places.back() == '0') places.pop_back();
    text += "." + places;
  }
  return text + " Seconds";
}

std::string PlaybackLevelText(int position) {
  // Full level has its own case because the general form would read "-0 dB".
  if (position == kMaxPlaybackPosition) return "0 dB";
  return "-" + std::to_string(kMaxPlaybackPosition - position) + " dB";
}

int ReadVoxStep(TRouterInterface& router, const TExpansionModule& module) {
  const int ms = router.Bays().ReadVoxDelay(module.Bay);
  // The -1 must be caught first, since dividing it by 256 would give step 0. Other values round
  // down: 1000 ms is step 3.
  return ms == -1 ? -1 : ms / kVoxStepMs;
}

int ReadPlaybackPosition(TRouterInterface& router, const TExpansionModule& module) {
  const int attenuation = router.Bays().ReadPlaybackLevel(module.Bay);
  // Position and attenuation add up to 30, so an attenuation of 10 is position 20; without the
  // test, -1 would become 31.
  return attenuation == -1 ? -1 : kMaxPlaybackPosition - attenuation;
}

TFlowResult SendVoxStep(TRouterInterface& router, const TExpansionModule& module, int step) {
  const bool ok = router.Bays().WriteVoxDelay(step * kVoxStepMs, module.Bay);
  return {ok, ok ? kPGXSaved : kPGXSaveFailed};
}

TFlowResult SendPlaybackPosition(TRouterInterface& router, const TExpansionModule& module,
                                 int position) {
  const bool ok = router.Bays().WritePlaybackLevel(kMaxPlaybackPosition - position, module.Bay);
  return {ok, ok ? kBLXSaved : kBLXSaveFailed};
}

bool TriggerSound(TRouterInterface& router, const TExpansionModule& module, int n) {
  return router.Bays().TriggerPlayback(n, module.Bay);
}

}  // namespace kel
