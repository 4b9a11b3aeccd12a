// The settings of the page and doorbell modules: the PGX-11's VOX delay and the BLX3's playback
// level and manual triggers, as their dialogs (and kelcfg) show and send them.
#pragma once

#include <string>

#include "flows/FlowEvents.h"
#include "model/ExpansionModule.h"
#include "router/RouterInterface.h"

namespace kel {

inline constexpr const char* kModuleReadFailed = "Could not read from module.";
inline constexpr const char* kPGXNoSettings =
    "The PGX-11 Page Interface Module has no settings which can be configured through software.";
// Spelled as the modules' users know them.
inline constexpr const char* kPGXSaved = "Changes succesfully saved to the PGX-11 module.";
inline constexpr const char* kPGXSaveFailed =
    "There was an error saving the changes to the PGX-11 module.";
inline constexpr const char* kBLXSaved = "Changes succesfully saved to the BLX3 module.";
inline constexpr const char* kBLXSaveFailed =
    "There was an error saving the changes to the BLX3 module.";

// The VOX delay in steps of 256 ms, 1 to 32 on the slider.
inline constexpr int kVoxStepMs = 256;
inline constexpr int kMinVoxStep = 1;
inline constexpr int kMaxVoxStep = 32;
// The playback level as a position 0..30 (30 = full level); the module takes the attenuation,
// 30 minus the position.
inline constexpr int kMaxPlaybackPosition = 30;
inline constexpr int kPlaybackPositionUnread = 20;  // where the slider goes when reading failed
inline constexpr int kFirstSound = 1;
inline constexpr int kLastSound = 5;

// Early PGX-11 firmware has no settings: a version containing "0.0" or "0.1" anywhere.
bool PGXHasSettings(const std::string& version);

// "256 Milliseconds" up to 768 ms, above that seconds in their shortest form ("1.024 Seconds").
std::string VoxDelayText(int step);
// "0 dB" at full level, else "-" and the attenuation ("-10 dB").
std::string PlaybackLevelText(int position);

// The module's VOX delay as a slider step; -1 when the module did not answer.
int ReadVoxStep(TRouterInterface& router, const TExpansionModule& module);
// The module's playback level as a slider position; -1 when the module did not answer.
int ReadPlaybackPosition(TRouterInterface& router, const TExpansionModule& module);

// Writes the setting; the result's message is the text to show either way.
TFlowResult SendVoxStep(TRouterInterface& router, const TExpansionModule& module, int step);
TFlowResult SendPlaybackPosition(TRouterInterface& router, const TExpansionModule& module,
                                 int position);
// Plays sound n (1..5) at once; false when the module did not confirm it.
bool TriggerSound(TRouterInterface& router, const TExpansionModule& module, int n);

}  // namespace kel
