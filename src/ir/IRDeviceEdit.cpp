/*
 * Turns a device's keys into list rows and back, and checks, adds and removes learned keys.
 * DeviceKeys puts the library rows first and the learned rows after them, and KeyOffset records
 * where the learned ones start; KeyOfRow and RowOfKey use it to convert between rows and the index
 * form held by icons and script steps. A learned index is a position in LearnedKeys, so
 * DeleteLearnedKey has to renumber its holders. Learned rows point at the device's own key
 * objects, so a list must be built again after a deletion.
 */
#include "ir/IRDeviceEdit.h"

#include <algorithm>

#include "base/SplitFields.h"
#include "base/TextCase.h"

namespace kel {
namespace {

// A learned-key reference to position `removed` is cut; one past it moves up by one.
void FollowRemoval(int& keyIndex, int removed) {
  // With position 2 removed, 2 becomes -1, 3 becomes 2 and 1 stays. An unassigned -1 stays too, as
  // `removed` is never negative here.
  if (keyIndex == removed)
    keyIndex = -1;
  else if (keyIndex > removed)
    --keyIndex;
}

}  // namespace

std::string DefineDeviceCaption(int slot) {
  if (slot == kIRDeviceSlots - 1) return "Define Device on Router Input";
  return "Define Device on Input " + std::to_string(slot + 1);
}

std::vector<TKeyListItem> DeviceKeyList(const TIRCodeLibrary& library, const std::string& typeCode,
                                        TIRDevice& device, bool libraryKeys) {
  std::vector<TKeyListItem> items;
  if (libraryKeys)
    for (int i = 0; i < library.KeyCodeCount(); ++i)
      items.push_back({library.KeyListText(i, typeCode), i, nullptr});
  for (const auto& key : device.LearnedKeys)
    if (key) items.push_back({kLearnedItemPrefix + key->Name, -1, key.get()});
  return items;
}

std::string DeviceTypeCode(const TIRCodeLibrary& library, const TIRDevice& device) {
  if (device.CodeIndex < 0 || device.CodeIndex >= library.DeviceCodeCount()) return {};
  return library.DeviceCodes[static_cast<size_t>(device.CodeIndex)].DeviceType;
}

TDeviceKeys DeviceKeys(const TIRCodeLibrary& library, TIRDevice& device) {
  TDeviceKeys keys;
  keys.Items = DeviceKeyList(library, DeviceTypeCode(library, device), device, !device.UserDefined);
  // Must follow the same UserDefined test as the list above: with 50 library keys the learned rows
  // start at 50, for a user-defined device at 0.
  keys.KeyOffset = device.UserDefined ? 0 : library.KeyCodeCount();
  return keys;
}

TKeyChoice KeyOfRow(const TDeviceKeys& keys, int row) {
  if (row < 0 || row >= static_cast<int>(keys.Items.size())) return {};
  const TKeyListItem& item = keys.Items[static_cast<size_t>(row)];
  if (item.Learned) return {true, row - keys.KeyOffset};
  return {false, row};
}

int RowOfKey(const TDeviceKeys& keys, TKeyChoice key) {
  if (key.KeyIndex < 0) return -1;
  // With 50 library rows, learned key 2 is on row 52. Library index 52 would reach that same row,
  // which the last check turns into -1.
  const int row = key.Learned ? key.KeyIndex + keys.KeyOffset : key.KeyIndex;
  if (row >= static_cast<int>(keys.Items.size())) return -1;
  // A library index must not land on a learned row, nor a learned one on a library row.
  return (keys.Items[static_cast<size_t>(row)].Learned != nullptr) == key.Learned ? row : -1;
}

std::string DefaultDeviceDescription(const std::string& typeName, const std::string& manufacturer) {
  return (typeName.empty() ? std::string("Unknown Device") : typeName) + ": " +
         (manufacturer.empty() ? std::string("Unknown Manufacturer") : manufacturer);
}

bool LearnedKeyMemoryFull(int maxLearnedKeyID) {
  return maxLearnedKeyID >= kLearnedKeyIDLimit;
}

std::string LearnedKeyNameProblem(const TIRDevice& device, const std::string& name) {
  const std::string trimmed(TrimBlanks(name));
  if (trimmed.empty()) return kKeyNameMissing;
  for (const auto& key : device.LearnedKeys)
    if (key && SameTextIgnoringCase(key->Name, trimmed)) return kKeyNameTaken;
  return {};
}

void AddLearnedKey(TIRSystem& ir, TIRDevice& device, const std::string& name, int id) {
  auto key = std::make_unique<TLearnedKey>();
  key->Name = std::string(TrimBlanks(name));
  key->ID = id;
  device.LearnedKeys.push_back(std::move(key));
  ir.MaxLearnedKeyID = id;
}

bool DeleteLearnedKey(TIRDeviceList& devices, TIRDevice& device, const TLearnedKey* key) {
  auto& keys = device.LearnedKeys;
  const auto it = std::find_if(keys.begin(), keys.end(),
                               [key](const auto& held) { return key && held.get() == key; });
  if (it == keys.end()) return false;
  const int removed = static_cast<int>(it - keys.begin());
  // This destroys the key, so `key` dangles from here on; its position was taken first because the
  // renumbering needs it.
  keys.erase(it);
  for (const auto& command : device.Commands)
    if (command && command->Learned) FollowRemoval(command->KeyIndex, removed);
  // Script steps of any device may send this device's keys, its own included.
  std::vector<TIRDevice*> owners{&device};
  // `device` already heads the owners, so it is covered even when `devices` lacks it. Listing it
  // twice would shift its steps twice: with position 1 removed, index 3 would become 2 and then 1.
  for (const auto& owner : devices)
    if (owner && owner.get() != &device) owners.push_back(owner.get());
  for (TIRDevice* owner : owners)
    for (const auto& command : owner->Commands) {
      if (!command) continue;
      for (const auto& step : command->Script.Commands) {
        auto* send = dynamic_cast<TIRScriptCommand_SendKey*>(step.get());
        if (send && send->Learned && send->Device == &device)
          FollowRemoval(send->KeyIndex, removed);
      }
    }
  return true;
}

}  // namespace kel
