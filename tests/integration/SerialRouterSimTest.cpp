// End to end: the real serial port object and the router interface against the simulator on a
// pseudo-terminal, with the reader thread delivering replies as it would from a router.
#include <gtest/gtest.h>

#include "support/PtyLineTest.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"
#include "sim/SimPty.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

class LineTest : public PtyLineTest {
 protected:
  void Connect(const kelsim::TSimOptions& options, double timeScale, int charDelay,
               const std::function<void(TRouterInterface&)>& setup = {}) {
    OpenLine(options, {timeScale, charDelay, 0, setup});
  }
  std::vector<uint8_t> ReadVOKA() {
    std::vector<uint8_t> table(kVOKTableSize, 0);
    FRouter->Reading().ReadRouterMemory(table.data(), kVOKTableSize, kVOKTableAddress[0]);
    return table;
  }
};

TEST_F(LineTest, ReadsTheVersionsAndAWholeControllerTable) {
  Connect({}, 1.0, 5);
  EXPECT_EQ(FRouter->Status().ReadRouterVersion(), "HQ 2.0.3");
  EXPECT_EQ(FRouter->Status().ReadCommVersion(), "2.0.1");
  FRouter->Reading().ReadRouterMemory(FImage.VOKTable[0].data(), kVOKTableSize,
                                      kVOKTableAddress[0]);
  EXPECT_EQ(FRouter->Channel().LastStatus(), "");
  const auto want = SimMemory(kVOKTableAddress[0], kVOKTableSize);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), FImage.VOKTable[0].begin()));
  EXPECT_EQ(FSim->Sim().ProtocolErrors(), std::vector<std::string>{});
}

TEST_F(LineTest, ReadsAtRealLineSpeed) {
  kelsim::TSimOptions options;
  options.Pace9600 = true;
  options.CrLf = true;
  Connect(options, 1.0, 1);
  EXPECT_EQ(ReadVOKA(), SimMemory(kVOKTableAddress[0], kVOKTableSize));
  EXPECT_EQ(FRouter->Channel().LastStatus(), "");
}

TEST_F(LineTest, FaultsOnTheLineNeverCorruptTheNextResult) {
  Connect({}, 0.1, 0);  // 5 s time-outs last 0.5 s
  const auto want = SimMemory(kVOKTableAddress[0], kVOKTableSize);
  auto& faults = FSim->Sim().Faults();

  faults.GarbageBeforeNext({40, true, true});  // noise, an over-long line, then the reply
  EXPECT_EQ(ReadVOKA(), want);

  faults.GarbageBeforeNext({300, false, false});  // noise without a line end glued to the reply
  ReadVOKA();
  EXPECT_EQ(FRouter->Channel().LastStatus(), "Unable to read memory from main processor.");
  EXPECT_EQ(ReadVOKA(), want);

  // A garbled reply is asked again, and the table still reads whole.
  FRouter->Channel().ReportStatus("");
  faults.GarbleNext(kelsim::TSimGarble::LowerCase);
  EXPECT_EQ(ReadVOKA(), want);
  EXPECT_EQ(FRouter->Channel().LastStatus(), "Malformed reply from main processor. Retrying, #1");
  FRouter->Channel().ReportStatus("");
  EXPECT_EQ(ReadVOKA(), want);
  EXPECT_EQ(FRouter->Channel().LastStatus(), "");

  faults.DropNext(1);
  ReadVOKA();
  EXPECT_EQ(FRouter->Channel().LastStatus(), "Unable to read memory from main processor.");
  FRouter->Channel().ReportStatus("");
  EXPECT_EQ(ReadVOKA(), want);

  // A reply that arrives after its time-out must not be taken for the next command's.
  faults.DelayNext(800ms);
  EXPECT_EQ(FRouter->Status().ReadRouterVersion(), "");
  EXPECT_EQ(FRouter->Status().ReadCommVersion(), "2.0.1");
  EXPECT_EQ(ReadVOKA(), want);
  EXPECT_EQ(FRouter->Channel().LastStatus(), "");
}

TEST_F(LineTest, PushToTalkArrivesOnTheReaderThread) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<TVOKS> seen;
  Connect({}, 1.0, 0, [&](TRouterInterface& router) {
    router.OnPTTChange = [&](TVOKS z) {
      std::lock_guard lock(m);
      seen.push_back(z);
      cv.notify_all();
    };
  });
  FSim->Sim().PushPTT(0x5);
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0], (TVOKS{TVOKID::VOKA, TVOKID::VOKC}));
}

// The simulator goes away while a reply is awaited (its pseudo-terminal closes, as when kelsim
// is killed): the read fails at once and says why, and the next command is refused the same way.
TEST_F(LineTest, ALostLineEndsTheWaitingReadAtOnceAndSaysSo) {
  Connect({}, 1.0, 0);
  FSim->Sim().Faults().DropNext(1000);
  const std::string lost = FSim->SlavePath() + ": connection lost";
  std::thread killer([this] {
    std::this_thread::sleep_for(200ms);
    FSim.reset();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FRouter->Status().ReadRouterVersion(), "");
  const auto took = std::chrono::steady_clock::now() - start;
  killer.join();
  EXPECT_LT(took, std::chrono::milliseconds(TRouterChannel::kDefaultTimeout))
      << "the wait ran into its time-out";
  EXPECT_EQ(FStatuses, std::vector<std::string>{lost});
  try {
    FRouter->Status().ReadRouterVersion();
    ADD_FAILURE() << "a command went out on the lost line";
  } catch (const ESerialError& e) {
    EXPECT_EQ(e.what(), lost);
  }
}

}  // namespace
}  // namespace kel
