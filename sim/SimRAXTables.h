// The IR tables a RAX-232 keeps at module addresses 0x8000 to 0xEFFF, and the lightly
// configured module the simulated one starts with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelsim {

inline constexpr uint32_t kRAXTablesAddress = 0x8000;
inline constexpr size_t kRAXTablesSize = 0x7000;

// Where each table starts (module address), how many entries it holds, and their size.
struct TSimRAXTable {
  uint32_t Address;
  int Entries;
  size_t EntrySize;
};
inline constexpr TSimRAXTable kRAXSourceTable{0x8000, 40, 50};
inline constexpr TSimRAXTable kRAXIconTable{0x8800, 136, 60};
inline constexpr TSimRAXTable kRAXStringTable{0xA800, 200, 40};
inline constexpr TSimRAXTable kRAXLearnedTable{0xC800, 200, 30};
inline constexpr uint32_t kRAXScriptAddress = 0xE000;
inline constexpr size_t kRAXScriptSize = 4096;

// One device of the module's source lookup table, its icons and its learned keys.
// The flags word is made up from these: the first icon of a device starts a page and is marked
// so, and the source group mask comes from the device's input.
struct TSimRAXIcon {
  std::string Label;      // at most 8 characters
  std::string KeyCode;    // library key: two characters; empty with a learned key or none
  int LearnedIndex = -1;  // learned key: position in the device's learned keys
  int ScriptOffset = -1;  // plays the script that starts at this offset of the script table
  int Spacers = 0;        // half-icon blanks before it, 0..15
  bool NewPage = false;   // starts a page (implied for the device's first icon)
  bool Wide = false;      // 32 pixels: two entries
};

struct TSimRAXLearnedKey {
  uint16_t Id = 0;
  std::string Name;  // at most 20 characters
};

struct TSimRAXDevice {
  int SourceOrdinal = 1;    // the input's source; the table stores 0x4000 + ordinal
  std::string TypeCode;     // two characters, empty for a user-defined device
  std::string DeviceCode;   // four characters, empty for a user-defined device
  std::string Description;  // at most 30 characters
  std::vector<TSimRAXIcon> Icons;
  std::vector<TSimRAXLearnedKey> LearnedKeys;
};

// One script record: control byte and text.
struct TSimRAXScriptRecord {
  uint8_t Control = 0;
  std::string Text;
};

struct TSimRAXConfiguration {
  std::vector<TSimRAXDevice> Devices;       // at most 40
  std::vector<TSimRAXScriptRecord> Script;  // stored from offset 0
};

// A television and a disc player from the code library, and a user-defined tuner with two
// learned keys; one icon plays a short script of IR, delay and serial steps.
TSimRAXConfiguration DefaultRAXConfiguration();

// The 28,672 bytes of the tables for a configuration: entries from the first of each table
// without gaps, every other byte 0xFF. Throws std::invalid_argument when it does not fit.
std::vector<uint8_t> BuildRAXTables(const TSimRAXConfiguration& configuration);

}  // namespace kelsim
