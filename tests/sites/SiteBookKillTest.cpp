// A process killed with SIGKILL at any moment while it files backups and firmware records leaves a
// book that passes SQLite's integrity check and lists every backup it had reported complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "sites/SiteBook.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

// Forks a child that files backups into one book folder, kills it after a random delay, then opens
// the same book in the parent. The child reports finished ids through a pipe, and the parent
// checks them against what the book lists. The folder and the set of reported ids carry over from
// run to run, so each run also rechecks the backups of earlier ones.
constexpr int kBackupsPerRun = 30;
constexpr int kRuns = 12;
constexpr unsigned kSeed = 20270103;

// The child: 30 backups, each followed by a firmware record, each backup's number written to the
// pipe once AddBackup has returned. Never returns.
[[noreturn]] void FileBackups(const std::string& folder, int out, int run) {
  try {
    TSiteBook book(folder);
    const std::string name = "Home " + std::to_string(run % 3);
    // Names repeat every third run, so runs 0, 3, 6 and 9 share "Home 0"; a site left by an
    // earlier run is reused, since adding a taken name throws.
    const int64_t site = book.FindSite(name) ? book.FindSite(name)->Id : book.AddSite(name).Id;
    for (int i = 0; i < kBackupsPerRun; ++i) {
      // Both numbers stay two digits wide (run 11, backup 29 gives "10:21:39"), so the times sort
      // correctly as text.
      const std::string time =
          "2026-06-01 10:" + std::to_string(10 + run) + ":" + std::to_string(10 + i);
      // Keeping 1000 exceeds the 12 * 30 = 360 backups possible here, so pruning can't remove one
      // that was reported.
      const TBookBackup b = book.AddBackup(site, time, "HQ 2.0.3", 13, "master source table",
                                           {std::string(4000, 'c'), "mcf", "rcf"}, 1000);
      const std::string line = std::to_string(b.Id) + "\n";
      // A raw write leaves nothing in a user-space buffer for SIGKILL to lose. A kill between
      // AddBackup and this line leaves a backup listed but unreported, which the parent accepts.
      if (::write(out, line.data(), line.size()) < 0) _exit(3);
      book.RecordFirmware(site, {time, "router", "HQ210.QRF", "ABCD", "HQ 2.0.3", "HQ 2.1.0"});
    }
  } catch (...) {
    // _exit keeps the forked copy from running the test program's exit handlers; the nonzero
    // status fails the parent's check.
    _exit(2);
  }
  _exit(0);
}

TEST(SiteBookKillTest, AKilledWriterLeavesAConsistentBookWithEveryCompletedBackup) {
  test::TTempFolder dir("sitebook-kill");
  const std::string folder = dir.Path("book");
  std::printf("seed %u\n", kSeed);
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> delayUs(0, 60000);
  std::set<int64_t> completed;
  int killed = 0;
  for (int run = 0; run < kRuns; ++run) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      FileBackups(folder, pipeFds[1], run);
    }
    ::close(pipeFds[1]);
    const int delay = delayUs(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that finished before the signal shows as exited, not signaled, and isn't counted.
    killed += WIFSIGNALED(status) ? 1 : 0;
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run;
    }
    std::string reported;
    char buffer[256];
    // End of file comes because the child is dead and the parent closed its own write end; with
    // that end open, read would block.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      reported.append(buffer, n);
    ::close(pipeFds[0]);
    // Only a number ended by a newline counts: "17\n18" yields 17 alone.
    for (size_t at = 0, end; (end = reported.find('\n', at)) != std::string::npos; at = end + 1)
      completed.insert(std::stoll(reported.substr(at, end - at)));

    // Closed at the end of each run, so no open SQLite connection is carried across the next fork.
    TSiteBook book(folder);
    ASSERT_EQ(book.IntegrityCheck(), "ok") << "run " << run << ", killed after " << delay << " us";
    std::set<int64_t> listed;
    for (const auto& b : book.Backups()) {
      listed.insert(b.Id);
      for (const auto& name : b.Files)
        EXPECT_TRUE(std::filesystem::exists(book.PathOf(name))) << name;
    }
    for (int64_t id : completed)
      EXPECT_TRUE(listed.count(id)) << "backup " << id << " reported complete is missing (run "
                                    << run << ", killed after " << delay << " us)";
  }
  std::printf("%d of %d runs killed, %zu backups completed\n", killed, kRuns, completed.size());
  // Without one real kill, the checks above would prove nothing about interrupted writes.
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace kel
