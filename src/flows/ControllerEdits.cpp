/*
 * Stores what the controller dialogs gathered in the controllers and inputs, and marks what has to
 * be sent again. Each Save function hands MarkChanged the set of controllers its edit reaches,
 * which may be one, a main controller with its sub-zone, or all. SaveControllerEdit alone asks
 * questions, and it does so before it changes anything. The remaining functions pick the entries a
 * dialog lists and turn slider positions and status bytes into text.
 */
#include "flows/ControllerEdits.h"

#include <cstdio>
#include <cstdlib>

#include "base/Hex.h"
#include "base/Quoted.h"
#include "base/SplitFields.h"
#include "flows/SourceEdits.h"

namespace kel {

namespace {

// `bit` is a mask, not a bit number: with word 5 and bit 4, switching off leaves 1. The other bits
// stay as they are.
void SetBit(uint32_t& word, uint32_t bit, bool on) {
  word = on ? word | bit : word & ~bit;
}

// The source table is marked with every edit, whichever controllers are named.
void MarkChanged(TAppState& state, TVOKS controllers = TAppState::kAllControllers) {
  state.SourceTableChanged = true;
  state.MarkControllersChanged(controllers);
}

// The controllers an edit of `controller` reaches: a main controller's name is also its monitor
// source's, in every controller's source list; anything else is its own table's.
TVOKS ReachedBy(const TVOK& controller, const std::string& newName) {
  if (!controller.IsSubZone() && controller.Name != newName) return TAppState::kAllControllers;
  return TVOKS{controller.ID};
}

// Hundredths of a dB as "-5.80dB".
std::string DbText(int hundredths) {
  char text[32];
  // The sign is written apart from the number because -80 / 100 is 0 and would lose it; -80 has to
  // read -0.80dB.
  std::snprintf(text, sizeof text, "%s%d.%02ddB", hundredths < 0 ? "-" : "",
                std::abs(hundredths) / 100, std::abs(hundredths) % 100);
  return text;
}

}  // namespace

bool SaveControllerEdit(TUserPrompts& prompts, TAppState& state, TVOK& controller,
                        const TInputList& inputs, const TControllerEdit& edit) {
  auto yes = [&prompts](const char* caption, const std::string& text) {
    return prompts.Message(TMsgType::Confirmation, caption, text, TMsgButtons::YesNo) ==
           TMsgResult::Yes;
  };
  if (!AcceptUndisplayableName(prompts, "controller", edit.Name)) return false;
  // Other controllers are found through their monitor inputs, which carry their names.
  for (const auto& input : inputs) {
    const auto* vok = dynamic_cast<const TVOKInput*>(input.get());
    // Without this, saving a main controller under its present name would report it as a duplicate
    // of itself.
    if (vok && vok->Controller == controller.ID) continue;
    if (TrimBlanks(input->Name) != edit.Name) continue;
    if (!yes("Duplicate Name", "There is already a controller named " + Quoted(edit.Name) +
                                   ", do you want to save the duplicate name anyway?"))
      return false;
    // One Yes is enough: further inputs of the same name are not asked about.
    break;
  }

  // Worked out before the new name is stored, because ReachedBy compares it with the old one.
  const TVOKS reached = ReachedBy(controller, edit.Name);
  if (edit.Changed) MarkChanged(state, reached);
  controller.Name = edit.Name;
  controller.DenyPages = edit.DenyPages;
  // The dialog holds the permission, the controller the denial, hence the reversal.
  controller.DenyMenu = !edit.AllowMenuAccess;
  controller.PageLevel = edit.PageLevel;
  // The cast gives null for a controller that is no sub-zone, and FourOhm is then ignored.
  if (auto* sub = dynamic_cast<TVOK30*>(&controller))
    SetBit(sub->Options, kOptionFourOhm, edit.FourOhm);
  return true;
}

// There is no `changed` flag here: each call marks this one controller, even when the values are
// the same as before. The four option choices are ignored for a main controller.
void SaveControllerAdvanced(TAppState& state, TVOK& controller,
                            const TControllerAdvancedEdit& edit) {
  controller.Bass = edit.Bass;
  controller.Treble = edit.Treble;
  controller.Balance = edit.Balance;
  controller.EQ = edit.EQ;
  MarkChanged(state, TVOKS{controller.ID});
  if (auto* sub = dynamic_cast<TVOK30*>(&controller)) {
    SetBit(sub->Options, kOptionPeakProtection, edit.PeakProtect);
    SetBit(sub->Options, kOptionAutoMellow, edit.AutoMellow);
    SetBit(sub->Options, kOptionLocalIR, edit.LocalIR);
    sub->RepeatIR = edit.RepeatIR;
  }
}

// Positions are quarter dB from -6 dB, so hundredths are exact and only the treble's two
// significant digits need rounding (half away from zero, as the label always showed).
std::string BassLevelText(int position) {
  // Position 0 gives -600 and reads -6.00dB, 24 gives 0, and 48 gives 600.
  return DbText(position * 25 - 600);
}

std::string TrebleLevelText(int position) {
  int hundredths = position * 25 - 600;
  // Position 1 gives -575: without its sign, 575 + 5 = 580 stays 580, so it reads -5.80dB. Below 1
  // dB nothing is rounded, since two digits are all there are: position 21 gives -75 and reads
  // -0.75dB.
  if (std::abs(hundredths) >= 100) {
    const int sign = hundredths < 0 ? -1 : 1;
    hundredths = sign * ((std::abs(hundredths) + 5) / 10 * 10);
  }
  return DbText(hundredths);
}

// The pointers belong to `inputs` and hold only as long as that list keeps its entries.
std::vector<TInput*> RestrictableInputs(TVOKID id, const TInputList& inputs) {
  std::vector<TInput*> listed;
  for (const auto& input : inputs) {
    if (!input->Active) continue;
    const auto* vok = dynamic_cast<const TVOKInput*>(input.get());
    if (vok && vok->Controller == id) continue;
    listed.push_back(input.get());
  }
  return listed;
}

// `id` has to be a main controller's, ordinal 0 to 3, since adding 4 must give its sub-zone: 1 and
// 5 for VOK B. The choices are stored whether or not `changed` is set; the flag decides only about
// the marks.
void SaveSourceRestrictions(TAppState& state, TVOKID id, const TSourceChoices& choices,
                            bool changed) {
  // A sub-zone offers what its main controller may select.
  if (changed) MarkChanged(state, TVOKS{id, static_cast<TVOKID>(Ord(id) + 4)});
  for (const auto& [input, allowed] : choices) {
    // Restrict holds the controllers that may not select the input, so allowing one takes it out.
    if (allowed)
      input->Restrict.Exclude(id);
    else
      input->Restrict.Include(id);
  }
}

std::string SourceListCaption(TVOKID id) {
  // The remainder puts a sub-zone on its main controller's letter: ordinals 1 and 5 both give B.
  return std::string("VOK ") + static_cast<char>('A' + Ord(id) % 4) + " Source List";
}

std::vector<TVOK*> MonitorableControllers(const TControllerList& controllers) {
  std::vector<TVOK*> listed;
  for (const auto& controller : controllers)
    if (!controller->IsSubZone()) listed.push_back(controller.get());
  return listed;
}

// A change marks all controllers, not just those listed in `choices`.
void SaveMonitoring(TAppState& state, const TMonitorChoices& choices, bool changed) {
  if (changed) MarkChanged(state);
  for (const auto& [controller, allowed] : choices) controller->AllowMonitor = allowed;
}

std::string KeypadStateText(uint8_t keypad) {
  switch (keypad) {
    case kKeypadVolumeControl:
      return "Volume Control";
    case kKeypadSelectSource:
      return "Select Source";
    case kKeypadMenuing:
      return "Menuing";
    case kKeypadPaging:
      return "Paging";
    case kKeypadControlDisplay:
      return "Control Display";
    case kKeypadPowerOff:
      return "Power Off";
    case kKeypadReceivingPage:
      return "Receiving Page";
    default:
      return "Un-named";
  }
}

std::string FlagsText(uint32_t flags) {
  return HexText(flags, 8);
}

// A blank follows each byte, the last one included.
std::string RawStatusText(const std::array<uint8_t, kStatusBlockSize>& block) {
  std::string text;
  for (uint8_t b : block) text += HexByte(b) + " ";
  return text;
}

}  // namespace kel
