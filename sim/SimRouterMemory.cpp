/*
 * Builds the router's memory image from a TSimInstallation. WriteInstallation writes the options
 * table, then a table for each of the four zones and one for each sub-zone, the last two kinds
 * sharing WriteZoneCommon. Each table is zeroed before its fields are written, so entries that are
 * left out read as 0. DefaultInstallation supplies the sample data that a new TSimRouter starts
 * with.
 */
#include "sim/SimRouterMemory.h"

#include <cctype>
#include <stdexcept>

#include "sim/SimTable.h"

namespace kelsim {

namespace {

constexpr const char* kEqPresetNames[3] = {"ROCK", "JAZZ", "VOICE"};

std::string UpperCase(std::string text) {
  // toupper is undefined for negative values other than EOF, so a char goes through unsigned char
  // first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The zone's own monitor source is never offered to it, nor a source it is barred from.
std::vector<const TSimMasterSource*> ZoneSources(const TSimInstallation& inst, int zone) {
  // Holds pointers into inst.Sources, good only while the installation lives and that vector is
  // unchanged.
  std::vector<const TSimMasterSource*> list;
  for (const auto& s : inst.Sources) {
    if (list.size() == static_cast<size_t>(vokfield::kMaxEntries)) break;
    // Bit n of Restrict bars zone n, counted from 0. In the default installation 0b1100 keeps
    // "DVD" out of zones 2 and 3, while zones 0 and 1 may have it.
    if (!s.Active || (s.Restrict & (1u << zone)) != 0) continue;
    if (s.Ordinal == source::kMonitorA + zone) continue;
    list.push_back(&s);
  }
  return list;
}

void WriteZoneCommon(TSimTableWriter& w, const TSimInstallation& inst, int zone,
                     const TSimZoneSettings& z) {
  // `zone` decides only which sources are listed; the settings come separately in `z`. A sub-zone
  // therefore gets the source list of the zone with its number, but its own bass, treble and so
  // on.
  const auto list = ZoneSources(inst, zone);
  w.U16(vokfield::kCount, static_cast<uint16_t>(list.size()));
  for (size_t k = 0; k < list.size(); ++k) {
    const size_t entry = vokfield::kEntries + vokfield::kEntrySize * k;
    w.U16(entry + vokfield::kEntryCode, source::TableCode(list[k]->Ordinal));
    // The name is put in capitals and cut to kEntryNameMax here, while the options table receives
    // it as the installation spells it.
    w.Text(entry + vokfield::kEntryName, vokfield::kEntryNameWidth,
           UpperCase(list[k]->Name).substr(0, vokfield::kEntryNameMax));
  }
  for (int p = 0; p < 3; ++p)
    w.Text(vokfield::kEqName + vokfield::kEqNameWidth * p, vokfield::kEqNameWidth,
           kEqPresetNames[p]);
  w.U16(vokfield::kBass, z.Bass);
  w.U16(vokfield::kTreble, z.Treble);
  w.U16(vokfield::kBalance, z.Balance);
  w.U16(vokfield::kEqPosition, z.EqPosition);
  w.U16(vokfield::kDenyPages, z.DenyPages);
  w.U16(vokfield::kDenyMenu, z.DenyMenu);
  w.U32(vokfield::kPageGain, z.PageGain);
}

void WriteOptionsTable(const TSimInstallation& inst, std::span<uint8_t> table) {
  // Checked before anything is written, since each source takes a slot in two arrays of fixed
  // size.
  if (inst.Sources.size() > static_cast<size_t>(optfield::kMaxSources))
    throw std::invalid_argument("an installation holds at most 21 master sources");
  TSimTableWriter w(table);
  w.Fill(0, table.size(), 0);
  w.U8(optfield::kSignature, 'Q');
  w.U8(optfield::kSignature + 1, 'J');
  w.U16(optfield::kPageOptions, inst.PageOptions);
  w.U16(optfield::kFormat, optfield::kFormatWord);
  for (size_t k = 0; k < inst.Sources.size(); ++k) {
    const auto& s = inst.Sources[k];
    const size_t entry = optfield::kSources + optfield::kSourceSize * k;
    w.U16(entry + optfield::kSourceCode, source::TableCode(s.Ordinal));
    w.Text(entry + optfield::kSourceName, optfield::kSourceNameWidth, s.Name);
    w.U8(entry + optfield::kSourceActive, s.Active ? 1 : 0);
    // The cast keeps a negative trim in two's complement: -2 is stored as 0xFE.
    w.U8(entry + optfield::kSourceTrim, static_cast<uint8_t>(s.Trim));
    // The restrictions form an array of their own with four bytes per source. The index k ties
    // each to its source, so both must follow the order of inst.Sources.
    w.U32(optfield::kRestrictions + 4 * k, s.Restrict);
  }
  for (size_t j = 0; j < 4; ++j) {
    if (!inst.HasCustomEQ[j]) continue;
    // A block holds the assigned mark at 0, the identifier at 2 and the coefficients from 4 on,
    // four bytes each, so coefficient 10 lies at 44. A block without a custom EQ stays zero.
    const size_t block = optfield::kCustomEQ + optfield::kCustomEQSize * j;
    w.U16(block, optfield::kCustomEQAssigned);
    w.U16(block + 2, inst.CustomEQ[j].Identifier);
    for (int i = 0; i < optfield::kCustomEQWords; ++i)
      w.U32(block + 4 + 4 * i, static_cast<uint32_t>(inst.CustomEQ[j].Coefficients[i]));
  }
  w.U16(optfield::kIRModulation, inst.IRModulation);
}

// A plausible loudspeaker correction: seven biquad sections of five fixed-point coefficients
// per block, the second block a slightly shifted copy of the first.
TSimCustomEQ SampleCustomEQ() {
  TSimCustomEQ eq;
  eq.Identifier = 101;
  constexpr int32_t kSection[5] = {0x3F8A1C00, -0x7F14E000, 0x3F70B400, 0x7F13A200, -0x3EFAD000};
  for (int i = 0; i < optfield::kCustomEQWords; ++i) {
    // The section number restarts after 35 words. For i = 37 the section is 0, the bend is 0x1500
    // and the place in the section is 2, so the result is 0x3F70B400 + 0x1500 = 0x3F70C900. Odd
    // places subtract the bend instead.
    const int section = (i % 35) / 5;
    const int32_t bend = (section + 1) * (i < 35 ? 0x1200 : 0x1500);
    eq.Coefficients[i] = kSection[i % 5] + ((i % 5) % 2 == 0 ? bend : -bend);
  }
  return eq;
}

}  // namespace

TSimInstallation DefaultInstallation() {
  using namespace source;
  TSimInstallation inst;
  // The fields are ordinal, name, active, trim and restriction bits. The active monitor sources
  // belong to zones 0 and 1, the ones given a nonzero AllowMonitor below; change the two together.
  inst.Sources = {
      {kInput1A + 0, "CD PLAYER", true, 0, 0},
      {kInput1A + 1, "TUNER", true, -2, 0},
      {kInput1A + 2, "SATELLITE", true, 0, 0b1000},  // not in zone D
      {kInput1A + 3, "DVD", true, 3, 0b1100},        // not in zones C and D
      {kInput1A + 4, "MEDIA SERVER", true, 0, 0},
      {kInput1A + 5, "TURNTABLE", true, 6, 0b0010},  // not in zone B
      {kInput1A + 6, "INPUT SEVEN", false, 0, 0},
      {kInput1A + 7, "INPUT EIGHT", false, 0, 0},
      {kLocalInput, "LOCAL INPUT", true, 0, 0},
      {kMonitorA + 0, "KITCHEN", true, 0, 0},
      {kMonitorA + 1, "LIVING ROOM", true, 0, 0},
      {kMonitorA + 2, "MASTER BEDROOM", false, 0, 0},
      {kMonitorA + 3, "PATIO", false, 0, 0},
  };
  // A monitored zone's monitor source is active; 3 marks controller firmware 2.05 and above.
  inst.Zones[0].AllowMonitor = 3;
  inst.Zones[0].Settings.Bass = 28;
  inst.Zones[0].Settings.Treble = 26;
  inst.Zones[1].AllowMonitor = 1;
  inst.Zones[1].Settings.EqPosition = 1;
  inst.Zones[1].Settings.PageGain = 65536;  // 0 dB
  inst.Zones[2].Settings.Bass = 20;
  inst.Zones[2].Settings.EqPosition = 0;
  inst.Zones[2].Settings.DenyMenu = 1;
  inst.Zones[3].Settings.Balance = 30;
  inst.Zones[3].Settings.DenyPages = 1;
  // The gain is linear with 65536 as 1.0: 65536 * 10^(-10/20) is about 20724.
  inst.Zones[3].Settings.PageGain = 20724;  // -10 dB

  const char* subZoneNames[4] = {"BACK PATIO", "DEN", "GUEST ROOM", "POOL HOUSE"};
  for (int z = 0; z < 4; ++z) inst.SubZones[z].Name = subZoneNames[z];
  inst.SubZones[3].Options = 7 | 32;  // 4 ohm speakers
  inst.SubZones[2].RepeatIR = 0;

  // WriteOptionsTable skips the coefficients unless this flag is set with them.
  inst.HasCustomEQ[0] = true;
  inst.CustomEQ[0] = SampleCustomEQ();
  return inst;
}

// The size must match exactly because the tables are cut out at fixed addresses. Bytes outside the
// tables keep what they held.
void WriteInstallation(const TSimInstallation& inst, std::span<uint8_t> memory) {
  if (memory.size() != kRouterMemorySize)
    throw std::invalid_argument("router memory must be 64 KiB");
  WriteOptionsTable(inst, memory.subspan(kRouterOptionsAddress, kRouterOptionsSize));
  for (int z = 0; z < 4; ++z) {
    auto table = memory.subspan(kVOKTableAddress[z], kVOKTableSize);
    TSimTableWriter w(table);
    w.Fill(0, table.size(), 0);
    WriteZoneCommon(w, inst, z, inst.Zones[z].Settings);
    w.U16(vokfield::kAllowMonitor, inst.Zones[z].AllowMonitor);
  }
  for (int z = 0; z < 4; ++z) {
    auto table = memory.subspan(kSubZoneTableAddress[z], kSubZoneTableSize);
    TSimTableWriter w(table);
    w.Fill(0, table.size(), 0);
    const auto& sz = inst.SubZones[z];
    WriteZoneCommon(w, inst, z, sz.Settings);
    w.U16(vokfield::kRepeatIR, sz.RepeatIR);
    w.U32(vokfield::kSubZoneOptions, sz.Options);
    w.Text(vokfield::kSubZoneName, vokfield::kSubZoneNameWidth, sz.Name);
  }
}

}  // namespace kelsim
