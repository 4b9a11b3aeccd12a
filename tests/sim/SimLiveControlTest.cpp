// The controllers' status blocks follow the router's live controls: the sources routed to each
// zone and each DAP's mode.
#include "sim/SimLiveControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimTestUtil.h"
#include "sim/Simulator.h"

namespace kelsim {
namespace {

using test::TCollector;

class SimLiveControlTest : public ::testing::Test {
 protected:
  void SetUp() override { FSim.SetOutput(FOut.Sink()); }

  void Send(const std::string& command) { FSim.Receive(command + "\r"); }

  // Byte 1 (source) and the flags word of zone z's status block (z 0..3).
  std::pair<int, uint32_t> Block(int z) {
    FOut.Take();
    Send("~F#Z" + std::to_string(z + 1));
    const std::string reply = FOut.Take();
    EXPECT_EQ(reply.size(), 5 + 46 + 1u) << reply;
    if (reply.size() < 5 + 46) return {-1, 0};
    auto byte = [&](int i) { return std::stoi(reply.substr(5 + 2 * i, 2), nullptr, 16); };
    return {byte(1), static_cast<uint32_t>(byte(3) | byte(4) << 8 | byte(5) << 16) |
                         static_cast<uint32_t>(byte(6)) << 24};
  }

  TCollector FOut;
  TSimulator FSim;
};

TEST(SimLiveControl, RouterCodesNameTheirSources) {
  const std::pair<int, int> cases[] = {{0, 1},  {7, 8},   {8, 10}, {10, 12}, {15, 17}, {16, 0},
                                       {29, 0}, {30, 22}, {31, 9}, {-1, 0},  {32, 0}};
  for (const auto& [code, source] : cases) EXPECT_EQ(SourceOfRouterCode(code), source) << code;
}

TEST_F(SimLiveControlTest, SourceWordsRouteTheZonesSources) {
  const auto before = Block(3);
  // A: Input2B (code 3), B: LocalInput (31), C: Exp1 (8); D: Input4B (7).
  Send("~X" + std::string("23e3"));  // 3 + 32 * 31 + 1024 * 8 = 0x23e3
  Send("~Y0007");
  EXPECT_EQ(Block(0).first, 4);
  EXPECT_EQ(Block(1).first, 9);
  EXPECT_EQ(Block(2).first, 10);
  EXPECT_EQ(Block(3).first, 8);
  EXPECT_NE(before.first, 8);
  // A code no source has routes nothing: the zone shows its controller's own source again.
  Send("~X0010");  // A: 16
  EXPECT_EQ(Block(0).first, FSim.Controllers().Controller(0).Live.Source);
  EXPECT_TRUE(FSim.ProtocolErrors().empty());
}

TEST_F(SimLiveControlTest, DapModesMuteAndPageTheirZones) {
  constexpr uint32_t kMute = 16;
  constexpr uint32_t kKeypad = 0xFF000000u;
  constexpr uint32_t kReceivingPage = 64u << 24;
  const uint32_t zoneA = Block(0).second;  // volume control on its keypad, not muted
  ASSERT_EQ(zoneA & kMute, 0u);
  ASSERT_NE(Block(2).second & kMute, 0u);  // zone C is muted on its own

  Send("~1");
  Send("~M");
  EXPECT_NE(Block(0).second & kMute, 0u);
  Send("~P");
  EXPECT_EQ(Block(0).second & kKeypad, kReceivingPage);
  Send("~N");
  const uint32_t normal = Block(0).second;
  EXPECT_EQ(normal & kMute, 0u);
  EXPECT_EQ(normal & kKeypad, zoneA & kKeypad) << "the page has ended";
  // Normal ends the zone's own mute too; a DAP nobody set keeps its zone as it was.
  Send("~3");
  Send("~N");
  EXPECT_EQ(Block(2).second & kMute, 0u);
  EXPECT_EQ(Block(3).second, FSim.Controllers().Controller(3).Live.Flags);
  EXPECT_TRUE(FSim.ProtocolErrors().empty());
}

}  // namespace
}  // namespace kelsim
