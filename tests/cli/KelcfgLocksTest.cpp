// Two programs on one line, as root: the port's lock file and flock keep the second one off, and
// the refusal names the first.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/CliTestUtil.h"
#include "serial/PortLock.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

using clitest::Has;
using clitest::RunKelcfg;
using clitest::TKelsim;
using clitest::TRun;

constexpr const char* kPtyScale = "0.1";

std::string LockContent(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

// Every kelcfg started here takes its locks in a folder of this test's own.
class KelcfgLocks : public ::testing::Test {
 protected:
  KelcfgLocks() { ::setenv("KEL_LOCK_DIR", FLocks.Root().c_str(), 1); }
  ~KelcfgLocks() override {
    if (FOuter.empty())
      ::unsetenv("KEL_LOCK_DIR");
    else
      ::setenv("KEL_LOCK_DIR", FOuter.c_str(), 1);
  }

  std::string LockFile(const std::string& device) const {
    return FLocks.Path("LCK.." + LockName(device));
  }

  std::string FOuter = std::getenv("KEL_LOCK_DIR") ? std::getenv("KEL_LOCK_DIR") : "";
  test::TTempFolder FLocks{"kel-cli-locks"};
  test::TTempFolder FWork{"kel-cli-locks-work"};
};

TEST_F(KelcfgLocks, ASecondKelcfgIsRefusedWithTheHolderNamedAndTheFirstRunsOn) {
  const std::string link = FWork.Path("ttyKEL");
  TKelsim kelsim({"--pace", "--link", link});
  ASSERT_FALSE(kelsim.Path().empty());
  clitest::TChild first(KELCFG_PATH, {"--port", kelsim.Path(), "--time-scale", kPtyScale, "read",
                                      "-o", FWork.Path("house.SCF")});
  ASSERT_TRUE(first.Started());
  first.ReadUntil([&] { return Has(first.Err, "Reading VOK A"); }, std::chrono::seconds(30));
  ASSERT_TRUE(Has(first.Err, "Reading VOK A")) << first.Err;
  EXPECT_EQ(test::ReadRaw(LockFile(kelsim.Path())), LockContent(first.Pid()));

  // By the device and by kelsim's link to it: one device, one lock.
  for (const std::string& port : {kelsim.Path(), link}) {
    SCOPED_TRACE(port);
    const TRun second = RunKelcfg({"--port", port, "--time-scale", kPtyScale, "info"});
    EXPECT_EQ(second.Status, 1) << clitest::Describe(second);
    EXPECT_TRUE(Has(second.Err, "kelcfg: Could not open serial port " + port + ". The device " +
                                    port + " is in use by process " + std::to_string(first.Pid()) +
                                    " (kelcfg).\n"))
        << second.Err;
    EXPECT_EQ(second.Out, "");
  }

  EXPECT_EQ(first.Wait(std::chrono::seconds(120)), 0) << first.Err;
  const std::string simLog = kelsim.Log();  // nothing of the second run reached the router
  EXPECT_FALSE(Has(simLog, "protocol error")) << simLog;
  EXPECT_FALSE(Has(first.Err, "in use")) << first.Err;
  // The first run gave its lock back; the port is free again.
  EXPECT_EQ(test::ReadRaw(LockFile(kelsim.Path())), "");
  const TRun again = RunKelcfg({"--port", link, "--time-scale", kPtyScale, "info"});
  EXPECT_EQ(again.Status, 0) << clitest::Describe(again);
}

TEST_F(KelcfgLocks, AStaleLockIsTakenOverAndALiveOneHonoured) {
  TKelsim kelsim({});
  ASSERT_FALSE(kelsim.Path().empty());
  const std::string lock = LockFile(kelsim.Path());

  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  test::WriteRaw(lock, LockContent(dead));
  const TRun taken = RunKelcfg({"--port", kelsim.Path(), "--time-scale", kPtyScale, "info"});
  EXPECT_EQ(taken.Status, 0) << clitest::Describe(taken);
  EXPECT_EQ(test::ReadRaw(lock), "");  // taken, then given back

  // A live program of another kind (this test, as minicom would be) keeps the port.
  test::WriteRaw(lock, LockContent(::getpid()));
  const TRun refused = RunKelcfg({"--port", kelsim.Path(), "--time-scale", kPtyScale, "info"});
  EXPECT_EQ(refused.Status, 1) << clitest::Describe(refused);
  EXPECT_TRUE(Has(refused.Err, " is in use by " + ProcessText(::getpid()) + ".\n")) << refused.Err;
  EXPECT_EQ(test::ReadRaw(lock), LockContent(::getpid()));
}

}  // namespace
}  // namespace kel
