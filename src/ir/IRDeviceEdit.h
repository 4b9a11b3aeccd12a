// What the device and learn dialogs decide about a device, apart from the screen: the key list,
// the default description, the learned-key rules (memory full, names) and deleting a learned key
// without leaving icons or script steps pointing at the wrong key.
#pragma once

#include <string>
#include <vector>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "ir/IRSystem.h"

namespace kel {

inline constexpr const char* kUserDefinedChoice = "User Defined";  // shown in the three lists
inline constexpr const char* kUserDefinedDescription = "User Defined Device";
inline constexpr const char* kLearnedItemPrefix = "LEARNED: ";

// The module stores learned keys under numbers up to this; at or past it the memory is full.
inline constexpr int kLearnedKeyIDLimit = 30000;
inline constexpr const char* kLearnedKeyMemoryFull =
    "The RAX-232 learned key memory is full and cannot store any more codes. You need to delete a "
    "learned key or clear the learned key memory first.";
inline constexpr const char* kKeyNameMissing = "You must supply a key name.";
inline constexpr const char* kKeyNameTaken = "A key with that name already exists.";

// "Define Device on Input 1" .. "Define Device on Input 8", "Define Device on Router Input".
std::string DefineDeviceCaption(int slot);

// One row of a device's key list: a library key (its index in the key table) or a learned key.
struct TKeyListItem {
  std::string Text;
  int KeyIndex = -1;               // library key; -1 for a learned one
  TLearnedKey* Learned = nullptr;  // learned key of the device
};

// Every key of the key table as "07 Name (Label)" for the type (unless `libraryKeys` is false:
// a user-defined device has none), then every learned key of the device as "LEARNED: Name".
std::vector<TKeyListItem> DeviceKeyList(const TIRCodeLibrary& library, const std::string& typeCode,
                                        TIRDevice& device, bool libraryKeys);

// A device's key list as the command dialog, the script editor's key chooser and the designer show
// it: library keys (unless the device is user-defined) labelled for the device's own type, then
// its learned keys. KeyOffset is the number of library rows before the learned ones.
struct TDeviceKeys {
  std::vector<TKeyListItem> Items;
  int KeyOffset = 0;
};
TDeviceKeys DeviceKeys(const TIRCodeLibrary& library, TIRDevice& device);
// The device's library type code ("06"); empty without a library code in the table.
std::string DeviceTypeCode(const TIRCodeLibrary& library, const TIRDevice& device);

// A key as icons and script steps hold it.
struct TKeyChoice {
  bool Learned = false;
  int KeyIndex = -1;  // -1: no key
};
// The key of list row `row`; no key for a row outside the list.
TKeyChoice KeyOfRow(const TDeviceKeys& keys, int row);
// The row that shows the key; -1 when the list has none (no key, or an index past the list).
int RowOfKey(const TDeviceKeys& keys, TKeyChoice key);

// "<type name>: <manufacturer>", with "Unknown Device" without a type and "Unknown Manufacturer"
// without a manufacturer.
std::string DefaultDeviceDescription(const std::string& typeName, const std::string& manufacturer);

bool LearnedKeyMemoryFull(int maxLearnedKeyID);

// Why `name` (trimmed) cannot name a new learned key of the device; empty when it can. Names are
// compared ignoring letter case.
std::string LearnedKeyNameProblem(const TIRDevice& device, const std::string& name);

// Appends the learned key (name trimmed) and makes `id` the highest learned key number.
void AddLearnedKey(TIRSystem& ir, TIRDevice& device, const std::string& name, int id);

// Removes the learned key from the device; false when the device does not hold it. Icons and
// script steps of every device that sent the key become unassigned (KeyIndex -1), and those that
// sent a learned key after it follow it to its new position, so each still sends the key it did.
// The code stays in the module.
bool DeleteLearnedKey(TIRDeviceList& devices, TIRDevice& device, const TLearnedKey* key);

}  // namespace kel
