// Editing the master source table: reordering it, and the checks and questions that stand
// between the input dialog and the model. The dialog gathers the choices; these decide and store.
#pragma once

#include <string>
#include <string_view>

#include "base/Prompts.h"
#include "model/AppState.h"
#include "model/Inputs.h"

namespace kel {

inline constexpr int kMaxSourceNameLength = 14;  // what the controllers' source menus show

// When `name` has such characters, asks whether to save it anyway ("source", "controller" for
// `what`); true when there are none or the user said Yes.
bool AcceptUndisplayableName(TUserPrompts& prompts, const char* what, const std::string& name);

// Refuses a text typed with characters the system's 8-bit text cannot hold, naming them: "The "
// + `what` ("source name", "device description") + ... `typed` is what was typed, in UTF-8.
void RefuseUnstorableText(TUserPrompts& prompts, const char* what, const std::string& typed);

enum class TMoveDirection { Up, Down };

// Where Move Up / Move Down takes the input at position `from`: the neighbour, or with inactive
// inputs hidden the nearest active input that way. -1 when it stays where it is.
int InputMoveTarget(const TInputList& inputs, int from, TMoveDirection direction,
                    bool showInactive);
// Takes the input out at `from` and puts it in at `to`; the ones between shift by one.
void MoveInput(TInputList& inputs, int from, int to);

// What the input dialog holds when OK is pressed.
struct TInputEdit {
  std::string Name;  // as typed
  int Trim = 0;      // dB
  bool Active = true;
  bool Changed = false;        // the user changed anything
  bool ActiveChanged = false;  // ... the active choice
  bool TrimMoved = false;      // ... the trim slider
};

// Asks the OK questions in order (undisplayable characters, length, gain, duplicate name); a No
// leaves input, inputs and flags untouched and returns false. Otherwise sets the change flags
// when something changed, tells about a monitor input's changed permission and stores the edit.
bool SaveInputEdit(TUserPrompts& prompts, TAppState& state, TInput& input, const TInputList& inputs,
                   const TInputEdit& edit);

// Cancel with changes asks first; true when the dialog may close.
bool ConfirmInputCancel(TUserPrompts& prompts, bool changed);

}  // namespace kel
