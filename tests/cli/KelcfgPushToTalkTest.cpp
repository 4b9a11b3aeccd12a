// Someone pages while kelcfg writes: the router sends a push-to-talk line every second (down,
// then up), wherever the transfer is. A write with its read-back and every firmware load must
// still succeed and leave exactly what was sent. The lines come at the real one-second interval;
// each operation runs long enough for several of them to arrive during it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CliTestUtil.h"
#include "config/IniFile.h"
#include "support/SyntheticFirmware.h"

namespace kel::clitest {
namespace {

using Bytes = std::vector<uint8_t>;

// Sends "P" + mask, then "P0", alternately, every second of real time, for its lifetime.
class TPager {
 public:
  explicit TPager(kelsim::TSimulator& sim, int mask) : FSim(sim), FMask(mask) {
    FThread = std::thread([this] { Run(); });
  }
  ~TPager() {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  int Sent() const { return FSent.load(); }

 private:
  void Run() {
    std::unique_lock lock(FLock);
    auto next = std::chrono::steady_clock::now() + kInterval;
    for (bool down = true; !FWake.wait_until(lock, next, [this] { return FStop; }); down = !down) {
      FSim.PushPTT(down ? FMask : 0);
      ++FSent;
      next += kInterval;
    }
  }

  static constexpr std::chrono::seconds kInterval{1};
  kelsim::TSimulator& FSim;
  const int FMask;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStop = false;
  std::atomic<int> FSent{0};
  std::thread FThread;
};

std::vector<std::string> OnPort(const std::string& device, const char* scale,
                                std::vector<std::string> rest) {
  std::vector<std::string> args = {"--port", device, "--time-scale", scale};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

Bytes PaddedTo(Bytes bytes, size_t size) {
  bytes.resize(size, 0x88);
  return bytes;
}

class KelcfgWhilePaging : public ::testing::Test {
 protected:
  TScratchDir FDir;
};

TEST_F(KelcfgWhilePaging, WriteWithReadBackAndFirmwareLoadsSucceed) {
  // A file to write: the house as read, with a source renamed.
  const std::string file = FDir.Path() + "/house.SCF";
  {
    const TRun read = RunKelcfg({"--sim", "--time-scale", "0.01", "read", "-o", file});
    ASSERT_EQ(read.Status, 0) << Describe(read);
    TIniFile ini(file);
    ini.WriteString("SOURCE0", "NAME", "PAGED");
    ini.Save();
  }
  const Bytes rax = SyntheticImage(10 * 512 - 100, 2);  // 10 sectors, 100 ms apart
  const Bytes vok = SyntheticImage(40448, 6);
  const std::string raxFile = FDir.Write("a.RAX", ModuleFile(kModuleTypeRAX, rax));
  const std::string vokFile = FDir.Write("a.VOK", vok);

  kelsim::TSimOptions olderRouter;
  olderRouter.RouterKind = 1;
  const struct {
    const char* Name;
    kelsim::TSimOptions Options;
    const char* Scale;
    std::vector<std::string> Args;
    const char* Out;
    std::function<void(TTestLine&)> Check;
  } cases[] = {
      {"write with read-back",
       {},
       "0.5",  // the smallest scale that keeps a character delay
       {"write", file},
       "sent: 9 tables\nverified: 9 tables\n",
       [](TTestLine& line) { EXPECT_EQ(line.Seen("~L"), 9u); }},
      {"RAX-232 firmware",
       {},
       "1",
       {"firmware", "rax", "A", raxFile},
       "loaded: ",
       [&](TTestLine& line) {
         EXPECT_EQ(line.Sim().FlashLoader().ModuleFirmware(1), PaddedTo(rax, 10 * 512));
       }},
      {"controller firmware in blocks",
       {},
       "0.05",
       {"firmware", "controller", "A", vokFile},
       "loaded: ",
       [&](TTestLine& line) { EXPECT_EQ(line.Sim().Controllers().Update(0).Firmware, vok); }},
      {"controller firmware by sectors",
       olderRouter,
       "0.01",
       {"firmware", "controller", "A-Sub", vokFile},
       "loaded: ",
       [&](TTestLine& line) { EXPECT_EQ(line.Sim().Controllers().Update(4).Firmware, vok); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestLine line(c.Options);
    TRun run;
    int pages = 0;
    {
      TPager pager(line.Sim(), 5);
      run = RunKelcfg(OnPort(line.Path(), c.Scale, c.Args));
      pages = pager.Sent();
    }
    EXPECT_EQ(run.Status, 0) << Describe(run);
    EXPECT_TRUE(Has(run.Out, c.Out)) << Describe(run);
    EXPECT_GE(pages, 2) << "the operation ended before the pages it is meant to go through";
    c.Check(line);
    EXPECT_TRUE(line.Sim().ProtocolErrors().empty());
  }
}

}  // namespace
}  // namespace kel::clitest
