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
  TIRDevice() = default;
  explicit TIRDevice(TSourceCode input) : Input(input) {}

  int CodeIndex = -1;  // into the device code table; -1 without a library device
  std::string Description = "Undefined Device";
  bool UserDefined = false;
  std::vector<std::unique_ptr<TIRCommand>> Commands;
  std::vector<std::unique_ptr<TLearnedKey>> LearnedKeys;
  // The input the device is connected to, by its source code and not by address: file loads,
  // router reads and restoring defaults replace every input object, and the device must follow
  // to the new list. Invalid: no input.
  TSourceCode Input = TSourceCode::Invalid;
  bool IconMode = true;

  bool Defined() const { return CodeIndex != -1 || UserDefined; }
};

using TIRDeviceList = std::vector<std::unique_ptr<TIRDevice>>;

inline constexpr int kIRDeviceSlots = 9;  // input module inputs 1..8, then the router input

// The input `device` is connected to in the current list: the first of that source code; nullptr
// when the list has none (or the device names no input).
const TInput* DeviceInput(const TIRDevice& device, const TInputList& inputs);

// The source code of those inputs (Input1A.. for slots 0..7, LocalInput for slot 8), and the
// slot of a source code; -1 for a source no slot stands for.
TSourceCode IRSlotSource(int slot);
int IRSlotOf(TSourceCode source);

// Nine new devices, each connected to its slot's input, replacing the slots' contents.
void CreateDefaultIRDevices(TIRDeviceList& slots);

// Devices converted from a module or a file replace all nine slots: each device goes to the slot
// of its input, and a slot no device names gets a new empty device. Returns the devices that
// have no slot (their input is none of the nine, or an earlier device took it), in list order;
// script steps of the placed devices that send keys of those devices lose their device.
TIRDeviceList PlaceDevicesInSlots(TIRDeviceList& slots, TIRDeviceList& devices);

}  // namespace kel
