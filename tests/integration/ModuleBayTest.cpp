// End to end: the real serial port object and the router interface against the simulated modules
// in the expansion bays, over a pseudo-terminal; and the summary report of a system read that way.
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/PtyLineTest.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "router/ConfigurationSummary.h"
#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"
#include "sim/SimBLX.h"
#include "sim/SimPGX.h"
#include "sim/SimPty.h"
#include "sim/SimRAX.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

class ModuleBayTest : public PtyLineTest {
 protected:
  void Connect(kelsim::TSimBayKinds bays, double timeScale) {
    kelsim::TSimOptions options;
    options.Bays = bays;
    TLine line;
    line.TimeScale = timeScale;
    line.Setup = [this](TRouterInterface& r) {
      r.OnFlashProgress = [this](int p) { FProgress.push_back(p); };
    };
    OpenLine(options, line);
  }
  kelsim::TSimRAX& RAX(int bay) { return *FSim->Sim().Bays().RAX(bay); }

  std::vector<int> FProgress;
};

using K = kelsim::TSimModuleKind;

int Percent(int done) {
  std::fesetround(FE_TONEAREST);
  return static_cast<int>(std::nearbyint(done * 100.0 / 28672.0));
}

TEST_F(ModuleBayTest, LightlyConfiguredRAXReadStopsEarly) {
  Connect({K::None, K::None, K::RAX232, K::None}, 1.0);
  ASSERT_TRUE(FRouter->Reading().ReadRAXTables(FImage, 3));
  EXPECT_EQ(FRouter->Channel().LastStatus(), "Reading RAX Script Table.");
  EXPECT_TRUE(FSim->Sim().ProtocolErrors().empty());

  // The default module: 3 devices, 11 icon tiles, no strings, 2 learned keys and a 72-byte
  // script; each table is read up to and including its first free entry.
  struct Shape {
    int EntrySize, Read, Requests;
    bool ProgressPerEntry;
    int DoneAfter;
  };
  const Shape tables[] = {{50, 4, 4, true, 2048},
                          {60, 12, 4, true, 10240},
                          {40, 1, 3, false, 18432},
                          {30, 3, 2, true, 24576}};
  std::vector<int> want;
  int done = 0, requests = 0;
  for (const auto& t : tables) {
    for (int k = 0; k < t.Read; ++k)
      if (t.ProgressPerEntry) want.push_back(Percent(done += t.EntrySize));
    want.push_back(Percent(done = t.DoneAfter));
    requests += t.Read * t.Requests;
  }
  for (int piece = 0; piece < 6; ++piece) want.push_back(Percent(done += 16));
  want.push_back(100);
  EXPECT_EQ(FProgress, want);
  EXPECT_EQ(FSim->Sim().CommandsSeen().size(), static_cast<size_t>(requests + 6));  // 79

  // Every table area holds the module's bytes (0xFF past what was read is what the module has
  // there too); the bytes between the tables were never touched.
  const auto memory = RAX(3).ReadMemory(0x8000, 0x7000);
  const std::pair<int, int> areas[] = {
      {0x0000, 2000}, {0x0800, 8160}, {0x2800, 8000}, {0x4800, 6000}, {0x6000, 4096}};
  for (const auto& [offset, size] : areas)
    for (int i = offset; i < offset + size; ++i)
      ASSERT_EQ(FImage.RAXImage[i], memory[i]) << std::hex << i;
  EXPECT_EQ(FImage.RAXImage[0x07D0], 0);
  EXPECT_EQ(FImage.RAXImage[0x5FFF], 0);
}

TEST_F(ModuleBayTest, ModuleReadsSurviveDroppedRepliesUpToTheBudget) {
  // 5 s time-outs last 200 ms, well above the reader's 50 ms of silence that ends a chunk.
  Connect({K::RAX232, K::None, K::None, K::None}, 0.04);
  const auto want = RAX(1).ReadMemory(0x8800, 40);
  std::vector<uint8_t> got(40, 0);

  FSim->Sim().Faults().DropNext(29);
  ASSERT_TRUE(FRouter->Reading().ReadModuleMemory(got.data(), 40, 1, 0x8800));
  EXPECT_EQ(got, want);
  EXPECT_EQ(FRouter->Channel().LastStatus(), "Unable to read memory. Retrying, #29");
  EXPECT_EQ(FSim->Sim().CommandsSeen().size(), 29u + 3u);

  // The 30th time-out ends the call.
  FSim->Sim().ClearLogs();
  FSim->Sim().Faults().DropNext(30);
  std::fill(got.begin(), got.end(), 0x55);
  EXPECT_FALSE(FRouter->Reading().ReadModuleMemory(got.data(), 40, 1, 0x8800));
  EXPECT_EQ(FRouter->Channel().LastStatus(),
            "Unable to read memory from expansion module in bay 1.");
  EXPECT_EQ(FSim->Sim().CommandsSeen().size(), 30u);
  EXPECT_EQ(got, std::vector<uint8_t>(40, 0x55));
  // The line is clean afterwards: the next read goes through at once.
  EXPECT_TRUE(FRouter->Reading().ReadModuleMemory(got.data(), 40, 1, 0x8800));
  EXPECT_EQ(got, want);
  EXPECT_TRUE(FSim->Sim().ProtocolErrors().empty());
}

TEST_F(ModuleBayTest, EveryBayCommandReachesItsModule) {
  Connect({K::RAX232, K::PGX11, K::BLX3, K::None}, 0.1);  // 5 s time-outs last 0.5 s
  auto& rax = RAX(1);
  rax.SetLearning(0, 50ms);

  EXPECT_EQ(FRouter->Bays().SendIRKey(1, 1), 0);
  EXPECT_EQ(FRouter->Bays().SendIRKey(0x63, 1), kelsim::kRAXUnknownKey);
  EXPECT_EQ(FRouter->Bays().SendIRCode("04", "0037", 1, "09"), 0);
  EXPECT_EQ(FRouter->Bays().StartLearnKey(30, 1), 0);
  EXPECT_EQ(FRouter->Bays().SendIRKey(30, 1), 0);
  EXPECT_EQ(FRouter->Bays().ReadLearnedKeyUpload(1),
            "0000 006D 0022 0002 0155 00AA 0015 0015 0015 0040 "
            "0015 0015 0015 0040 0015 0040 0015 0015 0015 0040 "
            "0015 05ED 0155 0055 0015 0E47");
  EXPECT_EQ(FRouter->Bays().SendSerialString("PWR ON\r\n", 1), 0);
  EXPECT_EQ(FRouter->Bays().ExecuteDelay(100, 1), 0);
  EXPECT_TRUE(FRouter->Bays().ClearLearnedKeys(1));
  EXPECT_EQ(FRouter->Bays().SendIRKey(30, 1), kelsim::kRAXUnknownKey);
  EXPECT_EQ(rax.SerialSent(), std::vector<std::string>{"PWR ON\r\n"});
  EXPECT_EQ(rax.Delays(), std::vector<int>{100});
  // Five keys asked for; the two the module did not hold were refused, not sent.
  EXPECT_EQ(rax.IRSent(),
            (std::vector<std::string>{"00000000A00001", "040037098000", "00000000A0001E"}));

  EXPECT_EQ(FRouter->Bays().ReadVoxDelay(2), 1024);
  EXPECT_TRUE(FRouter->Bays().WriteVoxDelay(768, 2));
  EXPECT_EQ(FSim->Sim().Bays().PGX(2)->VoxStep(), 3);
  EXPECT_EQ(FRouter->Bays().ReadVoxDelay(2), 768);
  EXPECT_TRUE(FRouter->Bays().WriteVoxDelay(8192, 2));
  EXPECT_EQ(FRouter->Bays().ReadVoxDelay(2), 8192);

  EXPECT_EQ(FRouter->Bays().ReadPlaybackLevel(3), 10);
  EXPECT_TRUE(FRouter->Bays().WritePlaybackLevel(12, 3));
  EXPECT_EQ(FRouter->Bays().ReadPlaybackLevel(3), 12);
  EXPECT_TRUE(FRouter->Bays().TriggerPlayback(3, 3));
  EXPECT_EQ(FSim->Sim().Bays().BLX(3)->Played(), std::vector<int>{3});

  // Nothing answers from the empty bay.
  EXPECT_EQ(FRouter->Bays().ReadVoxDelay(4), -1);
  EXPECT_FALSE(FRouter->Bays().TriggerPlayback(1, 4));
  EXPECT_EQ(FRouter->Bays().SendIRKey(1, 4), -1);

  EXPECT_EQ(FSim->Sim().ProtocolErrors(), std::vector<std::string>{});
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ModuleBayTest, SummaryOfAReadSystemMatchesTheGoldenFile) {
  Connect({K::RAX232, K::None, K::None, K::None}, 1.0);
  FRouter->Reading().ReadRouterOptionsTable(FImage);
  FRouter->Reading().ReadControllerTables(FImage);
  ASSERT_EQ(FRouter->Channel().LastStatus(), "Reading VOK D Table");  // no read failed
  const std::string path = ::testing::TempDir() + "kel_summary_" + std::to_string(::getpid());
  WriteConfigurationSummary(FImage, path, "6/11/2024 10:42:07 AM");
  const std::string got = Slurp(path);
  const std::string want = Slurp(KEL_TEST_DATA_DIR "/summary_default_system.txt");
  ::unlink(path.c_str());
  EXPECT_FALSE(want.empty()) << KEL_TEST_DATA_DIR "/summary_default_system.txt is missing";
  EXPECT_EQ(got, want) << "the report as written:\n" << got;
}

}  // namespace
}  // namespace kel
