// Replacing a file whole or not at all: what the new file holds and which mode it gets, that a
// failure at any step leaves the old file and no temporary file, and that a reader never sees a
// half-written file.
#include "base/ReplaceFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class ReplaceFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return FTemp.Path(name); }
  static void WriteRaw(const std::string& path, const std::string& bytes) {
    test::WriteRaw(path, bytes);
  }
  static std::string ReadRaw(const std::string& path) { return test::ReadRaw(path); }
  // Every name in the folder tree, with the bytes of the regular files.
  Strings Snapshot() const {
    Strings entries;
    for (const auto& e : fs::recursive_directory_iterator(FDir)) {
      std::string entry = fs::relative(e.path(), FDir).string();
      if (e.is_regular_file()) entry += "=" + ReadRaw(e.path().string());
      entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }
  static unsigned Mode(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  test::TTempFolder FTemp{"kelreplace"};
  const fs::path& FDir = FTemp.Root();
};

TEST_F(ReplaceFileTest, TheNewFileHoldsExactlyTheNewBytes) {
  const std::string binary("\0\x01\xff\r\n\0tail", 10);
  const struct {
    const char* name;
    std::optional<std::string> old;
    std::string bytes;
  } cases[] = {
      {"a new file", std::nullopt, "[A]\r\nK=1\r\n"},
      {"a longer old file", std::string(10000, 'x'), "short"},
      {"a shorter old file", "old", std::string(300000, 'n')},
      {"nothing to write", "old contents", ""},
      {"zero bytes inside", "old", binary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = Path("target.dat");
    fs::remove(target);
    if (c.old) WriteRaw(target, *c.old);
    ASSERT_EQ(ReplaceFileContents(target, c.bytes), 0);
    EXPECT_EQ(ReadRaw(target), c.bytes);
    EXPECT_EQ(Snapshot(), Strings{"target.dat=" + c.bytes});  // no temporary file left
  }
}

TEST_F(ReplaceFileTest, KeepsTheOldFilesPermissionBits) {
  for (const unsigned mode : {0640u, 0600u, 0755u, 0444u}) {
    SCOPED_TRACE(mode);
    const std::string target = Path("site.scf");
    fs::remove(target);
    WriteRaw(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_EQ(ReplaceFileContents(target, "new"), 0);
    EXPECT_EQ(Mode(target), mode);
    EXPECT_EQ(ReadRaw(target), "new");
  }
}

TEST_F(ReplaceFileTest, ANewFileIsCreatedLikeAnyOther) {
  for (const mode_t mask : {022u, 077u}) {
    SCOPED_TRACE(mask);
    const std::string target = Path("fresh.txt");
    fs::remove(target);
    const mode_t saved = ::umask(mask);
    const int error = ReplaceFileContents(target, "x");
    ::umask(saved);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(Mode(target), 0666u & ~mask);
  }
}

// The old file is swapped out, never written into: another name for it keeps the old bytes.
TEST_F(ReplaceFileTest, TheOldFileIsReplacedNotOverwritten) {
  const std::string target = Path("report.txt");
  WriteRaw(target, "THE OLD REPORT");
  ASSERT_EQ(::link(target.c_str(), Path("kept.txt").c_str()), 0);
  ASSERT_EQ(ReplaceFileContents(target, "THE NEW REPORT"), 0);
  EXPECT_EQ(Snapshot(), (Strings{"kept.txt=THE OLD REPORT", "report.txt=THE NEW REPORT"}));
}

TEST_F(ReplaceFileTest, FailuresLeaveEverythingAsItWas) {
  const std::string longName(256, 'n');
  const struct {
    const char* what;
    std::function<void(const fs::path& dir)> prepare;
    std::string name;  // under the test folder, unless empty
    int error;
    TReplaceStep step;
  } cases[] = {
      {"an empty name", nullptr, "", ENOENT, TReplaceStep::Create},
      {"a name ending in a slash", [](const fs::path& dir) { fs::create_directory(dir / "sub"); },
       "sub/", EISDIR, TReplaceStep::Create},
      {"a missing folder", nullptr, "no/such/folder.scf", ENOENT, TReplaceStep::Create},
      {"a file where a folder should be",
       [](const fs::path& dir) { WriteRaw((dir / "plain").string(), "p"); }, "plain/x.scf", ENOTDIR,
       TReplaceStep::Create},
      {"a folder in the way",
       [](const fs::path& dir) {
         fs::create_directory(dir / "taken");
         WriteRaw((dir / "taken" / "inside").string(), "x");
       },
       "taken", EISDIR, TReplaceStep::Rename},
      {"a name too long for the folder", nullptr, longName, ENAMETOOLONG, TReplaceStep::Rename},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(FDir);
    fs::create_directory(FDir);
    WriteRaw(Path("other.scf"), "other");
    if (c.prepare) c.prepare(FDir);
    const Strings before = Snapshot();
    TReplaceStep step = TReplaceStep::Write;  // not expected by any case
    EXPECT_EQ(ReplaceFileContents(c.name.empty() ? "" : Path(c.name), "new bytes", &step), c.error)
        << std::strerror(c.error);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(Snapshot(), before);
  }
}

// The file system refuses the write half-way, as on a full disk: the old file stays whole and
// the partial temporary file is removed.
TEST_F(ReplaceFileTest, AWriteThatStopsHalfWayLeavesTheOldFile) {
  const std::string target = Path("site.scf");
  WriteRaw(target, "[SOURCE0]\r\nNAME=CD\r\n");
  const Strings before = Snapshot();

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  TReplaceStep step = TReplaceStep::Create;
  const int error = ReplaceFileContents(target, std::string(8192, 'n'), &step);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(error, EFBIG) << std::strerror(error);
  EXPECT_EQ(step, TReplaceStep::Write);
  EXPECT_EQ(Snapshot(), before);
}

// The temporary name is longer than the target's; it must still fit the file system's limit.
TEST_F(ReplaceFileTest, ANameAtTheLengthLimitCanBeReplaced) {
  const std::string name(255, 'L');
  WriteRaw(Path(name), "old");
  ASSERT_EQ(ReplaceFileContents(Path(name), "new"), 0);
  EXPECT_EQ(Snapshot(), Strings{name + "=new"});
}

// Without a folder in the name the file lands in the current folder, and so does the temporary.
TEST_F(ReplaceFileTest, ANameWithoutAFolderIsInTheCurrentFolder) {
  const fs::path saved = fs::current_path();
  fs::current_path(FDir);
  WriteRaw("here.txt", "old");
  const int error = ReplaceFileContents("here.txt", "new");
  fs::current_path(saved);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Snapshot(), Strings{"here.txt=new"});
}

// Two savers race over one file while a reader keeps opening it: every save succeeds and every
// read finds one version whole.
TEST_F(ReplaceFileTest, ConcurrentReplacementsAreNeverSeenHalfDone) {
  const std::string target = Path("shared.dat");
  const std::string versions[] = {std::string(200000, 'a'), std::string(150000, 'b')};
  WriteRaw(target, versions[0]);
  std::atomic<int> running{2};
  std::atomic<int> failures{0};
  auto saver = [&](const std::string& bytes) {
    for (int i = 0; i < 25; ++i)
      if (ReplaceFileContents(target, bytes) != 0) ++failures;
    --running;
  };
  std::thread first(saver, std::cref(versions[0]));
  std::thread second(saver, std::cref(versions[1]));
  int torn = 0;
  do {
    const std::string seen = ReadRaw(target);
    if (seen != versions[0] && seen != versions[1]) ++torn;
  } while (running > 0);
  first.join();
  second.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0);
  const Strings after = Snapshot();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(after[0] == "shared.dat=" + versions[0] || after[0] == "shared.dat=" + versions[1]);
}

}  // namespace
}  // namespace kel
