/*
 * Lays a configuration out as the byte image of the module's tables. BuildRAXTables starts from a
 * block of 0xFF and walks the devices in order, writing one source entry each, then the device's
 * icons and learned keys, and finally the script records. Running counters continue across
 * devices, so a source entry can point to its first icon and first key by index in the shared
 * tables. Each limit is checked before the entry is written, and a configuration that does not fit
 * throws instead of being cut short. DefaultRAXConfiguration supplies the sample devices and
 * script.
 */
#include "sim/SimRAXTables.h"

#include <span>
#include <stdexcept>

#include "sim/SimTable.h"

namespace kelsim {

namespace {

constexpr uint8_t kFree = 0xFF;
constexpr uint16_t kNone = 0xFFFF;

// Source lookup entry.
constexpr size_t kSrcIdentifier = 0, kSrcFirstCommand = 2, kSrcFlags = 4, kSrcType = 6,
                 kSrcCode = 8, kSrcFirstLearned = 12, kSrcDescription = 14, kSrcTail = 44;
constexpr uint16_t kDeviceIconMode = 0x0001, kDeviceUserDefined = 0x0004;

// Icon command entry.
constexpr size_t kIconFlags = 0, kIconUpper = 2, kIconLower = 18, kIconLabel = 34, kIconAction = 42,
                 kIconKeyCode = 44, kIconKeyIndex = 46, kIconScript = 48;
// These flags use the low bits of the word; bits 8 to 11 hold the source group mask and bits 12 to
// 15 the spacer count.
constexpr uint16_t kIconContinuation = 0x0001, kIconFirst = 0x0002, kIconPage = 0x0004,
                   kIconLearned = 0x0008, kIconScriptFlag = 0x0010;

// Learned key entry.
constexpr size_t kKeyFirstFlag = 0, kKeyId = 2, kKeyName = 4;
constexpr uint16_t kKeyFirstOfDevice = 0x0002;

// A text padded with zero bytes, without a terminator when it fills the field.
void Padded(TSimTableWriter& w, size_t offset, size_t width, const std::string& text) {
  if (text.size() > width) throw std::invalid_argument("text \"" + text + "\" too long");
  // The block starts as 0xFF, so the zeros must be written first; an empty text leaves a field of
  // zeros.
  w.Fill(offset, width, 0);
  for (size_t i = 0; i < text.size(); ++i) w.U8(offset + i, static_cast<uint8_t>(text[i]));
}

// Ordinals 1 to 8 share a bit in pairs: 1 and 2 give 0x0100, 3 and 4 give 0x0200, 7 and 8 give
// 0x0800. Zero gives no group, and other values, such as the tuner's 9, give all four.
uint16_t SourceGroupMask(int ordinal) {
  if (ordinal == 0) return 0;
  if (ordinal >= 1 && ordinal <= 8) return static_cast<uint16_t>(0x0100 << ((ordinal - 1) / 2));
  return 0x0F00;
}

// A framed tile with a pattern that tells the icons apart: column j, bit r = row r.
void DrawTile(TSimTableWriter& w, size_t entry, int seed) {
  for (size_t j = 0; j < 16; ++j) {
    const bool edge = j == 0 || j == 15;
    // Columns 0 and 15 are solid; between them bit 0 of the upper byte and bit 7 of the lower one
    // draw the top and bottom of the frame.
    uint8_t upper = edge ? 0xFF : 0x01;
    uint8_t lower = edge ? 0xFF : 0x80;
    if (!edge) {
      // With seed 2, column 1 has an upper byte of 0x3D because 2 + 1 divides by 3, and column 2
      // has a lower byte of 0x9E because 14 + 2 divides by 4.
      upper |= static_cast<uint8_t>(((seed + j) % 3 == 0) ? 0x3C : 0x00);
      lower |= static_cast<uint8_t>(((seed * 7 + j) % 4 == 0) ? 0x1E : 0x00);
    }
    w.U8(entry + kIconUpper + j, upper);
    w.U8(entry + kIconLower + j, lower);
  }
}

}  // namespace

// The codes are those of the code library the application ships (data/devicecodes.csv and
// data/keycodes.csv), so that a module read and written back is the same module.
TSimRAXConfiguration DefaultRAXConfiguration() {
  TSimRAXConfiguration c;

  TSimRAXDevice tv;
  tv.SourceOrdinal = 1;  // Input1A
  tv.TypeCode = "00";    // TV, Corvana
  tv.DeviceCode = "1075";
  tv.Description = "Living Room TV";
  // The values follow the field order of TSimRAXIcon: "VOL DN" has one spacer, "ALL ON" plays the
  // script at offset 0 and starts a page, and "GUIDE" is wide.
  tv.Icons = {
      {"POWER", "01"},
      {"VOL UP", "20"},
      {"VOL DN", "21", -1, -1, 1},
      {"ALL ON", "", -1, 0, 0, true},
      {"GUIDE", "41", -1, -1, 0, false, true},
  };
  c.Devices.push_back(tv);

  TSimRAXDevice dvd;
  dvd.SourceOrdinal = 3;  // Input2A
  dvd.TypeCode = "06";    // DVD, Optivane
  dvd.DeviceCode = "6351";
  dvd.Description = "DVD Player";
  dvd.Icons = {{"PLAY", "30"}, {"STOP", "31"}, {"PAUSE", "32"}};
  c.Devices.push_back(dvd);

  TSimRAXDevice tuner;
  tuner.SourceOrdinal = 9;  // the router's local input
  tuner.Description = "Tuner";
  // The third value is a position in LearnedKeys, counted from 0, not a key id: "POWER" uses
  // position 0, whose id is 1.
  tuner.Icons = {{"POWER", "", 0}, {"PRESET1", "", 1}};
  tuner.LearnedKeys = {{1, "TUNER POWER"}, {2, "PRESET 1"}};
  c.Devices.push_back(tuner);

  // "ALL ON": the television and the disc player on, a pause, a serial command to the projector,
  // then the tuner through its learned key.
  c.Script = {
      {0x12, "ISK001075018000"},   {0x00, "CD1500"}, {0x20, "ISK066351018000"}, {0x00, "CSCPWR ON"},
      {0xF0, "ISK00000000A00001"},
  };
  return c;
}

std::vector<uint8_t> BuildRAXTables(const TSimRAXConfiguration& configuration) {
  std::vector<uint8_t> block(kRAXTablesSize, kFree);
  TSimTableWriter w{std::span<uint8_t>(block)};
  // Turns a table and an entry index into an offset in the block: icon entry 1 is at 0x0800 + 60 =
  // 2108.
  auto at = [](const TSimRAXTable& t, int k) {
    return t.Address - kRAXTablesAddress + t.EntrySize * static_cast<size_t>(k);
  };

  if (configuration.Devices.size() > static_cast<size_t>(kRAXSourceTable.Entries))
    throw std::invalid_argument("more devices than source lookup entries");
  // icon and learned count entries over all devices. action numbers icons from 1, so both tiles of
  // a wide icon share one number.
  int icon = 0, learned = 0;
  uint16_t action = 1;
  for (size_t d = 0; d < configuration.Devices.size(); ++d) {
    const TSimRAXDevice& dev = configuration.Devices[d];
    const size_t src = at(kRAXSourceTable, static_cast<int>(d));
    const bool userDefined = dev.TypeCode.empty();
    w.U16(src + kSrcIdentifier, static_cast<uint16_t>(0x4000 + dev.SourceOrdinal));
    // In the default configuration the television fills entries 0 to 5, its wide icon taking two,
    // so the disc player starts at 6 and the tuner at 9.
    w.U16(src + kSrcFirstCommand, dev.Icons.empty() ? kNone : static_cast<uint16_t>(icon));
    w.U16(src + kSrcFlags, kDeviceIconMode | (userDefined ? kDeviceUserDefined : 0));
    Padded(w, src + kSrcType, 2, dev.TypeCode);
    Padded(w, src + kSrcCode, 4, dev.DeviceCode);
    w.U16(src + kSrcFirstLearned, dev.LearnedKeys.empty() ? kNone : static_cast<uint16_t>(learned));
    Padded(w, src + kSrcDescription, 30, dev.Description);
    for (size_t t = 0; t < 3; ++t) w.U16(src + kSrcTail + 2 * t, kNone);

    const uint16_t mask = SourceGroupMask(dev.SourceOrdinal);
    for (size_t i = 0; i < dev.Icons.size(); ++i) {
      const TSimRAXIcon& ic = dev.Icons[i];
      // "VOL DN" gives 0x1000 for its spacer and 0x0100 for its source group, 0x1100 together.
      // Only the low four bits of Spacers are kept.
      uint16_t flags = static_cast<uint16_t>((ic.Spacers & 15) << 12) | mask;
      if (i == 0) flags |= kIconFirst | kIconPage;
      if (ic.NewPage) flags |= kIconPage;
      if (ic.LearnedIndex >= 0) flags |= kIconLearned;
      if (ic.ScriptOffset >= 0) flags |= kIconScriptFlag;
      const int tiles = ic.Wide ? 2 : 1;
      // A wide icon needs room for both tiles before either is written.
      if (icon + tiles > kRAXIconTable.Entries)
        throw std::invalid_argument("more icons than icon entries");
      for (int t = 0; t < tiles; ++t) {
        const size_t e = at(kRAXIconTable, icon++);
        // The second tile is marked as a continuation and must not start a device or a page again:
        // for "GUIDE" the words are 0x0100 and 0x0101.
        const uint16_t tileFlags =
            t == 0 ? flags
                   : static_cast<uint16_t>((flags | kIconContinuation) & ~(kIconFirst | kIconPage));
        w.U16(e + kIconFlags, tileFlags);
        DrawTile(w, e, action * 2 + t);
        Padded(w, e + kIconLabel, 8, ic.Label);
        w.U16(e + kIconAction, action);
        // A learned key stores code 0 and its index, a library key its two characters and index
        // 0xFFFF, and an icon with neither stores 0xFFFF in both. The learned index wins if both
        // are set.
        if (ic.LearnedIndex >= 0) {
          w.U16(e + kIconKeyCode, 0);
          w.U16(e + kIconKeyIndex, static_cast<uint16_t>(ic.LearnedIndex));
        } else if (!ic.KeyCode.empty()) {
          Padded(w, e + kIconKeyCode, 2, ic.KeyCode);
          w.U16(e + kIconKeyIndex, kNone);
        } else {
          w.U16(e + kIconKeyCode, kNone);
          w.U16(e + kIconKeyIndex, kNone);
        }
        // Offset 0 is a real script start, so this word alone cannot show that an icon has no
        // script; kIconScriptFlag does that.
        w.U16(e + kIconScript, t == 0 && ic.ScriptOffset >= 0
                                   ? static_cast<uint16_t>(ic.ScriptOffset)
                                   : uint16_t{0});
      }
      ++action;
    }

    for (size_t k = 0; k < dev.LearnedKeys.size(); ++k) {
      // One entry is held back: of the 200, at most 199 are filled and the last stays 0xFF.
      if (learned >= kRAXLearnedTable.Entries - 1)
        throw std::invalid_argument("more learned keys than the table holds");
      const size_t e = at(kRAXLearnedTable, learned++);
      w.U16(e + kKeyFirstFlag, k == 0 ? kKeyFirstOfDevice : uint16_t{0});
      w.U16(e + kKeyId, dev.LearnedKeys[k].Id);
      Padded(w, e + kKeyName, 20, dev.LearnedKeys[k].Name);
    }
  }

  size_t offset = kRAXScriptAddress - kRAXTablesAddress;
  const size_t end = offset + kRAXScriptSize;
  for (const auto& record : configuration.Script) {
    // The 2 extra bytes are the control byte and the closing zero. The first default record has 15
    // characters and takes 17 bytes, so the next one starts at offset 17; space after the last
    // record stays 0xFF.
    if (offset + record.Text.size() + 2 > end)
      throw std::invalid_argument("the script records do not fit the script table");
    w.U8(offset++, record.Control);
    for (char ch : record.Text) w.U8(offset++, static_cast<uint8_t>(ch));
    w.U8(offset++, 0);
  }
  return block;
}

}  // namespace kelsim
