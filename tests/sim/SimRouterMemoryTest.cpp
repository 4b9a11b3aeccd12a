// The installed system in the simulated router's memory: layout and plausibility of its tables.
#include "sim/SimRouterMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "sim/SimRouter.h"
#include "sim/SimTable.h"

namespace kelsim {
namespace {

// Checks the memory image that a simulated router holds once constructed, reading it through
// ReadMemory and decoding it with the field offsets of the options, zone and sub-zone tables. The
// fixture builds a fresh router for each test, so nothing written in one reaches another. The two
// agreement tests recompute from the options table what the controller tables should hold, so a
// change to installed data on one side usually needs a matching change on the other. The plain
// tests at the end pin the bounds checks of the table writer, the readers and the memory itself.
bool IsUpperName(const std::string& s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](unsigned char c) {
    return std::islower(c) || c < 32 || c > 126;
  });
}

class RouterMemoryTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> Table(uint32_t address, size_t size) {
    return FRouter.ReadMemory(address, size);
  }
  std::vector<uint8_t> Options() { return Table(kRouterOptionsAddress, kRouterOptionsSize); }

  TSimRouter FRouter{2};
};

TEST_F(RouterMemoryTest, TablesSitApartInsideMemoryAndNothingElseIsStored) {
  std::vector<std::pair<uint32_t, size_t>> tables = {{kRouterOptionsAddress, kRouterOptionsSize}};
  for (int z = 0; z < 4; ++z) {
    tables.push_back({kVOKTableAddress[z], kVOKTableSize});
    tables.push_back({kSubZoneTableAddress[z], kSubZoneTableSize});
  }
  // Pairs order by address first, so each table needs comparing only with its next neighbour, and
  // the byte walk below can move through the list in one direction.
  std::sort(tables.begin(), tables.end());
  for (size_t i = 0; i + 1 < tables.size(); ++i)
    EXPECT_LE(tables[i].first + tables[i].second, tables[i + 1].first)
        << std::hex << tables[i].first;
  EXPECT_LE(tables.back().first + tables.back().second, kRouterMemorySize);

  const auto all = FRouter.ReadMemory(0, kRouterMemorySize);
  size_t t = 0;
  for (uint32_t a = 0; a < kRouterMemorySize; ++a) {
    while (t < tables.size() && a >= tables[t].first + tables[t].second) ++t;
    // Once the last table is passed, t equals tables.size(), so the size test has to come before
    // tables[t] is read.
    const bool inTable = t < tables.size() && a >= tables[t].first;
    if (!inTable) {
      // ASSERT stops at the first stray byte; EXPECT could report one failure for nearly every
      // address.
      ASSERT_EQ(all[a], kErasedByte) << "address " << std::hex << a;
    }
  }
}

TEST_F(RouterMemoryTest, RouterOptionsTableLooksInstalled) {
  const auto opt = Options();
  EXPECT_EQ(opt[0], 'Q');
  EXPECT_EQ(opt[1], 'J');
  EXPECT_EQ(ReadU16(opt, optfield::kFormat), 10);
  EXPECT_LE(ReadU16(opt, optfield::kPageOptions), 3);

  int active = 0, used = 0;
  for (int k = 0; k < optfield::kMaxSources; ++k) {
    const size_t e = optfield::kSources + optfield::kSourceSize * k;
    const uint16_t code = ReadU16(opt, e);
    // A zero code marks an unused slot. It is skipped and does not end the scan, so gaps between
    // sources are allowed.
    if (code == 0) continue;
    ++used;
    SCOPED_TRACE(k);
    EXPECT_TRUE(code >= 0x4001 && code <= 0x4015) << std::hex << code;
    const std::string name = ReadText(opt, e + optfield::kSourceName, optfield::kSourceNameWidth);
    EXPECT_TRUE(IsUpperName(name)) << name;
    // The byte must be 0 or 1 because the next line adds it straight to the count.
    EXPECT_LE(opt[e + optfield::kSourceActive], 1);
    active += opt[e + optfield::kSourceActive];
    // The trim is a signed byte: 0xE2 reads as 226 unsigned but as -30 after the cast, so the
    // range test needs the cast.
    const auto trim = static_cast<int8_t>(opt[e + optfield::kSourceTrim]);
    EXPECT_TRUE(trim >= -30 && trim <= 6) << int{trim};
    // Restriction masks lie in an array of their own, four bytes per source and indexed by slot,
    // not by code. Only bits 0 to 3 may be set, one per zone.
    EXPECT_LT(ReadU32(opt, optfield::kRestrictions + 4 * k), 16u);
  }
  EXPECT_GE(active, 8);
  EXPECT_LE(active, 10);
  EXPECT_GT(used, active) << "some inactive sources too";

  int assigned = 0;
  for (int j = 0; j < 4; ++j) {
    const size_t b = optfield::kCustomEQ + optfield::kCustomEQSize * j;
    const uint16_t marker = ReadU16(opt, b);
    EXPECT_TRUE(marker == 0 || marker == 7);
    if (marker == 7) {
      ++assigned;
      EXPECT_NE(ReadU16(opt, b + 2), 0) << "an assigned custom EQ has an identifier";
    }
  }
  EXPECT_EQ(assigned, 1);
  const uint16_t ir = ReadU16(opt, optfield::kIRModulation);
  // Leaves out 0 and 65535, the second being what two erased bytes read as.
  EXPECT_TRUE(ir >= 1 && ir <= 65534);
}

// A zone's controller lists, in master order, every active master source it may select except
// its own monitor source, upper case and cut to 14 characters: the configuration tool builds the
// table that way, so reading the router and writing it back changes nothing.
TEST_F(RouterMemoryTest, ControllerTablesAgreeWithTheMasterSourceTable) {
  const auto opt = Options();
  for (int sub = 0; sub < 2; ++sub) {
    for (int z = 0; z < 4; ++z) {
      SCOPED_TRACE((sub ? "sub-zone " : "zone ") + std::to_string(z));
      const auto tab = sub ? Table(kSubZoneTableAddress[z], kSubZoneTableSize)
                           : Table(kVOKTableAddress[z], kVOKTableSize);
      std::vector<std::pair<uint16_t, std::string>> expected;
      for (int k = 0; k < optfield::kMaxSources; ++k) {
        const size_t e = optfield::kSources + optfield::kSourceSize * k;
        const uint16_t code = ReadU16(opt, e);
        if (code == 0 || opt[e + optfield::kSourceActive] != 1) continue;
        // A set bit bars the source from that zone: mask 5 has bits 0 and 2, so zones 0 and 2 skip
        // it. Sub-zone z follows the same bit as zone z.
        if (ReadU32(opt, optfield::kRestrictions + 4 * k) & (1u << z)) continue;
        // The monitor codes run from 0x4012 for zone 0 to 0x4015 for zone 3. Only the zone's own
        // is left out; the monitor sources of other zones stay in the list.
        if (code == 0x4000 + 18 + z) continue;  // its own monitor source
        expected.push_back(
            {code, ReadText(opt, e + optfield::kSourceName, optfield::kSourceNameWidth)
                       .substr(0, vokfield::kEntryNameMax)});
      }
      // A wrong count would shift which entries count as filled below, so the test stops here.
      ASSERT_EQ(ReadU16(tab, vokfield::kCount), expected.size());
      for (int k = 0; k < vokfield::kMaxEntries; ++k) {
        const size_t e = vokfield::kEntries + vokfield::kEntrySize * k;
        const uint16_t code = ReadU16(tab, e);
        const std::string name = ReadText(tab, e + vokfield::kEntryName, vokfield::kEntryNameWidth);
        if (static_cast<size_t>(k) < expected.size()) {
          EXPECT_EQ(code, expected[k].first) << k;
          EXPECT_EQ(name, expected[k].second) << k;
        } else {
          EXPECT_TRUE(std::all_of(tab.begin() + e, tab.begin() + e + vokfield::kEntrySize,
                                  [](uint8_t b) { return b == 0; }))
              << "entry " << k << " past the count is zero";
        }
      }
      EXPECT_EQ(ReadText(tab, 422, 10), "ROCK");
      EXPECT_EQ(ReadText(tab, 432, 10), "JAZZ");
      EXPECT_EQ(ReadText(tab, 442, 10), "VOICE");
      for (size_t f : {vokfield::kBass, vokfield::kTreble, vokfield::kBalance})
        EXPECT_LE(ReadU16(tab, f), 48);
      EXPECT_LE(ReadU16(tab, vokfield::kEqPosition), 3);
      EXPECT_LE(ReadU16(tab, vokfield::kDenyPages), 1);
      EXPECT_LE(ReadU16(tab, vokfield::kDenyMenu), 1);
      const uint32_t gain = ReadU32(tab, vokfield::kPageGain);
      EXPECT_TRUE(gain >= 2072 && gain <= 260904) << gain;
      if (sub) {
        EXPECT_LT(ReadU32(tab, vokfield::kSubZoneOptions), 128u);
        const std::string name = ReadText(tab, vokfield::kSubZoneName, vokfield::kSubZoneNameWidth);
        EXPECT_TRUE(IsUpperName(name)) << name;
      }
    }
  }
}

// Monitoring allowed in a zone's table goes with its monitor source being active.
TEST_F(RouterMemoryTest, MonitoringAgreesWithTheMonitorSources) {
  const auto opt = Options();
  int monitored = 0;
  for (int z = 0; z < 4; ++z) {
    bool active = false;
    for (int k = 0; k < optfield::kMaxSources; ++k) {
      const size_t e = optfield::kSources + optfield::kSourceSize * k;
      // If the options table has no entry for this monitor source, active stays false and the
      // zone's table must not allow monitoring.
      if (ReadU16(opt, e) == 0x4000 + 18 + z) active = opt[e + optfield::kSourceActive] == 1;
    }
    const uint16_t allow = ReadU16(Table(kVOKTableAddress[z], kVOKTableSize), 460);
    EXPECT_TRUE(allow == 0 || allow == 1 || allow == 3);
    EXPECT_EQ(allow != 0, active) << "zone " << z;
    monitored += active;
  }
  // Without this, four zones with monitoring off would agree trivially and the comparison would
  // prove nothing.
  EXPECT_GE(monitored, 1);
}

TEST(SimTableWriterTest, WritesLittleEndianAndRefusesFieldsPastTheEnd) {
  std::vector<uint8_t> t(12, 0xEE);
  TSimTableWriter w(t);
  w.U16(0, 0x4012);
  // 32846 is 0x804E, so the low byte 4E is stored first, then 80 and two zeros.
  w.U32(2, 32846);
  w.Text(6, 6, "LIVING ROOM");  // cut so a zero still ends it
  EXPECT_EQ(
      t, (std::vector<uint8_t>{0x12, 0x40, 0x4E, 0x80, 0x00, 0x00, 'L', 'I', 'V', 'I', 'N', 0x00}));
  EXPECT_EQ(ReadU32(t, 2), 32846u);
  EXPECT_EQ(ReadText(t, 6, 6), "LIVIN");
  // The buffer ends at index 11, while four bytes from 9 would reach index 12.
  EXPECT_THROW(w.U32(9, 1), std::out_of_range);
  // The field width is what counts, not the text: "A" would fit at 10, but three bytes from there
  // would not.
  EXPECT_THROW(w.Text(10, 3, "A"), std::out_of_range);
  EXPECT_THROW(ReadU16(t, 11), std::out_of_range);
}

TEST(SimRouterTest, MemoryAccessRefusesRangesPastTheEnd) {
  TSimRouter router(1);
  const uint8_t two[] = {1, 2};
  // 0xFFFF is the last address, so two bytes from there run one past the end, while the one-byte
  // read below is still allowed.
  EXPECT_THROW(router.WriteMemory(0xFFFF, two), std::out_of_range);
  EXPECT_THROW(router.ReadMemory(0xFFFF, 2), std::out_of_range);
  EXPECT_EQ(router.ReadMemory(0xFFFF, 1).size(), 1u);
  router.EraseMemory();
  EXPECT_EQ(router.ReadMemory(kRouterOptionsAddress, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
}

}  // namespace
}  // namespace kelsim
