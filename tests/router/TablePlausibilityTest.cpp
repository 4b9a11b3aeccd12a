// The plausibility of tables as read, and the reads it steers: a doubtful table is read again
// until two reads agree, and with VerifyTableReads every table is.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "router/RouterInterface.h"
#include "router/TablePlausibility.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel {
namespace {

// Checks the functions that list a table's doubtful values, then the table reads steered by those
// lists. The first half builds tables in a TRouterImage that must give no finding, then overwrites
// a few bytes per case and looks for the matching text. The second half joins a router interface
// to a simulator by callbacks, lets a test garble chosen memory replies, and counts the ~R
// commands to see how often a table was read. The simulator's own memory is the reference, as a
// garble touches only the reply in transit.
std::string Joined(const TTableFindings& findings) {
  std::string s;
  for (const auto& f : findings) s += f + "\n";
  return s;
}

// Tables as the table builder writes them.
class PlausibilityTables : public ::testing::Test {
 protected:
  // Base state for the change cases, which overwrite a few bytes of it, so whatever is written
  // here must itself pass the checks. Table 0 also gets the monitor word, table 4 the sub-zone
  // options and name.
  PlausibilityTables() {
    for (int id : {0, 4}) {
      FImage.ClearControllerTable(id);
      FImage.SetControllerSource(id, 1, "Tuner", TSourceCode::Input1A);
      FImage.SetControllerSource(id, 2, "Patio", TSourceCode::LocalInput);
      FImage.SetControllerSource(id, 3, "Vok B", TSourceCode::MonitorB);
      PutU16(FImage.ControllerTable(id) + kOffsetSourceCount, 3);
      FImage.SetPageGain(id, -6);
      for (int off : {kOffsetBass, kOffsetTreble, kOffsetBalance})
        PutU16(FImage.ControllerTable(id) + off, kToneFlat);
      PutU16(FImage.ControllerTable(id) + kOffsetEQPosition, kEQPositionNone);
      PutU16(FImage.ControllerTable(id) + kOffsetDenyPages, 1);
    }
    PutU16(FImage.ControllerTable(0) + kOffsetAllowMonitor, kAllowMonitorNew);
    PutU32(FImage.ControllerTable(4) + kOffsetSubZoneOptions, 7 | 32);
    PutFixedText(FImage.ControllerTable(4) + kOffsetSubZoneName, kSubZoneNameFieldSize,
                 "Back Patio", kSubZoneNameMaxChars);

    // Clearing first leaves the entries after the third and the VOK A EQ block empty. The cases on
    // empty entries and on the none block write into those places and need them blank.
    FImage.ClearRouterOptionsTable();
    uint8_t* t = FImage.RouterOptionsTable.data();
    t[0] = 'Q';
    t[1] = 'J';
    PutU16(t + kOffsetPageOptions, 3);
    PutU16(t + kOffsetOptionsFormat, kOptionsFormat);
    const struct {
      uint16_t Code;
      const char* Name;
      int8_t Trim;
      uint32_t Restrict;
    } sources[] = {{0x4001, "Tuner", -3, 0}, {0x4009, "Office", 6, 2}, {0x4012, "VOK A", -30, 15}};
    for (int k = 0; k < 3; ++k) {
      uint8_t* e = t + kOffsetMasterSources + k * kMasterSourceEntrySize;
      PutU16(e, sources[k].Code);
      PutFixedText(e + kMasterSourceNameOffset, kMasterSourceNameFieldSize, sources[k].Name,
                   kMasterSourceNameMaxChars);
      e[kMasterSourceActiveOffset] = 1;
      PutI8(e + kMasterSourceTrimOffset, sources[k].Trim);
      // Restrictions lie in an array of their own, four bytes per source and in the same order as
      // the entries, so source 2 has its word at offset 4 of that array.
      PutU32(t + kOffsetSourceRestrictions + 4 * k, sources[k].Restrict);
    }
    uint8_t* eq = t + kOffsetCustomEQBlocks + kCustomEQBlockSize;  // VOK B
    PutU16(eq + kCustomEQMarkerOffset, kCustomEQAssigned);
    PutU16(eq + kCustomEQIdOffset, 101);
    for (int w = 0; w < kCustomEQWordCount; ++w)
      PutU32(eq + kCustomEQWordsOffset + 4 * w, 77777u * w);
    PutU16(t + kOffsetIRModulation, 26);
  }

  TRouterImage FImage;
};

TEST_F(PlausibilityTables, WhatTheBuilderWritesHasNoFinding) {
  EXPECT_EQ(Joined(ControllerTableFindings(0, FImage.ControllerTable(0))), "");
  EXPECT_EQ(Joined(ControllerTableFindings(4, FImage.ControllerTable(4))), "");
  EXPECT_EQ(Joined(RouterOptionsFindings(FImage.RouterOptionsTable.data())), "");
  // A factory-fresh controller: erased, repaired on reading.
  std::vector<uint8_t> erased(kSubZoneTableSize, 0xFF);
  EXPECT_EQ(Joined(ControllerTableFindings(4, erased.data())), "");
  // A table cleared and never given a source.
  FImage.ClearControllerTable(1);
  FImage.SetPageGain(1, 0);
  EXPECT_EQ(Joined(ControllerTableFindings(1, FImage.ControllerTable(1))), "");
}

struct TChange {
  const char* Name;
  int Id;  // 0..7 a controller table, -1 the router options table
  int Offset;
  // Written over the table from Offset on; words are stored low byte first. {0x18, 0x10} is
  // 0x1018, reported as treble 4120, while a single byte leaves the high byte as the fixture wrote
  // it.
  std::vector<uint8_t> Bytes;
  // An empty text turns the case round: the change must then give no finding at all.
  const char* Finding;  // part of the finding it must give
};

const int kEntry2 = kOffsetFirstSourceCode + kSourceEntryStride;     // controller source entry 2
const int kMaster2 = kOffsetMasterSources + kMasterSourceEntrySize;  // master source entry 2

// Offsets count from zero but findings number entries from one: 5 * kMasterSourceEntrySize is
// reported as source 6, and restriction word 7 as source 8. Bytes read as signed are given raw, so
// the trim byte 0x9A is 154 - 256 = -102 dB.
const TChange kChanges[] = {
    {"SourceCount", 0, kOffsetSourceCount, {22, 0}, "source count 22"},
    {"CountBelowTheEntries", 0, kOffsetSourceCount, {2, 0}, "source entry 3: past the count"},
    {"SourceCodeOfNoSource", 0, kEntry2, {0x09, 0x41}, "source entry 2: code 0x4109"},
    {"SourceCodeOfAnExpansion", 4, kEntry2, {0x0B, 0x40}, "source entry 2: code 0x400B"},
    {"LowerCaseInAControllerList", 0, kEntry2 + 2, {'p'}, "source entry 2: name byte 0x70"},
    {"NameByteTheControllersCannotShow", 0, kEntry2 + 3, {'_'}, "name byte 0x5F"},
    {"BytesAfterTheNameEnd", 0, kEntry2 + 2 + 10, {'X'}, "source entry 2: bytes after"},
    {"NameWithoutItsEnd", 4, kOffsetSubZoneName, std::vector<uint8_t>(18, 'A'), "longer than 17"},
    {"Bass", 0, kOffsetBass, {49, 0}, "bass 49"},
    {"Treble", 4, kOffsetTreble, {0x18, 0x10}, "treble 4120"},
    {"Balance", 0, kOffsetBalance, {0x98, 0}, "balance 152"},
    {"EQPosition", 0, kOffsetEQPosition, {4, 0}, "EQ position 4"},
    {"EQName", 0, kOffsetEQName2, {'j'}, ""},  // lower case is fine in EQ names
    {"AllowMonitoring", 0, kOffsetAllowMonitor, {2, 0}, "allow monitoring 2"},
    {"RepeatIR", 4, kOffsetRepeatIR, {3, 0}, "repeat IR 3"},
    {"DenyPages", 0, kOffsetDenyPages, {0x11, 0}, "deny pages 17"},
    {"DenyMenu", 4, kOffsetDenyMenu, {0, 1}, "deny menu 256"},
    {"PageGain", 0, kOffsetPageGain, {0x4F}, "page level gain"},
    {"SubZoneOptions", 4, kOffsetSubZoneOptions, {0x27 | 0x80}, "options 0xA7"},
    {"Signature", -1, 1, {'K'}, "no signature"},
    {"PageOptions", -1, kOffsetPageOptions, {7}, "page options 7"},
    {"FormatWord", -1, kOffsetOptionsFormat, {0x1A}, "format word 26"},
    {"MasterCode", -1, kMaster2, {0x09, 0x48}, "source 2: code 0x4809"},
    {"MasterCodeTwice", -1, kMaster2, {0x01, 0x40}, "source 2: code 0x4001 twice"},
    {"MasterName", -1, kMaster2 + kMasterSourceNameOffset, {'_'}, "source 2: name byte 0x5F"},
    {"Active", -1, kMaster2 + kMasterSourceActiveOffset, {0x11}, "source 2: active 17"},
    {"TrimTooHigh", -1, kMaster2 + kMasterSourceTrimOffset, {7}, "source 2: trim 7 dB"},
    {"TrimTooLow", -1, kMaster2 + kMasterSourceTrimOffset, {0x9A}, "source 2: trim -102 dB"},
    {"Restriction", -1, kOffsetSourceRestrictions + 4, {0x12}, "source 2: restriction bits 18"},
    {"EmptyEntryNotEmpty",
     -1,
     kOffsetMasterSources + 5 * kMasterSourceEntrySize + 3,
     {1},
     "source 6: no code, not empty"},
    {"EntryAfterAnEmptyOne",
     -1,
     kOffsetMasterSources + 5 * kMasterSourceEntrySize,
     {0x02, 0x40},
     "source 6: after an empty entry"},
    {"RestrictionOfAnEmptyEntry", -1, kOffsetSourceRestrictions + 4 * 7, {1}, "source 8: no code"},
    {"CustomEQMarker", -1, kOffsetCustomEQBlocks + kCustomEQBlockSize, {0x17}, "marker 23"},
    {"CustomEQNoneNotEmpty", -1, kOffsetCustomEQBlocks + 3, {1}, "VOK A: none, not empty"},
    {"IRModulation", -1, kOffsetIRModulation, {0xFF, 0xFF}, "IR modulation"},
};

// Each case runs on a fixture object of its own, so a change made in one never reaches the next.
class PlausibilityChanges : public PlausibilityTables,
                            public ::testing::WithParamInterface<TChange> {};

TEST_P(PlausibilityChanges, AValueTheBuilderNeverWritesIsFound) {
  const TChange& c = GetParam();
  uint8_t* table = c.Id < 0 ? FImage.RouterOptionsTable.data() : FImage.ControllerTable(c.Id);
  std::copy(c.Bytes.begin(), c.Bytes.end(), table + c.Offset);
  const TTableFindings findings =
      c.Id < 0 ? RouterOptionsFindings(table) : ControllerTableFindings(c.Id, table);
  // An empty text must be handled apart, since find("") succeeds on any string and would pass
  // whatever was found.
  if (std::string(c.Finding).empty()) {
    EXPECT_EQ(Joined(findings), "");
  } else {
    EXPECT_NE(Joined(findings).find(c.Finding), std::string::npos) << Joined(findings);
  }
}

// The Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fields, PlausibilityChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- the reads it steers -------------------------------------------------------------------

// The simulated router, with a hook that may change each memory reply on its way.
class CheckedTableReads : public ::testing::Test {
 protected:
  CheckedTableReads() {
    FRouter.OnProtocolWrite = [this](const char* pc, int len) {
      FSim.Receive(reinterpret_cast<const uint8_t*>(pc), static_cast<size_t>(len));
    };
    FSim.SetOutput([this](const uint8_t* data, size_t len) {
      std::string bytes(reinterpret_cast<const char*>(data), len);
      // The count goes up only while FChange is set, as the && stops first, and the first reply is
      // number 1. The hook edits the local copy, so the simulator's memory stays intact for
      // Held().
      if (bytes.starts_with("RM") && FChange) FChange(++memoryRFEplies, bytes);
      FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    });
    FRouter.OnStatusMessage = [this](const std::string& s) { FStatuses.push_back(s); };
  }
  // FRouter is declared after FSim and so is destroyed before it. Taking the output callback away
  // first keeps the simulator from calling into a router that is gone.
  ~CheckedTableReads() override { FSim.SetOutput({}); }

  size_t Requests() const {
    size_t n = 0;
    for (const auto& c : FSim.CommandsSeen()) n += c.starts_with("~R") ? 1 : 0;
    return n;
  }
  std::vector<uint8_t> Held(int zone) {
    return FSim.Router().ReadMemory(kVOKTableAddress[zone], kVOKTableSize);
  }
  std::vector<uint8_t> Read(int zone) const {
    return {FImage.VOKTable[zone].begin(), FImage.VOKTable[zone].end()};
  }
  bool Reported(const std::string& part) const {
    for (const auto& s : FStatuses)
      if (s.find(part) != std::string::npos) return true;
    return false;
  }
  // Turns the first hex digit of the byte at `index` of the reply into `digit`.
  static void SetDigit(std::string& reply, int index, char digit) { reply[3 + 3 * index] = digit; }

  testing::TVirtualTiming FTiming{0.001};
  testing::TVirtualPump FPump{FTiming};
  kelsim::TSimulator FSim;
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  std::function<void(int n, std::string& reply)> FChange;
  int memoryRFEplies = 0;
  std::vector<std::string> FStatuses;
};

constexpr size_t kPiecesOfAControllerTable = (kVOKTableSize + 15) / 16;  // 30
// Reply and byte of VOK A's bass: 452 = 28 * 16 + 4.
constexpr int kBassReply = 29;
// Counted from 0 within the reply, whereas replies are counted from 1: byte 452 lies in piece 28
// from zero, which is reply 29.
constexpr int kBassByte = 4;

TEST_F(CheckedTableReads, APlausibleTableCostsOneRead) {
  ASSERT_TRUE(FRouter.Reading().ReadControllerTable(FImage, 0)) << FRouter.Channel().LastStatus();
  EXPECT_EQ(Requests(), kPiecesOfAControllerTable);
  EXPECT_EQ(Read(0), Held(0));
  EXPECT_TRUE(FRouter.Reading().TableFindings().empty());
}

TEST_F(CheckedTableReads, AGarbleThatMakesTheTableImplausibleIsReadAgain) {
  FChange = [](int n, std::string& reply) {
    // Hits the first read only: the bass comes again in reply 59 for the second read and 89 for
    // the third. 0x98 is 152, and a bass of 49 is already a finding, so the table is in doubt.
    if (n == kBassReply) SetDigit(reply, kBassByte, '9');  // bass 0x18 becomes 0x98
  };
  ASSERT_TRUE(FRouter.Reading().ReadControllerTable(FImage, 0)) << FRouter.Channel().LastStatus();
  // The second read differs from the first, the third agrees with the second.
  EXPECT_EQ(Requests(), 3 * kPiecesOfAControllerTable);
  EXPECT_EQ(Read(0), Held(0));
  EXPECT_TRUE(FRouter.Reading().TableFindings().empty());
}

TEST_F(CheckedTableReads, WhatTheRouterReallyHoldsIsKeptAndReported) {
  const uint8_t odd[] = {'_'};
  // Changes the simulator's memory itself, so each read brings the same odd byte. The second
  // agrees with the first, which ends the reading after 60 requests with the finding kept.
  FSim.Router().WriteMemory(kVOKTableAddress[1] + kOffsetFirstSourceName, odd);
  ASSERT_TRUE(FRouter.Reading().ReadControllerTable(FImage, 1)) << FRouter.Channel().LastStatus();
  EXPECT_EQ(Requests(), 2 * kPiecesOfAControllerTable);
  EXPECT_EQ(Read(1), Held(1));
  ASSERT_EQ(FRouter.Reading().TableFindings().size(), 1u);
  EXPECT_EQ(FRouter.Reading().TableFindings()[0], "VOK B Table: source entry 1: name byte 0x5F");
  EXPECT_TRUE(
      Reported("VOK B Table holds what this program never writes (source entry 1: name "
               "byte 0x5F); it read the same twice and is kept as read."));
}

TEST_F(CheckedTableReads, ReadsThatNeverAgreeFailTheTable) {
  FChange = [](int n, std::string& reply) {
    // Holds for replies 29, 59 and 89, the bass of each of the three reads. n / 30 is then 0, 1
    // and 2, which picks '9', 'A' and 'B', so no two reads are alike.
    if (n % kPiecesOfAControllerTable == kBassReply % kPiecesOfAControllerTable)
      SetDigit(reply, kBassByte, "9AB"[n / 30 % 3]);  // 0x98, then 0xA8, then 0xB8
  };
  EXPECT_FALSE(FRouter.Reading().ReadControllerTable(FImage, 0));
  EXPECT_EQ(Requests(), TRouterReading::kTableReadsInDoubt * kPiecesOfAControllerTable);
  EXPECT_EQ(FRouter.Channel().LastStatus(),
            "VOK A Table read differently each time (3 reads): replies are being damaged on the "
            "line.");
}

// Two reads that agree need not come in a row: a garble in the second of three leaves the
// first and the third alike.
TEST_F(CheckedTableReads, AGarbleInTheSecondReadLeavesTheFirstAndTheThirdAlike) {
  FChange = [](int n, std::string& reply) {
    // Reply 59 is the bass in the second read. The first read came through whole, so without
    // VerifyTableReads it would be accepted and this reply never asked for.
    if (n == static_cast<int>(kPiecesOfAControllerTable) + kBassReply)
      SetDigit(reply, kBassByte, '2');  // plausible: only another read can tell
  };
  FRouter.Reading().VerifyTableReads = true;
  ASSERT_TRUE(FRouter.Reading().ReadControllerTable(FImage, 0)) << FRouter.Channel().LastStatus();
  EXPECT_EQ(Read(0), Held(0));
  EXPECT_EQ(Requests(), 3 * kPiecesOfAControllerTable);
}

TEST_F(CheckedTableReads, APlausibleGarbleIsCaughtOnlyByReadingTwice) {
  FChange = [](int n, std::string& reply) {
    if (n == kBassReply) SetDigit(reply, kBassByte, '2');  // bass 0x18 becomes 0x28: 40
  };
  ASSERT_TRUE(FRouter.Reading().ReadControllerTable(FImage, 0));
  EXPECT_NE(Read(0), Held(0)) << "plausible: believed after one read";

  // Starts the reply count again so that number 29 falls in the first read of the second call.
  // Requests() is not reset, hence 1 + 3 reads in all, or 120 requests.
  memoryRFEplies = 0;
  FRouter.Reading().VerifyTableReads = true;
  ASSERT_TRUE(FRouter.Reading().ReadControllerTable(FImage, 0)) << FRouter.Channel().LastStatus();
  EXPECT_EQ(Read(0), Held(0));
  EXPECT_EQ(Requests(), (1 + 3) * kPiecesOfAControllerTable);
}

// The flag governs the options table as well as the controller tables. Nothing is garbled, so the
// first two reads agree and no third is made.
TEST_F(CheckedTableReads, VerifiedReadsOfAQuietLineCostTwoReads) {
  FRouter.Reading().VerifyTableReads = true;
  ASSERT_TRUE(FRouter.Reading().ReadRouterOptionsTable(FImage)) << FRouter.Channel().LastStatus();
  EXPECT_EQ(Requests(), 2 * size_t{(kRouterOptionsTableSize + 15) / 16});
  // This form of std::equal checks no length on the second range: ReadMemory must give at least as
  // many bytes as the image's table has.
  EXPECT_TRUE(
      std::equal(FImage.RouterOptionsTable.begin(), FImage.RouterOptionsTable.end(),
                 FSim.Router().ReadMemory(kRouterOptionsAddress, kRouterOptionsTableSize).begin()));
}

}  // namespace
}  // namespace kel
