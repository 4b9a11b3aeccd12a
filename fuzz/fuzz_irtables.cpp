// RAX-232 tables from arbitrary bytes (cut or padded with free bytes to the module's block):
// reading them either builds devices or refuses with one of the table messages; devices read
// back convert into tables or overflow with one of the limit messages; those tables read back
// again and convert into the very same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "ir/IRError.h"
#include "ir/IRTables.h"

namespace {

using namespace kel;

bool IsReadMessage(const std::string& message) {
  static const std::set<std::string> fixed = {
      "Code table not present or is empty.",
      "Learned key table index invalid.",
      "Icon command table index invalid.",
      "Error in icon table, icon continuation marked on first icon.",
      "No key table loaded.",
      "Script index pointed to non-start index.",
  };
  if (fixed.contains(message)) return true;
  const std::string head = "Unknown source identifier ", tail = " in RAX table.";
  if (message.size() != head.size() + 4 + tail.size() || !message.starts_with(head) ||
      !message.ends_with(tail))
    return false;
  return std::all_of(message.begin() + head.size(), message.begin() + head.size() + 4,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool IsWriteMessage(const std::string& message) {
  // At most 40 devices come back, so the source table cannot overflow.
  static const std::set<std::string> limits = {
      "RAX Icon Command Table overflow",
      "RAX Learned Key Table overflow",
      "RAX Script table overflow.",
  };
  return limits.contains(message);
}

struct TSetup {
  TSetup() {
    CreateDefaultInputs(inputs);
    library.DeviceCodes = {{"00", "Acme", "0012"},   {"01", "Zenith", "0123"},
                           {"03", "Sono", "0456"},   {"06", "DiscCo", "A7B9"},
                           {"06", "DiscCo", "a7b9"}, {"09", "Acme", "0099"}};
    for (const char* code : {"0C", "10", "11", "2F", "31", "32", "33", "0c"}) {
      KeyRec key;
      key.KeyCode = code;
      key.Name = code;
      library.KeyCodes.push_back(key);
    }
  }
  TInputList inputs;
  TIRCodeLibrary library;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TSetup setup;

  auto image = std::make_unique<TRouterImage>();
  image->RAXImage.fill(0xFF);
  std::memcpy(image->RAXImage.data(), data, std::min(size, image->RAXImage.size()));

  TIRDeviceList devices;
  int maxId = 0;
  try {
    ConvertRouterFormatToIRData(image.get(), setup.inputs, devices, setup.library, maxId);
  } catch (const EIRError& e) {
    if (!IsReadMessage(e.what())) std::abort();
    return 0;
  }
  for (const auto& device : devices)
    for (const auto& key : device->LearnedKeys)
      if (key->ID > maxId) std::abort();

  auto tables = std::make_unique<TRouterImage>();
  try {
    BuildVOKIRImage(tables.get(), &devices, setup.inputs, setup.library);
  } catch (const EIRError& e) {
    if (!IsWriteMessage(e.what())) std::abort();
    return 0;
  }

  // Tables this program wrote always read back, and are a fixed point of the round trip.
  TIRDeviceList again;
  int maxAgain = 0;
  ConvertRouterFormatToIRData(tables.get(), setup.inputs, again, setup.library, maxAgain);
  auto second = std::make_unique<TRouterImage>();
  ConvertIRDataToRouterFormat(second.get(), &again, setup.inputs, setup.library);
  if (second->RAXImage != tables->RAXImage) std::abort();
  return 0;
}
