// The kelsim program run as a separate process, as an installer or a script would run it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// Runs the kelsim binary as a child process and checks it from outside: its printed output, its
// terminal line, the link it makes and its exit status. TKelsimProcess spawns the child with both
// outputs on pipes. The tests that talk to it take the first output line as the device path, open
// the line with OpenRawLine, write commands ending in CR, and compare the replies and log lines
// that ReadUntil gathers. The tests that expect a refusal read just the error text and then let
// Stop(0) wait for the exit.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Reads from fd until `until` is in the text or the time is up.
std::string ReadUntil(int fd, const std::string& until, std::chrono::milliseconds timeout = 5s) {
  std::string got;
  const auto end = Clock::now() + timeout;
  // Searches all the text so far on each round, so a mark split between two reads is still found.
  // On timeout, end of file or error the partial text is returned, and the caller's comparison has
  // to catch it.
  while (got.find(until) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // The time left is measured against a fixed end, so a slow trickle of bytes cannot stretch the
    // wait. The cast cuts fractions: 0.9 ms left counts as 0.
    if (left <= 0ms) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    // A read may take bytes past the mark. They are returned too, and a later call on the same fd
    // no longer sees them.
    char buf[256];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// Opens the simulator's end of the line raw, as a port would be; -1 when it cannot be opened.
int OpenRawLine(const std::string& path) {
  // O_NOCTTY keeps the line from becoming the test process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return fd;
  // Without raw mode the terminal layer could turn CR into newline, echo, or hold input back until
  // a line ends, and the replies compared here end in CR.
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

// Owns the child and the read ends of its two pipes. FPid above 0 means a child that is still to
// be reaped, so a test that leaves early through an ASSERT leaves no process behind.
class TKelsimProcess {
 public:
  explicit TKelsimProcess(std::vector<std::string> args) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // The insert comes before the pointers are taken, since it may move the strings that argv
    // points into. args outlives the spawn call, and the null pointer ends the list.
    args.insert(args.begin(), KELSIM_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave the pid unset, so -1 is stored for
    // Started() to see.
    if (posix_spawn(&FPid, KELSIM_PATH, &actions, nullptr, argv.data(), environ) != 0) FPid = -1;
    // The parent then closes its copies of the write ends; while it held them, the pipes would
    // never reach end of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    FOut = out[0];
    FErr = err[0];
  }
  ~TKelsimProcess() {
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
    ::close(FOut);
    ::close(FErr);
  }

  bool Started() const { return FPid > 0; }
  pid_t Pid() const { return FPid; }
  int Out() const { return FOut; }
  int Err() const { return FErr; }

  // The exit status after `sig` (0: none sent), or -1 when it did not end normally.
  int Stop(int sig) {
    // The wait below has no time limit, so Stop(0) is for a child that is about to exit by itself.
    if (sig != 0) ::kill(FPid, sig);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    // Once reaped, the pid may be given to another process; -1 keeps the destructor from killing
    // that one.
    FPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t FPid = -1;
  int FOut = -1, FErr = -1;
};

std::string TempLinkPath() {
  // An unset or empty TMPDIR falls back to /tmp. The pid keeps test processes running side by side
  // apart: pid 4242 gives /tmp/kelsim-test-4242.
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/kelsim-test-" + std::to_string(::getpid());
}

TEST(KelsimProgramTest, ServesTheSlaveLinksItAndStopsCleanlyOnSigterm) {
  const std::string link = TempLinkPath();
  ::unlink(link.c_str());
  TKelsimProcess kelsim({"--router-kind", "1", "--link", link});
  ASSERT_TRUE(kelsim.Started());

  // Reading the path also waits for start-up: the link is looked up right after, so it must exist
  // before the path is printed.
  const std::string first = ReadUntil(kelsim.Out(), "\n");
  ASSERT_FALSE(first.empty()) << "kelsim printed no device path";
  const std::string path = first.substr(0, first.find('\n'));
  // readlink writes no ending NUL; the zeroed buffer and the byte held back supply it.
  char target[256] = {};
  ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(path, target);

  const int fd = OpenRawLine(link);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "~V\r~R12\r", 8), 8);
  EXPECT_EQ(ReadUntil(fd, "\r"), "HQ 1.6.5\r");
  ::close(fd);
  // Reading stops once the command's text is seen, so "protocol error" has to come before it or in
  // the same read.
  EXPECT_NE(ReadUntil(kelsim.Err(), "~R12").find("protocol error"), std::string::npos)
      << "a malformed command is reported";

  // A child killed by the signal itself would give -1, so 0 shows that kelsim handled SIGTERM and
  // exited.
  EXPECT_EQ(kelsim.Stop(SIGTERM), 0);
  struct stat st {};
  // lstat looks at the link itself; stat would also fail on a link left dangling, and hide it.
  EXPECT_NE(::lstat(link.c_str(), &st), 0) << "the link is removed at exit";
}

// SIGHUP power-cycles the simulated system: router firmware loaded over the line runs only then.
TEST(KelsimProgramTest, SighupPowerCyclesTheSystem) {
  TKelsimProcess kelsim({"--loaded-router-version", "HQ 2.1.0"});
  ASSERT_TRUE(kelsim.Started());
  const std::string first = ReadUntil(kelsim.Out(), "\n");
  ASSERT_FALSE(first.empty()) << "kelsim printed no device path";
  const int fd = OpenRawLine(first.substr(0, first.find('\n')));
  ASSERT_GE(fd, 0);
  // The version query follows the 512 data bytes in the same write, and its reply must still be
  // the old version.
  const std::string load = "~LM\rF" + std::string(512, 'x') + "D~V\r";
  ASSERT_EQ(::write(fd, load.data(), load.size()), static_cast<ssize_t>(load.size()));
  EXPECT_NE(ReadUntil(fd, "HQ 2.0.3\r").find("FLASH DONE\rHQ 2.0.3\r"), std::string::npos);
  ::kill(kelsim.Pid(), SIGHUP);
  // Waits for the log line before asking again, or "~V" could be answered before the signal is
  // handled.
  EXPECT_NE(ReadUntil(kelsim.Err(), "power cycled").find("power cycled"), std::string::npos);
  ASSERT_EQ(::write(fd, "~V\r", 3), 3);
  EXPECT_EQ(ReadUntil(fd, "\r"), "HQ 2.1.0\r");
  ::close(fd);
  EXPECT_EQ(kelsim.Stop(SIGTERM), 0);
}

// A person testing against kelsim sees on its standard error what the modules put out.
TEST(KelsimProgramTest, PrintsWhatTheModulesPutOut) {
  TKelsimProcess kelsim({"--bay", "A=rax,C=blx"});
  ASSERT_TRUE(kelsim.Started());
  const std::string first = ReadUntil(kelsim.Out(), "\n");
  ASSERT_FALSE(first.empty()) << "kelsim printed no device path";
  const int fd = OpenRawLine(first.substr(0, first.find('\n')));
  ASSERT_GE(fd, 0);
  const std::string commands = "~EAISK040037098000\r~EACSCPWR ON\r~ECP2\r";
  ASSERT_EQ(::write(fd, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
  // Waits for the last command's line, so the lines of the two before it should already be in the
  // text.
  const std::string err = ReadUntil(kelsim.Err(), "sound 2 triggered\n");
  ::close(fd);
  EXPECT_NE(err.find("kelsim: bay A: IR type 04 device 0037 key 09\n"), std::string::npos) << err;
  EXPECT_NE(err.find("kelsim: bay A: serial PWR ON\\r\n"), std::string::npos) << err;
  EXPECT_NE(err.find("kelsim: bay C: sound 2 triggered\n"), std::string::npos) << err;
  EXPECT_EQ(kelsim.Stop(SIGTERM), 0);
}

// Faults placed with --fault hit the replies they name, and each one is logged.
TEST(KelsimProgramTest, PlacesFaultsAndLogsThem) {
  TKelsimProcess kelsim(
      {"--fault", "drop@1", "--fault", "cut@~FV#2", "--fault", "hangup@5", "--seed", "11"});
  ASSERT_TRUE(kelsim.Started());
  const std::string first = ReadUntil(kelsim.Out(), "\n");
  ASSERT_FALSE(first.empty()) << "kelsim printed no device path";
  const int fd = OpenRawLine(first.substr(0, first.find('\n')));
  ASSERT_GE(fd, 0);
  // Replies 1..4: ~V (dropped), ~FV, ~V, ~FV (cut); reply 5 hangs up.
  const std::string commands = "~V\r~FV\r~V\r~FV\r~V\r~V\r";
  ASSERT_EQ(::write(fd, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
  // "never" is not expected, so this reads until the line hangs up or 1.5 s pass, which also shows
  // that nothing follows the cut reply.
  EXPECT_EQ(ReadUntil(fd, "never", 1500ms), ">V 2.0.1\rHQ 2.0.3\r>V 2\r");
  const std::string err = ReadUntil(kelsim.Err(), "nothing more is heard");
  ::close(fd);
  EXPECT_NE(err.find("kelsim: fault: reply 1 (to \"~V\"): drop@1: dropped \"HQ 2.0.3\""),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("kelsim: fault: reply 4 (to \"~FV\"): cut@~FV#2"), std::string::npos) << err;
  EXPECT_NE(err.find("kelsim: fault: reply 5 (to \"~V\"): hangup@5"), std::string::npos) << err;
  EXPECT_NE(err.find("kelsim: the line is cut"), std::string::npos) << err;
  EXPECT_EQ(kelsim.Stop(SIGTERM), 0);
}

TEST(KelsimProgramTest, ABadFaultExitsWithCode2AndSaysWhy) {
  // "late" needs a delay before the "@", as in "late:6000@12".
  TKelsimProcess kelsim({"--fault", "late@3"});
  ASSERT_TRUE(kelsim.Started());
  EXPECT_NE(ReadUntil(kelsim.Err(), "\n").find("--fault late@3: late needs milliseconds"),
            std::string::npos);
  EXPECT_EQ(kelsim.Stop(0), 2);
}

TEST(KelsimProgramTest, BadOptionExitsWithCode2AndAMessage) {
  TKelsimProcess kelsim({"--router-kind", "7"});
  ASSERT_TRUE(kelsim.Started());
  EXPECT_NE(ReadUntil(kelsim.Err(), "\n").find("--router-kind"), std::string::npos);
  EXPECT_EQ(kelsim.Stop(0), 2);
}

// A replay log that is no regular file is refused at once: a FIFO would block the open (and with it
// every signal's handling), /dev/zero would be read until memory ran out.
TEST(KelsimProgramTest, AReplayLogThatIsNoRegularFileIsRefusedAtOnce) {
  // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds the
  // real folder name.
  std::string folder = TempLinkPath() + "-replay-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string fifo = folder + "/site.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = folder + "/zero.log";
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  const struct {
    std::string Path;
    std::string Message;
  } cases[] = {
      {fifo, "kelsim: cannot read \"" + fifo + "\": it is a FIFO (named pipe), not a regular file"},
      {zero, "kelsim: cannot read \"" + zero + "\": it is a character device, not a regular file"},
      {folder, "kelsim: cannot read \"" + folder + "\": it is a folder, not a file"},
      {folder + "/missing.log",
       "kelsim: cannot read \"" + folder + "/missing.log\": it does not exist"},
  };
  for (const auto& c : cases) {
    TKelsimProcess kelsim({"--replay", c.Path});
    ASSERT_TRUE(kelsim.Started());
    const std::string err = ReadUntil(kelsim.Err(), "\n");
    EXPECT_EQ(err, c.Message + "\n");
    // Stop(0) could wait forever on a child that did not refuse the file, so it is called only
    // after the expected message.
    if (err == c.Message + "\n") {
      EXPECT_EQ(kelsim.Stop(0), 1) << c.Path;
    }  // else killed at the end
  }
  ::unlink(fifo.c_str());
  ::unlink(zero.c_str());
  ::rmdir(folder.c_str());
}

}  // namespace
