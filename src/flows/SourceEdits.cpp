/*
 * Reorders the source list and takes a source edit from the dialog's values into the model.
 * InputMoveTarget works out an index that MoveInput then applies; its -1 for "no move" is out of
 * range for MoveInput, which does nothing with it. SaveInputEdit runs its questions as a chain,
 * each able to stop the edit, and makes its first write only after the last of them. The answers
 * come through TUserPrompts, and only an explicit Yes counts as consent.
 */
#include "flows/SourceEdits.h"

#include <algorithm>
#include <memory>

#include "base/Quoted.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"

namespace kel {

// With an active, an inactive and an active input, moving down from 0 with inactive ones hidden
// skips 1 and gives 2; moving down from 2 runs off the end and gives -1.
int InputMoveTarget(const TInputList& inputs, int from, TMoveDirection direction,
                    bool showInactive) {
  const int count = static_cast<int>(inputs.size());
  if (from < 0 || from >= count) return -1;
  const int step = direction == TMoveDirection::Down ? 1 : -1;
  for (int t = from + step; t >= 0 && t < count; t += step) {
    if (showInactive || inputs[static_cast<size_t>(t)]->Active) return t;
  }
  return -1;
}

void MoveInput(TInputList& inputs, int from, int to) {
  const int count = static_cast<int>(inputs.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  const auto first = inputs.begin();
  // Each rotation covers just the span between the two positions, so inputs outside it keep their
  // places. In A B C D, from 1 to 3 gives A C D B, and from 3 to 1 gives A D B C.
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
}

bool AcceptUndisplayableName(TUserPrompts& prompts, const char* what, const std::string& name) {
  const std::string bad = UndisplayableCharacters(name);
  if (bad.empty()) return true;
  return prompts.Message(TMsgType::Confirmation, "Invalid Characters",
                         std::string("The ") + what + " name " + Quoted(name) +
                             " contains characters that cannot be displayed on the VOK. The "
                             "following characters will be replaced with spaces: " +
                             bad + ". Do you want to save the name anyway?",
                         TMsgButtons::YesNo) == TMsgResult::Yes;
}

void RefuseUnstorableText(TUserPrompts& prompts, const char* what, const std::string& typed) {
  std::string bad = CharactersOutsideText(typed);
  // Drops the last byte of the list before it goes into the sentence; the test is needed because
  // pop_back on an empty string is undefined.
  if (!bad.empty()) bad.pop_back();
  prompts.Message(TMsgType::Error, "Invalid Characters",
                  std::string("The ") + what + " " + Quoted(typed) +
                      " contains characters that the system cannot store: " + bad +
                      ". Please type it without them.");
}

bool SaveInputEdit(TUserPrompts& prompts, TAppState& state, TInput& input, const TInputList& inputs,
                   const TInputEdit& edit) {
  // Length, duplicates and the stored name all go by the trimmed text, while the questions quote
  // the name as typed.
  const std::string trimmed(TrimBlanks(edit.Name));
  auto yes = [&prompts](TMsgType type, const char* caption, const std::string& text) {
    return prompts.Message(type, caption, text, TMsgButtons::YesNo) == TMsgResult::Yes;
  };

  if (!AcceptUndisplayableName(prompts, "source", edit.Name)) return false;
  if (trimmed.size() > static_cast<size_t>(kMaxSourceNameLength)) {
    if (!yes(TMsgType::Plain, "Source Name too Long",
             "The source name " + Quoted(edit.Name) +
                 " is too long, source names over 14 characters will be truncated to 14 "
                 "characters. Do you want to proceed anyway?"))
      return false;
  }
  // Both conditions matter: a source that already had gain is not questioned again unless the
  // slider was moved, and a trim of 0 or below needs no warning.
  if (edit.TrimMoved && edit.Trim > 0) {
    if (!yes(TMsgType::Warning, "Gain Warning",
             "Warning! Gain should only be applied to low-level analog sources. Applying gain to "
             "digital sources or high-level analog source may cause distortion. Are you sure you "
             "want to apply gain to this source?"))
      return false;
  }
  for (const auto& other : inputs) {
    // The address comparison leaves out the input being edited, which would otherwise clash with
    // its own unchanged name. Two blank names do count as duplicates.
    if (other.get() == &input || TrimBlanks(other->Name) != trimmed) continue;
    if (!yes(TMsgType::Confirmation, "Duplicate Name",
             "There is already a controller named " + Quoted(edit.Name) +
                 ", do you want to save the duplicate name anyway?"))
      return false;
    // One Yes covers every further input of the same name.
    break;
  }

  // Changed decides only about the flags; the three fields below are stored either way.
  if (edit.Changed) {
    state.SourceTableChanged = true;
    state.MarkControllersChanged();
  }
  // The cast gives null for other kinds of input, so they are stored without this notice.
  if (edit.ActiveChanged && dynamic_cast<const TVOKInput*>(&input)) {
    prompts.Message(TMsgType::Information, "Attention!",
                    edit.Active ? "Changing this VOK Monitoring input to Active has enabled "
                                  "monitoring on the selected VOK."
                                : "Changing this VOK Monitoring input to Inactive has disabled "
                                  "monitoring on the selected VOK.");
  }
  input.Name = trimmed;
  input.Trim = static_cast<float>(edit.Trim);
  input.Active = edit.Active;
  return true;
}

bool ConfirmInputCancel(TUserPrompts& prompts, bool changed) {
  if (!changed) return true;
  return prompts.Message(TMsgType::Confirmation, "Are you sure?",
                         "Are you sure to want to cancel? If you click 'Yes', all changes made to "
                         "this input will be lost.",
                         TMsgButtons::YesNoDefaultNo) == TMsgResult::Yes;
}

}  // namespace kel
