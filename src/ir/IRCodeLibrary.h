// The code library: the fixed device types, and the device code and key tables loaded from the
// two text files in the program's folder.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Prompts.h"

namespace kel {

struct DeviceTypeLookupEntry {
  const char* Code;  // "00" .. "11"
  const char* Name;
};
inline constexpr int kDeviceTypeCount = 12;
extern const std::array<DeviceTypeLookupEntry, kDeviceTypeCount> DeviceTypeLookup;

struct CodeRec {
  std::string DeviceType;    // a device type Code
  std::string Manufacturer;  // as written in the file
  std::string Code;          // kDeviceCodeLength characters
};
inline constexpr size_t kDeviceCodeLength = 4;

struct KeyRec {
  std::string KeyCode;  // 2 characters
  std::string Name;
  std::array<std::string, kDeviceTypeCount> Labels;  // by device type index; empty when none
};

inline constexpr int kDeviceCodeCapacity = 6000;
inline constexpr int kKeyCodeCapacity = 100;
inline constexpr const char* kDeviceCodeFile = "devicecodes.csv";
inline constexpr const char* kKeyCodeFile = "keycodes.csv";

// What is wrong with the code list `fileName` (kDeviceCodeFile or kKeyCodeFile) in `folder`, as a
// sentence naming it, or empty: it must be readable, end with a line end (a cut file does not),
// hold entries, and every line must be one. Before a table is built from the lists.
std::string CodeListProblem(const std::string& folder, const char* fileName);

class TIRCodeLibrary {
 public:
  std::vector<CodeRec> DeviceCodes;  // DeviceCodeCount() records, never more than the capacity
  std::vector<KeyRec> KeyCodes;      // KeyCodeCount() records, never more than the capacity

  int DeviceCodeCount() const { return static_cast<int>(DeviceCodes.size()); }
  int KeyCodeCount() const { return static_cast<int>(KeyCodes.size()); }

  // Load "devicecodes.csv" / "keycodes.csv" from `folder`, replacing the table; the result is the
  // number of rejected lines. A missing file is shown through `prompts` with the system's message,
  // the table is emptied and EIRError carrying the platform's error text is raised.
  int LoadDeviceCodes(const std::string& folder, TUserPrompts& prompts);
  int LoadKeyCodes(const std::string& folder, TUserPrompts& prompts);
  // The same from an open stream (8-bit text, or UTF-8 converted, one record per line). A device
  // code is cut to four characters, and a shorter one is given leading zeros ("12" loads as 0012)
  // so that it keeps its place in a script record. Beyond the capacities nothing is stored: a code
  // line that loses any of its codes and every key line past the 100th count as rejected; labels
  // past the twelfth are ignored.
  int LoadDeviceCodes(std::istream& in);
  int LoadKeyCodes(std::istream& in);

  // Sorted without regard to case, each once (of names differing only in case, the first in the
  // table is kept).
  std::vector<std::string> ListManufacturers(const std::string& typeCode) const;
  std::vector<std::string> ListDeviceCodes(const std::string& typeCode,
                                           const std::string& manufacturer) const;
  // Type exact, manufacturer ignoring case, code exact; the last match; -1 when none.
  int FindDeviceCode(const std::string& typeCode, const std::string& manufacturer,
                     const std::string& code) const;

  // Ignoring case, the last match; -1 when none. Used when reading a module's tables back.
  int FindKeyCode(std::string_view keyCode) const;
  int FindDeviceCodeIgnoringCase(std::string_view typeCode, std::string_view code) const;

  // A key as the key lists show it: "07 Name", plus " (Label)" when the type is known and the key
  // has a label for it. Empty for an index outside the key table.
  std::string KeyListText(int keyIndex, const std::string& deviceTypeCode) const;
};

// Position 0..11 of the device type with this Code; -1 when none.
int DeviceTypeIndex(const std::string& typeCode);

}  // namespace kel
