// The router's configuration memory: where its tables sit, their field offsets, and the
// installed system the simulated router starts with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelsim {

inline constexpr size_t kRouterMemorySize = 0x10000;
inline constexpr uint8_t kErasedByte = 0xFF;

// Memory map. Index 0..3 = zone A..D.
inline constexpr uint16_t kRouterOptionsAddress = 0xC800;
inline constexpr size_t kRouterOptionsSize = 1690;
inline constexpr std::array<uint16_t, 4> kVOKTableAddress = {0xE800, 0xE000, 0xD800, 0xD000};
inline constexpr size_t kVOKTableSize = 470;
inline constexpr std::array<uint16_t, 4> kSubZoneTableAddress = {0xEC00, 0xE400, 0xDC00, 0xD400};
inline constexpr size_t kSubZoneTableSize = 492;

// Controller table (main zone and sub-zone alike up to offset 460).
namespace vokfield {
inline constexpr size_t kCount = 0;
inline constexpr size_t kEntries = 2;  // entry k (1-based) at 2 + 20 (k - 1)
inline constexpr size_t kEntrySize = 20;
inline constexpr size_t kEntryCode = 0;
inline constexpr size_t kEntryName = 2;
inline constexpr size_t kEntryNameWidth = 18;
inline constexpr size_t kEntryNameMax = 14;
inline constexpr int kMaxEntries = 21;
inline constexpr size_t kEqName = 422;  // preset p (0..2) at 422 + 10 p
inline constexpr size_t kEqNameWidth = 10;
inline constexpr size_t kBass = 452;
inline constexpr size_t kTreble = 454;
inline constexpr size_t kBalance = 456;
inline constexpr size_t kEqPosition = 458;
inline constexpr size_t kAllowMonitor = 460;  // main zone
inline constexpr size_t kRepeatIR = 460;      // sub-zone
inline constexpr size_t kDenyPages = 462;
inline constexpr size_t kDenyMenu = 464;
inline constexpr size_t kPageGain = 466;
inline constexpr size_t kSubZoneOptions = 470;
inline constexpr size_t kSubZoneName = 474;
inline constexpr size_t kSubZoneNameWidth = 18;
}  // namespace vokfield

// Router options table.
namespace optfield {
inline constexpr size_t kSignature = 0;
inline constexpr size_t kPageOptions = 2;
inline constexpr size_t kFormat = 4;
inline constexpr uint16_t kFormatWord = 10;
inline constexpr size_t kSources = 6;  // master entry k (0-based) at 6 + 22 k
inline constexpr size_t kSourceSize = 22;
inline constexpr size_t kSourceCode = 0;
inline constexpr size_t kSourceName = 2;
inline constexpr size_t kSourceNameWidth = 18;
inline constexpr size_t kSourceActive = 20;
inline constexpr size_t kSourceTrim = 21;
inline constexpr int kMaxSources = 21;
inline constexpr size_t kRestrictions = 468;  // u32 per master entry
inline constexpr size_t kCustomEQ = 552;      // block j (zone A..D) at 552 + 284 j
inline constexpr size_t kCustomEQSize = 284;
inline constexpr uint16_t kCustomEQAssigned = 7;
inline constexpr int kCustomEQWords = 70;
inline constexpr size_t kIRModulation = 1688;
}  // namespace optfield

// Source ordinals as the router numbers them; a table stores 0x4000 + ordinal.
namespace source {
inline constexpr int kInput1A = 1;  // .. kInput1A + 7 = Input4B
inline constexpr int kLocalInput = 9;
inline constexpr int kMonitorA = 18;  // .. kMonitorA + 3 = MonitorD
inline constexpr uint16_t TableCode(int ordinal) {
  return static_cast<uint16_t>(0x4000 + ordinal);
}
}  // namespace source

// One installation, from which all the router's tables are written consistently: every zone's
// source list is the master list filtered the way the configuration tool builds it.
struct TSimMasterSource {
  int Ordinal = 0;
  std::string Name;
  bool Active = true;
  int8_t Trim = 0;
  uint32_t Restrict = 0;  // bit z: zone z (A..D) may not select this source
};

struct TSimZoneSettings {
  uint16_t Bass = 24, Treble = 24, Balance = 24, EqPosition = 3;
  uint16_t DenyPages = 0, DenyMenu = 0;
  uint32_t PageGain = 32846;  // -6 dB
};

struct TSimMainZone {
  TSimZoneSettings Settings;
  uint16_t AllowMonitor = 0;  // 0, 1 or 3
};

struct TSimSubZone {
  TSimZoneSettings Settings;
  uint16_t RepeatIR = 1;
  uint32_t Options = 7;
  std::string Name;
};

struct TSimCustomEQ {
  uint16_t Identifier = 0;
  std::array<int32_t, optfield::kCustomEQWords> Coefficients{};
};

struct TSimInstallation {
  uint16_t PageOptions = 3;
  std::vector<TSimMasterSource> Sources;  // at most 21
  std::array<TSimMainZone, 4> Zones;
  std::array<TSimSubZone, 4> SubZones;
  std::array<bool, 4> HasCustomEQ{};
  std::array<TSimCustomEQ, 4> CustomEQ{};
  uint16_t IRModulation = 26;  // 37 kHz
};

// A furnished house: nine active sources, two monitored zones, four named sub-zones and one
// custom EQ on zone A.
TSimInstallation DefaultInstallation();

// Writes the router options table, the four controller tables and the four sub-zone tables of
// `installation` into a 64 KiB router memory; other bytes are left alone.
void WriteInstallation(const TSimInstallation& installation, std::span<uint8_t> memory);

}  // namespace kelsim
