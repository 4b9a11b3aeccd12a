#include "line/Line.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "line/LinkEnd.h"
#include "router/TrafficLog.h"
#include "router/TrafficLogFormat.h"
#include "sim/SimPty.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

// --- The port, on the simulator's pseudo-terminal ---

// The port is a fixed path (as a USB adapter's by-id name) that leads to a simulator, so the
// same name can lead to a new one.
class LineOnPortTest : public ::testing::Test {
 protected:
  void StartSimulatorBehindLink() {
    FSim = std::make_unique<kelsim::TPtySimulator>();
    std::filesystem::remove(FLink);
    std::filesystem::create_symlink(FSim->SlavePath(), FLink);
  }

  test::TTempFolder FFolder{"line-test"};
  const std::string FLink = FFolder.Path("ttyKEL");
  TRealTiming FTiming;
  TBlockingPump FPump;
  std::unique_ptr<kelsim::TPtySimulator> FSim;
  TRouterInterface FRouter{FTiming, FPump};
  TLine FLine{FRouter};  // after the router: goes first
  std::vector<std::string> FStatuses;
};

// The simulator goes away while a command waits for a reply that will never come: the wait
// fails with the port's own text long before its time-out, and the next open of the same name
// makes a new port that talks to the router behind it now.
TEST_F(LineOnPortTest, ALostLineFailsTheWaitAtOnceAndTheNextOpenStartsAfresh) {
  FRouter.OnStatusMessage = [this](const std::string& text) { FStatuses.push_back(text); };
  std::atomic<int> lostCalls{0};
  FLine.OnLineLost = [&] { ++lostCalls; };
  StartSimulatorBehindLink();
  FSim->Sim().Faults().DropNext(1);
  ASSERT_TRUE(FLine.OpenPort(FLink));
  const TkxSerial* first = FLine.Port();
  ASSERT_NE(first, nullptr);

  std::thread unplug([this] {
    while (FRouter.Channel().PendingCommand() == pcNone)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FSim.reset();
  });
  const auto start = std::chrono::steady_clock::now();
  const std::string version = FRouter.Status().ReadRouterVersion();
  const auto waited = std::chrono::steady_clock::now() - start;
  unplug.join();

  const std::string lost = FLink + ": " + TkxSerial::kConnectionLost;
  EXPECT_EQ(version, "");
  EXPECT_LT(waited, std::chrono::milliseconds(TRouterChannel::kDefaultTimeout))
      << "the loss ends the wait, not its time-out";
  EXPECT_TRUE(FRouter.LineIsLost());
  EXPECT_EQ(FRouter.LostLineText(), lost);
  EXPECT_EQ(FStatuses, std::vector<std::string>{lost});
  // The front end is told on the reader's thread just after the wait has failed.
  const auto told = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lostCalls.load() == 0 && std::chrono::steady_clock::now() < told)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(lostCalls.load(), 1);
  EXPECT_FALSE(FLine.Port()->Reading());

  StartSimulatorBehindLink();
  EXPECT_TRUE(FLine.OpenPort(FLink)) << "the dead port is not kept under its name";
  EXPECT_FALSE(FRouter.LineIsLost());
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "HQ 2.0.3");
  EXPECT_FALSE(FLine.OpenPort(FLink)) << "a live port under the same name is kept";
  EXPECT_FALSE(FLine.ReleaseIfLost());
  EXPECT_TRUE(FLine.IsOpen());
}

TEST_F(LineOnPortTest, ALostPortIsReleasedForTheNextOpen) {
  StartSimulatorBehindLink();
  ASSERT_TRUE(FLine.OpenPort(FLink));
  EXPECT_FALSE(FLine.ReleaseIfLost()) << "a live line stays";
  FSim.reset();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (FLine.Port()->Reading() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(FLine.ReleaseIfLost());
  EXPECT_FALSE(FLine.IsOpen());
  EXPECT_EQ(FLine.Port(), nullptr);
}

TEST_F(LineOnPortTest, AFailedOpenLeavesNoPort) {
  EXPECT_THROW(FLine.OpenPort(FFolder.Path("nothing-here")), ESerialError);
  EXPECT_FALSE(FLine.IsOpen());
  FLine.Write("x", 1);  // nowhere to go: dropped, not a crash
}

// A lock folder this user cannot write (here: none there) leaves the port to its flock, and the
// status says so once, not at every open.
TEST_F(LineOnPortTest, APortWithoutALockFileIsToldOnceInTheStatus) {
  const char* outer = std::getenv("KEL_LOCK_DIR");
  const std::string restore = outer ? outer : "";
  const std::string missing = FFolder.Path("no-locks");
  ::setenv("KEL_LOCK_DIR", missing.c_str(), 1);
  FRouter.OnStatusMessage = [this](const std::string& text) { FStatuses.push_back(text); };
  StartSimulatorBehindLink();
  ASSERT_TRUE(FLine.OpenPort(FLink));
  FLine.Release();
  ASSERT_TRUE(FLine.OpenPort(FLink));
  if (restore.empty())
    ::unsetenv("KEL_LOCK_DIR");
  else
    ::setenv("KEL_LOCK_DIR", restore.c_str(), 1);
  EXPECT_EQ(FStatuses, std::vector<std::string>{"No lock file for " + FLink + ": " + missing +
                                                " cannot be written (No such file or directory); "
                                                "only flock keeps other programs off the port."});
}

// The character delay is given in real milliseconds and reaches the port under the time scale,
// at every open and whenever it changes.
struct TDelayCase {
  double Scale;
  int Delay;
  int OnPort;
};

class CharDelayTest : public ::testing::TestWithParam<TDelayCase> {};

TEST_P(CharDelayTest, ThePortPausesTheScaledDelay) {
  const TDelayCase c = GetParam();
  kelsim::TPtySimulator sim;
  TScaledTiming timing(c.Scale);
  TBlockingPump pump;
  TRouterInterface router(timing, pump);
  TLine line(router);
  line.SetCharDelay(c.Delay);
  line.OpenPort(sim.SlavePath());
  EXPECT_EQ(line.CharDelay(), c.Delay);
  EXPECT_EQ(line.Port()->CharDelay, c.OnPort);
  line.SetCharDelay(0);
  EXPECT_EQ(line.Port()->CharDelay, 0);
  line.SetCharDelay(c.Delay);
  EXPECT_EQ(line.Port()->CharDelay, c.OnPort);
}

INSTANTIATE_TEST_SUITE_P(, CharDelayTest,
                         ::testing::Values(TDelayCase{1.0, 5, 5}, TDelayCase{1.0, 1, 1},
                                           TDelayCase{0.1, 5, 1}, TDelayCase{0.1, 1, 0},
                                           TDelayCase{0.02, 5, 0}, TDelayCase{2.0, 5, 10}));

// --- A peer in process ---

class LineInProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { FLine.Attach(test::InProcessEnd(FSim)); }
  void TearDown() override { FSim.SetOutput({}); }

  TScaledTiming FTiming{0.01};
  TBlockingPump FPump;
  TRouterInterface FRouter{FTiming, FPump};
  TLine FLine{FRouter};
  kelsim::TSimulator FSim;
};

TEST_F(LineInProcessTest, BoundToAFileNothingReachesTheRouter) {
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "HQ 2.0.3");
  const size_t seen = FSim.CommandsSeen().size();

  FLine.SetBoundToFile(true);
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "");
  EXPECT_EQ(FSim.CommandsSeen().size(), seen) << "not a byte was sent";

  FLine.SetBoundToFile(false);
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "HQ 2.0.3");
}

TEST_F(LineInProcessTest, TheTrafficLogRecordsUntilStopped) {
  test::TTempFolder folder("line-log");
  const std::string file = folder.Path("traffic.log");
  FLine.StartTrafficLog(file, "line test");
  EXPECT_TRUE(FLine.RecordingTraffic());
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "HQ 2.0.3");
  const std::shared_ptr<TTrafficLog> log = FLine.StopTrafficLog();
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(FLine.RecordingTraffic());
  EXPECT_EQ(FRouter.TrafficLog(), nullptr);
  EXPECT_EQ(log->WriteError(), "");
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "HQ 2.0.3");  // after the stop: not recorded

  const TTrafficLogRead read = ReadTrafficLog(test::ReadRaw(file));
  EXPECT_EQ(read.Error, "");
  int sent = 0;
  for (const auto& record : read.Records)
    if (record.Kind == TTrafficKind::Sent) ++sent;
  EXPECT_EQ(sent, 1) << "one version request while recording";
  EXPECT_EQ(FLine.StopTrafficLog(), nullptr) << "nothing runs any more";
}

TEST_F(LineInProcessTest, ALogThatCannotBeMadeLeavesNoneRunning) {
  EXPECT_THROW(FLine.StartTrafficLog("/nonexistent-folder/x/traffic.log", "line test"),
               ETrafficLogError);
  EXPECT_FALSE(FLine.RecordingTraffic());
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "HQ 2.0.3");
}

}  // namespace
}  // namespace kel
