// Byte-exact image of the configuration memory of the router, its controllers and an IR module,
// with the small accessors the model, the file and the transfers use to fill and read it.
// All multi-byte values are little-endian; every offset below is a device memory layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "router/RouterTypes.h"

namespace kel {

// ---- Block sizes and where the blocks live in device memory -------------------------------------

inline constexpr int kVOKTableSize = 470;
inline constexpr int kSubZoneTableSize = 492;
inline constexpr int kRouterOptionsTableSize = 1690;
inline constexpr int kRAXImageSize = 0x7000;
inline constexpr int kVOKIRImageSize = 0x3000;
inline constexpr int kControllerCount = 8;  // TVOKID ordinals: 0..3 main, 4..7 sub-zone

inline constexpr uint16_t kVOKTableAddress[4] = {0xE800, 0xE000, 0xD800, 0xD000};
inline constexpr uint16_t kSubZoneTableAddress[4] = {0xEC00, 0xE400, 0xDC00, 0xD400};
inline constexpr uint16_t kRouterOptionsAddress = 0xC800;

// ---- Controller tables (VOKTable; SubZoneTable shares offsets 0..469) ---------------------------

inline constexpr int kMaxControllerSources = 21;
inline constexpr int kOffsetSourceCount = 0;      // u16, entries in use
inline constexpr int kOffsetFirstSourceCode = 2;  // u16 of entry 1
inline constexpr int kOffsetFirstSourceName = 4;  // 18 bytes of entry 1
inline constexpr int kSourceEntryStride = 20;
inline constexpr int kSourceNameFieldSize = 18;
inline constexpr int kSourceNameMaxChars = 14;
inline constexpr int kOffsetEQName1 = 422;
inline constexpr int kOffsetEQName2 = 432;
inline constexpr int kOffsetEQName3 = 442;
inline constexpr int kEQNameFieldSize = 10;
inline constexpr int kOffsetBass = 452;            // u16, 0..48, 24 flat
inline constexpr int kOffsetTreble = 454;          // u16, 0..48, 24 flat
inline constexpr int kOffsetBalance = 456;         // u16, 0..48, 24 centre
inline constexpr int kOffsetEQPosition = 458;      // u16, 0..2 preset, 3 none
inline constexpr int kOffsetAllowMonitor = 460;    // u16, VOKTable: 0 no, 1 / 3 yes
inline constexpr int kOffsetRepeatIR = 460;        // u16, SubZoneTable: 0 or 1
inline constexpr int kOffsetDenyPages = 462;       // u16, 0 or 1
inline constexpr int kOffsetDenyMenu = 464;        // u16, 0 or 1
inline constexpr int kOffsetPageGain = 466;        // u32, 16 fractional bits
inline constexpr int kOffsetSubZoneOptions = 470;  // u32, SubZoneTable only
inline constexpr int kOffsetSubZoneName = 474;     // 18 bytes, SubZoneTable only
inline constexpr int kSubZoneNameFieldSize = 18;
inline constexpr int kSubZoneNameMaxChars = 17;

inline constexpr int kToneFlat = 24;
inline constexpr int kToneMax = 48;
inline constexpr int kEQPositionNone = 3;
inline constexpr uint16_t kAllowMonitorOld = 1;  // controller firmware below 205
inline constexpr uint16_t kAllowMonitorNew = 3;  // controller firmware 205 and above

inline constexpr const char* kDefaultEQNames[3] = {"ROCK", "JAZZ", "VOICE"};

// ---- Router options table --------------------------------------------------------------------

inline constexpr int kOffsetOptionsSignature = 0;  // "QJ"
inline constexpr int kOffsetPageOptions = 2;       // u16
inline constexpr int kOffsetOptionsFormat = 4;     // u16
inline constexpr int kOffsetMasterSources = 6;
inline constexpr int kMasterSourceEntrySize = 22;
inline constexpr int kMasterSourceCount = 21;      // entries 0..20
inline constexpr int kMasterSourceCodeOffset = 0;  // u16, in the entry
inline constexpr int kMasterSourceNameOffset = 2;  // 18 bytes, in the entry
inline constexpr int kMasterSourceNameFieldSize = 18;
inline constexpr int kMasterSourceNameMaxChars = 17;
inline constexpr int kMasterSourceActiveOffset = 20;   // byte, 0 or 1
inline constexpr int kMasterSourceTrimOffset = 21;     // signed byte, dB
inline constexpr int kOffsetSourceRestrictions = 468;  // u32 per master source entry
inline constexpr int kOffsetCustomEQBlocks = 552;
inline constexpr int kCustomEQBlockSize = 284;
inline constexpr int kCustomEQBlockCount = 4;  // VOKA..VOKD
inline constexpr int kCustomEQWordCount = 70;
inline constexpr int kCustomEQMarkerOffset = 0;   // u16, in the block
inline constexpr int kCustomEQIdOffset = 2;       // u16, in the block
inline constexpr int kCustomEQWordsOffset = 4;    // 70 x u32, in the block
inline constexpr int kOffsetIRModulation = 1688;  // u16

inline constexpr char kOptionsSignature[2] = {'Q', 'J'};
inline constexpr uint16_t kOptionsFormat = 10;
inline constexpr uint16_t kCustomEQAssigned = 7;
inline constexpr uint16_t kPageOptionRouteOut = 1;  // send pages from this router to others
inline constexpr uint16_t kPageOptionReceive = 2;   // accept pages from other routers

// ---- RAX-232 module memory (RAXImage offset = module address - kRAXBaseAddress) ---------------

inline constexpr uint16_t kRAXBaseAddress = 0x8000;
inline constexpr uint16_t kRAXSourceLookupAddress = 0x8000;
inline constexpr int kRAXSourceLookupEntries = 40;
inline constexpr int kRAXSourceLookupEntrySize = 50;
inline constexpr uint16_t kRAXIconTableAddress = 0x8800;
inline constexpr int kRAXIconEntries = 136;
inline constexpr int kRAXIconEntrySize = 60;
inline constexpr uint16_t kRAXStringTableAddress = 0xA800;
inline constexpr int kRAXStringEntries = 200;
inline constexpr int kRAXStringEntrySize = 40;
inline constexpr uint16_t kRAXLearnedKeyAddress = 0xC800;
inline constexpr int kRAXLearnedKeyEntries = 200;
inline constexpr int kRAXLearnedKeyEntrySize = 30;
inline constexpr uint16_t kRAXScriptAddress = 0xE000;
inline constexpr int kRAXScriptSize = 4096;

constexpr int RAXOffset(uint16_t moduleAddress) {
  return moduleAddress - kRAXBaseAddress;
}

// ---- Controller status block --------------------------------------------------------------------

inline constexpr int kStatusBlockSize = 23;

// Flags word (bytes 3..6).
inline constexpr uint32_t kStatusAllowMonitor = 1;
inline constexpr uint32_t kStatusDenyPages = 2;
inline constexpr uint32_t kStatusPowerUpSequence = 4;
inline constexpr uint32_t kStatusMute = 16;
inline constexpr uint32_t kStatusLoudness = 32;
inline constexpr uint32_t kStatusPTTDown = 64;
inline constexpr uint32_t kStatusAmplifierMute = 128;
inline constexpr uint32_t kStatusIRPage = 256;
inline constexpr uint32_t kStatusAlwaysLit = 512;
inline constexpr uint32_t kStatusAsleep = 2048;
inline constexpr uint32_t kStatusDenyMenu = 16384;

// Keypad state: byte 6 on its own, i.e. the top byte of the flags word.
inline constexpr uint8_t kKeypadVolumeControl = 1;
inline constexpr uint8_t kKeypadSelectSource = 2;
inline constexpr uint8_t kKeypadMenuing = 4;
inline constexpr uint8_t kKeypadPaging = 8;
inline constexpr uint8_t kKeypadControlDisplay = 16;
inline constexpr uint8_t kKeypadPowerOff = 32;
inline constexpr uint8_t kKeypadReceivingPage = 64;

struct TVOKState {
  int32_t Bass = 0;
  int32_t Treble = 0;
  int32_t Balance = 0;
  int32_t EQ = 0;
  int32_t Volume = 0;
  int32_t Source = 0;
  std::string Version;
  int32_t SubZoneVersion = 0;
  uint32_t Flags = 0;
};

inline uint8_t KeypadState(const TVOKState& state) {
  return static_cast<uint8_t>(state.Flags >> 24);
}

// ---- The image ---------------------------------------------------------------------------------

class TRouterImage {
 public:
  TRouterImage();

  std::array<uint8_t, kRAXImageSize> RAXImage{};
  std::array<uint8_t, kVOKIRImageSize> VOKIRImage{};
  std::array<std::array<uint8_t, kVOKTableSize>, 4> VOKTable{};
  std::array<std::array<uint8_t, kSubZoneTableSize>, 4> SubZoneTable{};
  std::array<uint8_t, kRouterOptionsTableSize> RouterOptionsTable{};

  // Controller tables by TVOKID ordinal: 0..3 VOKTable, 4..7 SubZoneTable, otherwise none.
  uint8_t* ControllerTable(int id);
  const uint8_t* ControllerTable(int id) const;
  static int ControllerTableSize(int id);  // 470, 492, or 0 for a bad id

  void ClearControllerTable(int id);  // zero, then the default EQ names
  // Source entry k (1..21): table code and the upper-cased name cut to 14 characters. Returns the
  // 18-byte name field, or nullptr (nothing written) for a bad id or k.
  char* SetControllerSource(int id, int k, const std::string& name, TSourceCode source);
  int32_t SetPageGain(int id, int db);  // stores DbToGain(db); returns it for any id
  int GetPageGainDb(int id) const;      // 0 for a bad id
  // u16 fields of a controller table (kOffsetBass etc.); out-of-table access reads 0 / writes
  // nothing.
  uint16_t GetControllerWord(int id, int offset) const;
  void SetControllerWord(int id, int offset, uint16_t value);
  // Sub-zone option flags and name (ids 4..7 only).
  uint32_t GetSubZoneOptions(int id) const;
  void SetSubZoneOptions(int id, uint32_t flags);
  std::string GetSubZoneName(int id) const;              // up to the first zero byte
  void SetSubZoneName(int id, const std::string& name);  // at most 17 characters
  // Repairs an out-of-range tone/EQ setting (all 0xFF after an erase); true when it did.
  static bool CheckControllerDefaults(uint8_t* table);

  // Router options table.
  void ClearRouterOptionsTable();
  void SetOptionsSignature();
  bool HasOptionsSignature() const;
  void SetRouterPageOptions(uint16_t word);
  uint16_t GetRouterPageOptions() const;
  void SetOptionsFormat(uint16_t word);
  uint16_t GetOptionsFormat() const;

  // Master source entry k (0..20); a bad k reads 0 / "" and writes nothing.
  void SetMasterSourceCode(int k, uint16_t code);
  uint16_t GetMasterSourceCode(int k) const;
  void SetMasterSourceName(int k, const std::string& name);  // at most 17 characters
  std::string GetMasterSourceName(int k) const;              // up to the first zero byte
  void SetMasterSourceActive(int k, bool active);
  bool IsMasterSourceActive(int k) const;   // active byte equals 1
  void SetMasterSourceTrim(int k, int db);  // clamped to a signed byte
  int GetMasterSourceTrim(int k) const;
  void SetSourceRestriction(int k, uint32_t mask);  // bits 0..3: VOKA..VOKD barred
  uint32_t GetSourceRestriction(int k) const;

  // Custom EQ block j (0..3 for VOKA..VOKD). Words beyond the 70 of a block are ignored; missing
  // ones are written as zero.
  void SetCustomEQBlock(int j, uint16_t marker, uint16_t eqId, std::span<const uint32_t> words);
  uint16_t GetCustomEQMarker(int j) const;
  uint16_t GetCustomEQId(int j) const;
  uint32_t GetCustomEQWord(int j, int i) const;  // word i (0..69)

  void SetIRModulation(uint16_t word);
  uint16_t GetIRModulation() const;

 private:
  uint8_t* MasterSourceEntry(int k);
  const uint8_t* MasterSourceEntry(int k) const;
  uint8_t* CustomEQBlock(int j);
  const uint8_t* CustomEQBlock(int j) const;
};

// Table code of a source: 1..21 -> 0x4000 + n, MonitorMode (22) -> 0x40FF. Only the low 7 bits of
// the ordinal count.
uint16_t SourceToTableCode(TSourceCode source);
// 0x4001..0x4015 -> ordinals 1..21, 0x40FF -> MonitorMode, anything else -> Invalid.
TSourceCode TableCodeToSource(uint16_t code);
// 65536 * 10^(db/20) rounded, for db in -30..+12; 65536 (0 dB) for anything else.
int32_t DbToGain(int db);

// Decodes a 23-byte controller status block.
TVOKState DecodeVOKState(const uint8_t* block);
// Byte 2 is '@' and bytes 20, 21 are "JQ".
bool IsValidStatusBlock(const uint8_t* block);

}  // namespace kel
