// The IR code and key library readers on arbitrary bytes: whatever the text, the tables stay
// within their capacities, every stored code has the size the module expects, and the lookups
// over what was stored run cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ir/IRCodeLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kel::TIRCodeLibrary library;

  std::istringstream codes(text);
  const int codesRejected = library.LoadDeviceCodes(codes);
  if (codesRejected < 0 || library.DeviceCodeCount() > kel::kDeviceCodeCapacity) std::abort();
  for (const kel::CodeRec& rec : library.DeviceCodes) {
    if (rec.Code.empty() || rec.Code.size() > 4 || rec.Manufacturer.empty()) std::abort();
    if (kel::DeviceTypeIndex(rec.DeviceType) < 0) std::abort();
  }

  std::istringstream keys(text);
  const int keysRejected = library.LoadKeyCodes(keys);
  if (keysRejected < 0 || library.KeyCodeCount() > kel::kKeyCodeCapacity) std::abort();
  for (const kel::KeyRec& key : library.KeyCodes) {
    if (key.KeyCode.size() != 2 || key.Name.empty()) std::abort();
  }

  // Stored records are found again, and the lists hold them (a sample, so long inputs stay fast).
  const int step = library.DeviceCodeCount() / 32 + 1;
  for (int i = 0; i < library.DeviceCodeCount(); i += step) {
    const kel::CodeRec& rec = library.DeviceCodes[i];
    const int found = library.FindDeviceCode(rec.DeviceType, rec.Manufacturer, rec.Code);
    if (found < i || found >= library.DeviceCodeCount()) std::abort();
    if (library.ListManufacturers(rec.DeviceType).empty()) std::abort();
    if (library.ListDeviceCodes(rec.DeviceType, rec.Manufacturer).empty()) std::abort();
  }
  for (int i = -1; i <= library.KeyCodeCount(); ++i) {
    const std::string shown = library.KeyListText(i, "00");
    if (shown.empty() != (i < 0 || i == library.KeyCodeCount())) std::abort();
  }
  return 0;
}
