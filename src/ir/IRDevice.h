// The IR device configuration: the equipment on each of the nine IR-capable inputs, the keys the
// module learned for it and the commands (icons) the controllers show for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ir/IRBitmap.h"
#include "ir/IRScript.h"
#include "model/Inputs.h"

namespace kel {

class TLearnedKey {
 public:
  int ID = 0;                      // 1..30000 once learned
  std::string Name = "Undefined";  // at most 20 characters reach the module
};

// An icon command, a spacer (half an icon of blank) or a page divider.
class TIRCommand {
 public:
  int KeyIndex = -1;        // key table index, or position in the device's LearnedKeys when Learned
  TIRBitmap Bitmap;         // 16 high, 16 or 32 wide; empty for spacers and dividers
  uint16_t ActionCode = 0;  // unique over all devices; 0 until assigned
  std::string LabelText = "NONE";
  TIRScript Script;
  bool Learned = false;
  bool Spacer = false;
  bool PageDivider = false;
  bool PlayScript = false;
};

class TIRDevice {
 public:
  explicit TIRDevice(const TInput* input) : Input(input) {}

  int CodeIndex = -1;  // into the device code table; -1 without a library device
  std::string Description = "Undefined Device";
  bool UserDefined = false;
  std::vector<std::unique_ptr<TIRCommand>> Commands;
  std::vector<std::unique_ptr<TLearnedKey>> LearnedKeys;
  const TInput* Input = nullptr;  // not owned; nullptr when the input list lacks it
  bool IconMode = true;

  bool Defined() const { return CodeIndex != -1 || UserDefined; }
};

using TIRDeviceList = std::vector<std::unique_ptr<TIRDevice>>;

inline constexpr int kIRDeviceSlots = 9;  // input module inputs 1..8, then the router input

// The input slot `slot` is bound to: the first input module input numbered slot + 1 (slots
// 0..7), the first router local input (slot 8); nullptr when the list has none.
const TInput* IRSlotInput(const TInputList& inputs, int slot);

// Nine new devices bound to their inputs, replacing the slots' contents.
void CreateDefaultIRDevices(const TInputList& inputs, TIRDeviceList& slots);

// Devices converted from a module or a file take the slots in order; slots beyond the list keep
// theirs, devices beyond the slots are dropped.
void FillDeviceSlots(TIRDeviceList& slots, TIRDeviceList& devices);

}  // namespace kel
