#include "ir/IRDevice.h"

namespace kel {

const TInput* DeviceInput(const TIRDevice& device, const TInputList& inputs) {
  if (device.Input == TSourceCode::Invalid) return nullptr;
  for (const auto& input : inputs)
    if (input && input->SourceCode == device.Input) return input.get();
  return nullptr;
}

TSourceCode IRSlotSource(int slot) {
  if (slot < 0 || slot >= kIRDeviceSlots) return TSourceCode::Invalid;
  if (slot == kIRDeviceSlots - 1) return TSourceCode::LocalInput;
  // Relies on the source codes after Input1A being consecutive and in slot order.
  return static_cast<TSourceCode>(Ord(TSourceCode::Input1A) + slot);
}

int IRSlotOf(TSourceCode source) {
  for (int slot = 0; slot < kIRDeviceSlots; ++slot)
    if (source != TSourceCode::Invalid && IRSlotSource(slot) == source) return slot;
  return -1;
}

void CreateDefaultIRDevices(TIRDeviceList& slots) {
  slots.clear();
  for (int slot = 0; slot < kIRDeviceSlots; ++slot)
    slots.push_back(std::make_unique<TIRDevice>(IRSlotSource(slot)));
}

namespace {

// The step itself stays in the script; only its pointer to the departing device is cleared.
void ForgetKeysOf(TIRDevice& device, const TIRDevice& gone) {
  for (const auto& command : device.Commands) {
    if (!command) continue;
    for (const auto& step : command->Script.Commands)
      if (auto* key = dynamic_cast<TIRScriptCommand_SendKey*>(step.get());
          key && key->Device == &gone)
        key->Device = nullptr;
  }
}

}  // namespace

TIRDeviceList PlaceDevicesInSlots(TIRDeviceList& slots, TIRDeviceList& devices) {
  TIRDeviceList placed(kIRDeviceSlots);
  TIRDeviceList unplaced;
  for (auto& device : devices) {
    if (!device) continue;
    const int slot = IRSlotOf(device->Input);
    // The first device for a slot wins; a second one with the same input, or one whose input has
    // no slot, goes back to the caller, who then owns it.
    if (slot >= 0 && !placed[slot])
      placed[slot] = std::move(device);
    else
      unplaced.push_back(std::move(device));
  }
  devices.clear();
  // Gaps get default devices, so no slot is null when the loop below dereferences them.
  for (int slot = 0; slot < kIRDeviceSlots; ++slot)
    if (!placed[slot]) placed[slot] = std::make_unique<TIRDevice>(IRSlotSource(slot));
  // A script step may send a key of a device that is left out: it must not point at it once the
  // caller lets that device go.
  for (const auto& left : unplaced)
    for (const auto& device : placed) ForgetKeysOf(*device, *left);
  slots = std::move(placed);
  return unplaced;
}

}  // namespace kel
