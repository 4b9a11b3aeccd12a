#include "ir/IRCodeLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "base/InputFile.h"
#include "base/Paths.h"
#include "base/Quoted.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "base/TextEncoding.h"
#include "ir/IRError.h"

namespace kel {

const std::array<DeviceTypeLookupEntry, kDeviceTypeCount> DeviceTypeLookup = {{
    {"00", "TV"},
    {"01", "Cable Box"},
    {"02", "Video Devices"},
    {"03", "Satellite Box"},
    {"04", "VCR/PVR"},
    {"05", "Laser Disc"},
    {"06", "DVD"},
    {"07", "Receivers"},
    {"08", "Amplifier"},
    {"09", "CD Player"},
    {"10", "Lighting/Automation"},
    {"11", "Reserved"},
}};

namespace {

constexpr const char* kCaption = "KEL Config";
constexpr uint64_t kCodeFileLimit = kTextFileLimit;  // devicecodes.csv, keycodes.csv

std::string UpperTrimmed(std::string_view text) {
  return AsciiUpperText(TrimBlanks(text));
}

// Sorted without regard to case; of names equal but for case the first one added stays.
std::vector<std::string> SortedUniqueIgnoringCase(std::vector<std::string> names) {
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  names.erase(std::unique(names.begin(), names.end(), SameTextIgnoringCase), names.end());
  return names;
}

// Index of the type whose upper-cased, trimmed Name equals the field treated the same way.
int DeviceTypeByName(std::string_view field) {
  const std::string wanted = UpperTrimmed(field);
  for (int i = 0; i < kDeviceTypeCount; ++i) {
    if (UpperTrimmed(DeviceTypeLookup[i].Name) == wanted) return i;
  }
  return -1;
}

// Reads `fileName` in `folder`; a missing file is first reported to the user with `missingText`.
// A file that cannot be read empties the table and raises EIRError naming the file and the reason.
std::istringstream OpenLibraryFile(const std::string& folder, const char* fileName,
                                   const std::string& missingText, TUserPrompts& prompts,
                                   auto clearTable) {
  const std::string path = JoinPath(folder, fileName);
  try {
    return std::istringstream(ReadInputText(path, kCodeFileLimit));
  } catch (const EInputFileError& e) {
    if (e.Fault() == TInputFault::Missing) prompts.Message(TMsgType::Error, kCaption, missingText);
    clearTable();
    throw EIRError(e.what());
  }
}

// Script records hold the code at fixed positions, four characters wide: a longer code is cut, a
// shorter one gets leading zeros (as a one-digit key code does), so "12" is the code 0012.
std::string DeviceCodeText(std::string_view field) {
  std::string code(field.substr(0, kDeviceCodeLength));
  code.insert(0, kDeviceCodeLength - code.size(), '0');
  return code;
}

// The fields of one line of a code list. The lists are 8-bit text; one saved as UTF-8 (with or
// without the byte-order mark editors put first) has its names converted.
std::vector<std::string> LibraryFields(std::string line, bool first) {
  if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  std::vector<std::string> fields = SplitFields(line, ',');
  for (auto& field : fields) field = TextFromStoredBytes(field);
  return fields;
}

}  // namespace

int DeviceTypeIndex(const std::string& typeCode) {
  for (int i = 0; i < kDeviceTypeCount; ++i) {
    if (typeCode == DeviceTypeLookup[i].Code) return i;
  }
  return -1;
}

std::string CodeListProblem(const std::string& folder, const char* fileName) {
  const std::string path = JoinPath(folder, fileName);
  std::string text;
  try {
    text = ReadInputText(path, kCodeFileLimit);
  } catch (const EInputFileError& e) {
    return e.what();
  }
  const std::string named = "The file " + Quoted(path);
  if (text.empty()) return named + " is empty.";
  if (text.back() != '\n') return named + " ends in the middle of a line: it was cut short.";
  TIRCodeLibrary scratch;
  std::istringstream in(text);
  const bool devices = std::string_view(fileName) == kDeviceCodeFile;
  const int rejected = devices ? scratch.LoadDeviceCodes(in) : scratch.LoadKeyCodes(in);
  if ((devices ? scratch.DeviceCodeCount() : scratch.KeyCodeCount()) == 0)
    return named + " holds no entries.";
  if (rejected > 0)
    return named + " has " + std::to_string(rejected) + " line(s) that are not entries of it.";
  return {};
}

int TIRCodeLibrary::LoadDeviceCodes(const std::string& folder, TUserPrompts& prompts) {
  std::istringstream in = OpenLibraryFile(
      folder, kDeviceCodeFile,
      std::string("Error: The IR Code file \"") + kDeviceCodeFile + "\" could not be found.",
      prompts, [this] { DeviceCodes.clear(); });
  return LoadDeviceCodes(in);
}

int TIRCodeLibrary::LoadKeyCodes(const std::string& folder, TUserPrompts& prompts) {
  std::istringstream in = OpenLibraryFile(
      folder, kKeyCodeFile,
      std::string("Error: The IR key file \"") + kKeyCodeFile + "\" could not be found.", prompts,
      [this] { KeyCodes.clear(); });
  return LoadKeyCodes(in);
}

int TIRCodeLibrary::LoadDeviceCodes(std::istream& in) {
  DeviceCodes.clear();
  int rejected = 0;
  bool first = true;
  for (std::string line; std::getline(in, line); first = false) {
    const std::vector<std::string> fields = LibraryFields(line, first);
    const int type = fields.size() < 3 ? -1 : DeviceTypeByName(fields[0]);
    if (type < 0) {
      ++rejected;
      continue;
    }
    // Codes that no longer fit are dropped; the line then counts as rejected.
    bool lost = false;
    for (size_t i = 2; i < fields.size(); ++i) {
      if (DeviceCodeCount() >= kDeviceCodeCapacity) {
        lost = true;
        break;
      }
      DeviceCodes.push_back({DeviceTypeLookup[type].Code, fields[1], DeviceCodeText(fields[i])});
    }
    if (lost) ++rejected;
  }
  return rejected;
}

int TIRCodeLibrary::LoadKeyCodes(std::istream& in) {
  KeyCodes.clear();
  int rejected = 0;
  bool first = true;
  for (std::string line; std::getline(in, line); first = false) {
    const std::vector<std::string> fields = LibraryFields(line, first);
    if (fields.size() < 2 || KeyCodeCount() >= kKeyCodeCapacity) {
      ++rejected;
      continue;
    }
    KeyRec key;
    key.KeyCode = fields[0];
    if (key.KeyCode.size() < 2) key.KeyCode.insert(0, 2 - key.KeyCode.size(), '0');
    key.KeyCode.resize(2);
    key.Name = fields[1];
    // Labels beyond the last device type have nowhere to go and are ignored.
    for (size_t i = 2; i < fields.size() && i - 2 < key.Labels.size(); ++i) {
      key.Labels[i - 2] = fields[i];
    }
    KeyCodes.push_back(std::move(key));
  }
  return rejected;
}

std::vector<std::string> TIRCodeLibrary::ListManufacturers(const std::string& typeCode) const {
  std::vector<std::string> names;
  for (const CodeRec& rec : DeviceCodes) {
    if (rec.DeviceType == typeCode) names.push_back(rec.Manufacturer);
  }
  return SortedUniqueIgnoringCase(std::move(names));
}

std::vector<std::string> TIRCodeLibrary::ListDeviceCodes(const std::string& typeCode,
                                                         const std::string& manufacturer) const {
  std::vector<std::string> codes;
  for (const CodeRec& rec : DeviceCodes) {
    if (rec.DeviceType == typeCode && rec.Manufacturer == manufacturer) codes.push_back(rec.Code);
  }
  return SortedUniqueIgnoringCase(std::move(codes));
}

int TIRCodeLibrary::FindDeviceCode(const std::string& typeCode, const std::string& manufacturer,
                                   const std::string& code) const {
  for (int i = DeviceCodeCount() - 1; i >= 0; --i) {
    const CodeRec& rec = DeviceCodes[i];
    if (rec.DeviceType == typeCode && rec.Code == code &&
        SameTextIgnoringCase(rec.Manufacturer, manufacturer))
      return i;
  }
  return -1;
}

std::string TIRCodeLibrary::KeyListText(int keyIndex, const std::string& deviceTypeCode) const {
  if (keyIndex < 0 || keyIndex >= KeyCodeCount()) return {};
  const KeyRec& key = KeyCodes[keyIndex];
  std::string text = key.KeyCode + " " + key.Name;
  const int type = DeviceTypeIndex(deviceTypeCode);
  // A key without a label for this type shows no empty parentheses.
  if (type >= 0 && !key.Labels[type].empty()) text += " (" + key.Labels[type] + ")";
  return text;
}

int TIRCodeLibrary::FindKeyCode(std::string_view keyCode) const {
  for (int i = KeyCodeCount() - 1; i >= 0; --i)
    if (SameTextIgnoringCase(KeyCodes[i].KeyCode, keyCode)) return i;
  return -1;
}

int TIRCodeLibrary::FindDeviceCodeIgnoringCase(std::string_view typeCode,
                                               std::string_view code) const {
  for (int i = DeviceCodeCount() - 1; i >= 0; --i) {
    const CodeRec& rec = DeviceCodes[i];
    if (SameTextIgnoringCase(rec.DeviceType, typeCode) && SameTextIgnoringCase(rec.Code, code))
      return i;
  }
  return -1;
}

}  // namespace kel
