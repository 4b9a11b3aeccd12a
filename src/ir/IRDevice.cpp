#include "ir/IRDevice.h"

namespace kel {

const TInput* IRSlotInput(const TInputList& inputs, int slot) {
  if (slot < 0 || slot >= kIRDeviceSlots) return nullptr;
  const bool router = slot == kIRDeviceSlots - 1;
  for (const auto& input : inputs) {
    if (!input) continue;
    if (router ? input->Kind == ikRouter : (input->Kind == ikNIV && input->Number == slot + 1))
      return input.get();
  }
  return nullptr;
}

void CreateDefaultIRDevices(const TInputList& inputs, TIRDeviceList& slots) {
  slots.clear();
  for (int slot = 0; slot < kIRDeviceSlots; ++slot)
    slots.push_back(std::make_unique<TIRDevice>(IRSlotInput(inputs, slot)));
}

void FillDeviceSlots(TIRDeviceList& slots, TIRDeviceList& devices) {
  for (size_t i = 0; i < devices.size() && i < slots.size(); ++i) slots[i] = std::move(devices[i]);
}

}  // namespace kel
