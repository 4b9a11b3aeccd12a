// End to end over a pseudo-terminal: reading a whole system into the image, and asking the
// router what is connected, for both router kinds.
#include <gtest/gtest.h>

#include "support/PtyLineTest.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"
#include "sim/SimPty.h"

namespace kel {
namespace {

using namespace std::chrono_literals;
using V = TVOKID;

// Options not passed in stay at the simulator's defaults. Bit n of each mask stands for zone n
// counted from A, so 0b0101 connects the controllers of A and C, and 0b0100 a sub-zone on C.
kelsim::TSimOptions Kind(int kind, uint8_t controllers = kelsim::kDefaultControllerMask,
                         uint8_t subZones = kelsim::kDefaultSubZoneMask) {
  kelsim::TSimOptions o;
  o.RouterKind = kind;
  o.Controllers = controllers;
  o.SubZones = subZones;
  return o;
}

class SystemReadTest : public PtyLineTest {
 protected:
  // Opens the line with no faults configured beyond the time scale. A test that connects more than
  // once calls TearDown in between, so that the old line is closed before the next one opens.
  void Connect(const kelsim::TSimOptions& options, double timeScale = 1.0) {
    OpenLine(options, {timeScale, 0, 0, {}});
  }

  template <size_t N>
  static std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& block) {
    return {block.begin(), block.end()};
  }
  // Reads table by table into FImage, so a Connect has to come first. ExpectImageMatchesSimulator
  // then compares the same three groups of tables.
  void ReadSystem() {
    FRouter->Reading().ReadControllerTables(FImage);
    FRouter->Reading().ReadSubZoneTables(FImage);
    FRouter->Reading().ReadRouterOptionsTable(FImage);
  }
  // Compares each table with the simulator's memory at that table's own address, so bytes stored
  // under the wrong zone show up wherever the zones' contents differ.
  void ExpectImageMatchesSimulator() {
    for (int z = 0; z < 4; ++z) {
      SCOPED_TRACE(z);
      EXPECT_EQ(Bytes(FImage.VOKTable[z]), SimMemory(kVOKTableAddress[z], kVOKTableSize));
      EXPECT_EQ(Bytes(FImage.SubZoneTable[z]),
                SimMemory(kSubZoneTableAddress[z], kSubZoneTableSize));
    }
    EXPECT_EQ(Bytes(FImage.RouterOptionsTable),
              SimMemory(kRouterOptionsAddress, kRouterOptionsTableSize));
  }
};

TEST_F(SystemReadTest, WholeSystemReadFillsTheImageWithTheSimulatorsBytes) {
  Connect(Kind(2));
  ReadSystem();
  ExpectImageMatchesSimulator();
  EXPECT_TRUE(FImage.HasOptionsSignature());
  // Nine equals the number of tables read: four controller tables, four sub-zone tables and the
  // options table.
  EXPECT_EQ(FStatuses.size(), 9u) << "status texts only, no failures";
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  // That makes 120 + 124 + 106 = 350 commands. The exact total also shows that nothing was sent
  // twice.
  EXPECT_EQ(Sim().CommandsSeen().size(), 4u * 30 + 4u * 31 + 106);
}

TEST_F(SystemReadTest, ErasedTablesAreReadAndRepaired) {
  Connect(Kind(2));
  const std::vector<uint8_t> erased(kSubZoneTableSize, 0xFF);
  // Only zone C's sub-zone table is erased, and this happens before the read. Controller index 6
  // below is that sub-zone: the four zones take 0 to 3 and their sub-zones 4 to 7, so C's is 4 +
  // 2.
  Sim().Router().WriteMemory(kSubZoneTableAddress[2], erased);
  FRouter->Reading().ReadSubZoneTables(FImage);
  EXPECT_EQ(FImage.GetControllerWord(6, kOffsetBass), kToneFlat);
  EXPECT_EQ(FImage.GetControllerWord(6, kOffsetEQPosition), kEQPositionNone);
  EXPECT_EQ(FImage.GetPageGainDb(6), -6);
  EXPECT_EQ(FImage.GetControllerWord(6, kOffsetSourceCount), 0xFFFF);  // only tone is repaired
  // A neighbouring table still has to equal the simulator's bytes, so the repair stays within the
  // erased one.
  EXPECT_EQ(Bytes(FImage.SubZoneTable[1]), SimMemory(kSubZoneTableAddress[1], kSubZoneTableSize));
}

TEST_F(SystemReadTest, ConnectStatusForBothRouterKinds) {
  struct Case {
    const char* name;
    kelsim::TSimOptions options;
    TVOKS want;
  };
  // Both kinds must report the same set for the same masks. With the default masks that is all
  // four zones, and sub-zones on A, B and D but not on C.
  const Case cases[] = {
      {"v2 default", Kind(2), {V::VOKA, V::VOKB, V::VOKC, V::VOKD, V::VOKAE, V::VOKBE, V::VOKDE}},
      {"v1 default", Kind(1), {V::VOKA, V::VOKB, V::VOKC, V::VOKD, V::VOKAE, V::VOKBE, V::VOKDE}},
      {"v2 A and C, sub-zone on C", Kind(2, 0b0101, 0b0100), {V::VOKA, V::VOKC, V::VOKCE}},
      {"v1 A and C, sub-zone on C", Kind(1, 0b0101, 0b0100), {V::VOKA, V::VOKC, V::VOKCE}},
      {"v1 nothing connected", Kind(1, 0, 0), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(c.options);
    EXPECT_EQ(FRouter->Status().ReadConnectStatus(), c.want);
    EXPECT_EQ(FRouter->Channel().LastStatus(), "");
    EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
    // Closes the line before the next row connects. googletest calls TearDown once more after the
    // body, so it has to tolerate a second call in a row.
    TearDown();
  }
}

TEST_F(SystemReadTest, ControllerVersionsForBothRouterKinds) {
  struct Case {
    int kind;
    TVOKID id;
    std::string text;
    int number;  // 42: left alone
  };
  // Rows are grouped by router kind so that each kind connects once. For zone controllers the v1
  // text ends in a second number that is also returned, as in "1.98 00" giving 0. The absent
  // sub-zone on C gives an empty text and 1.
  const Case cases[] = {
      {2, V::VOKA, "2.05", 42},   {2, V::VOKB, "1.98", 42}, {2, V::VOKAE, "119", 42},
      {2, V::VOKBE, "119", 42},   {2, V::VOKCE, "", 1},     {1, V::VOKA, "2.05 01", 1},
      {1, V::VOKB, "1.98 00", 0}, {1, V::VOKBE, "119", 42}, {1, V::VOKCE, "", 1},
  };
  int kind = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(Ord(c.id)));
    if (c.kind != kind) {
      if (kind) TearDown();
      Connect(Kind(c.kind));
      kind = c.kind;
    }
    // Set afresh for each row, since a value left by the row before would hide a call that does
    // not write the number.
    int number = 42;
    std::string text;
    FRouter->Status().ReadControllerVersion(c.id, number, text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, c.number);
  }
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

TEST_F(SystemReadTest, StatusBlockDecodesToTheControllersLiveState) {
  Connect(Kind(2));
  std::array<uint8_t, kStatusBlockSize> block{};
  // The request names the sub-zone of D, yet the block describes the whole zone, so the expected
  // values come from controller 3, which is zone D counted from A = 0.
  FRouter->Status().ReadControllerStatusBlock(V::VOKDE, block);  // zone D's block
  ASSERT_TRUE(IsValidStatusBlock(block.data()));
  const TVOKState s = DecodeVOKState(block.data());
  const kelsim::TSimController d = Sim().Controllers().Controller(3);
  EXPECT_EQ(s.Source, d.Live.Source);
  EXPECT_EQ(s.Flags, d.Live.Flags);
  EXPECT_EQ(s.Bass, d.Live.Bass);
  EXPECT_EQ(s.Treble, d.Live.Treble);
  EXPECT_EQ(s.Balance, d.Live.Balance);
  EXPECT_EQ(s.EQ, d.Live.EQ);
  EXPECT_EQ(s.Volume, d.Live.Volume);
  EXPECT_EQ(s.Version, d.Version);
  EXPECT_EQ(s.SubZoneVersion, d.SubZoneNumber);

  TearDown();
  Connect(Kind(1));
  // A filler other than zero, so that the all-zero block expected below proves that the call
  // cleared it and did not just leave it alone.
  block.fill(0xEE);
  FRouter->Status().ReadControllerStatusBlock(V::VOKA, block);
  EXPECT_EQ(block, (std::array<uint8_t, kStatusBlockSize>{}));
  EXPECT_EQ(FRouter->Status().ReadRouterVersion(),
            "HQ 1.6.5");  // the line is idle: only this was sent
  // A v1 router is sent nothing for the status block; the one command seen belongs to the version
  // query.
  EXPECT_EQ(Sim().CommandsSeen(), std::vector<std::string>{"~V"});
}

TEST_F(SystemReadTest, ConfigureFPGAOverTheLine) {
  Connect(Kind(2), 0.1);  // 5 s and 30 s time-outs last 0.5 s and 3 s
  // 300 ms lies below both shortened time-outs, so the first run can succeed.
  Sim().Router().SetFpgaProgramTime(300ms);
  EXPECT_TRUE(FRouter->Status().ConfigureFPGA());
  EXPECT_EQ(FRouter->Channel().LastStatus(), "FPGA Successfully Programmed.");
  // The second run fails for want of a reply, but its start has still arrived: the count at the
  // end is 2, one for each call.
  Sim().Faults().DropNext(2);
  EXPECT_FALSE(FRouter->Status().ConfigureFPGA());
  EXPECT_EQ(FRouter->Channel().LastStatus(), "No reply after programming.");
  EXPECT_EQ(Sim().Router().FpgaStarts(), 2);
}

TEST_F(SystemReadTest, LiveControlsReachTheRouter) {
  Connect(Kind(2));
  FRouter->Status().SetSourceB(TSourceCode::LocalInput);
  FRouter->Status().SetSourceD(TSourceCode::MonitorB);
  FRouter->Status().SelectDAP(TDAPID::DAPB);
  FRouter->Status().SetMuteMode({TDAPID::DAPC});
  // DAP C is in both sets and must stay muted, so only A ends up in page mode.
  FRouter->Status().SetPageMode({TDAPID::DAPA, TDAPID::DAPC});
  ASSERT_EQ(FRouter->Status().ReadRouterVersion(), "HQ 2.0.3");  // everything before it has arrived
  auto& r = Sim().Router();
  // Source B lies five bits up in the X word, 31 * 32 = 992, while source D fills the low bits of
  // the Y word unshifted.
  EXPECT_EQ(r.XSourceWord(), 31 * 32);
  EXPECT_EQ(r.YSourceWord(), 11);
  EXPECT_EQ(r.DapMode(0), kelsim::TSimDapMode::Page);
  EXPECT_EQ(r.DapMode(1), kelsim::TSimDapMode::Normal);
  EXPECT_EQ(r.DapMode(2), kelsim::TSimDapMode::Mute);
  EXPECT_EQ(r.DapMode(3), kelsim::TSimDapMode::Normal);
  EXPECT_EQ(r.SelectedDap(), 1);
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kel
