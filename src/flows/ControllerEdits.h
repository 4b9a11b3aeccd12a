// Editing the controllers: the checks and questions behind the controller dialog, the advanced
// settings, the source restrictions and the monitoring permissions, and the texts the live view
// shows. The dialogs gather the choices; these decide and store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Prompts.h"
#include "model/AppState.h"
#include "model/Controllers.h"
#include "model/Inputs.h"
#include "router/RouterImage.h"

namespace kel {

// What the controller dialog holds when OK is pressed.
struct TControllerEdit {
  std::string Name;  // as typed
  bool DenyPages = false;
  bool AllowMenuAccess = true;
  int PageLevel = 0;     // dB
  bool FourOhm = false;  // sub-zones only
  bool Changed = false;  // the user changed anything, restrictions included
};

// Asks the OK questions in order (undisplayable characters, duplicate name); a No leaves the
// controller and the flags untouched and returns false. Otherwise sets the change flags when
// something changed and stores the edit (a sub-zone's impedance in bit 5 of its options).
bool SaveControllerEdit(TUserPrompts& prompts, TAppState& state, TVOK& controller,
                        const TInputList& inputs, const TControllerEdit& edit);

// What the advanced dialog holds when OK is pressed.
struct TControllerAdvancedEdit {
  int Bass = kToneDefault;
  int Treble = kToneDefault;
  int Balance = kToneDefault;
  int EQ = kEQOff;
  bool PeakProtect = false;  // option bits of a sub-zone
  bool AutoMellow = false;
  bool LocalIR = false;
  bool RepeatIR = false;
};

// Stores the tone defaults and, for a sub-zone, the option bits 0..2 and RepeatIR; sets the
// change flags.
void SaveControllerAdvanced(TAppState& state, TVOK& controller,
                            const TControllerAdvancedEdit& edit);

// Tone slider positions (0..48, quarter dB from -6) as the advanced dialog shows them.
std::string BassLevelText(int position);    // 25: "0.25dB"
std::string TrebleLevelText(int position);  // 1: "-5.80dB" (two significant digits)

// The inputs the restriction dialog of main controller `id` lists: the active ones except that
// controller's own monitor input.
std::vector<TInput*> RestrictableInputs(TVOKID id, const TInputList& inputs);
// Each listed input and whether the controller may select it.
using TSourceChoices = std::vector<std::pair<TInput*, bool>>;
// Stores the choices in the inputs' restrictions; sets the change flags when `changed`.
void SaveSourceRestrictions(TAppState& state, TVOKID id, const TSourceChoices& choices,
                            bool changed);
// "VOK A Source List" .. "VOK D Source List".
std::string SourceListCaption(TVOKID id);

// The controllers whose monitoring the monitoring dialog offers: the main controllers.
std::vector<TVOK*> MonitorableControllers(const TControllerList& controllers);
using TMonitorChoices = std::vector<std::pair<TVOK*, bool>>;
// Stores AllowMonitor of each listed controller; sets the change flags when `changed`.
void SaveMonitoring(TAppState& state, const TMonitorChoices& choices, bool changed);

// The live view's texts for a status block.
std::string KeypadStateText(uint8_t keypad);  // byte 6: "Volume Control" .. "Un-named"
std::string FlagsText(uint32_t flags);        // eight hexadecimal digits
std::string RawStatusText(const std::array<uint8_t, kStatusBlockSize>& block);  // "01 03 40 "...

}  // namespace kel
