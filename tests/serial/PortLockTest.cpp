/*
 * Checks that an open port keeps other programs off through a lock file and an flock, and gives
 * both back when it closes or loses its line. Pseudo-terminals stand in for devices, and forked
 * children play the other programs, living or dead. The fixture points KEL_LOCK_DIR at a temporary
 * folder, which has to happen before a port is opened. That variable belongs to the whole process,
 * so whoever sets it also clears it.
 */
#include "serial/PortLock.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "serial/TkxSerial.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

using namespace std::chrono_literals;
using test::ReadRaw;
using test::WriteRaw;

// The id is right-aligned in ten columns and ends with a newline, so 1234 becomes six spaces,
// "1234" and "\n": 11 characters plus the terminator, within the 16 of the buffer.
std::string LockContent(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

// A process id nobody has: a child that has ended and been reaped.
int DeadPid() {
  const pid_t child = ::fork();
  // _exit() skips the exit handlers and stream buffers the child inherited from the test program,
  // which would otherwise run or be flushed twice.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Another program, alive until the test ends, under a name of its own.
class TOtherProgram {
 public:
  // Right after the fork the child still bears the test program's name, so a test that compares
  // the name has to wait for the change. The wait is bounded at 500 times 2 ms, about a second.
  TOtherProgram() {
    FPid = ::fork();
    if (FPid == 0) {
      ::prctl(PR_SET_NAME, "otherprog");
      // pause() returns after a handled signal, hence the loop; the child ends only by being
      // killed.
      for (;;) ::pause();
    }
    // Its name is set once /proc shows it.
    for (int i = 0; i < 500 && ProcessText(FPid).find("otherprog") == std::string::npos; ++i)
      std::this_thread::sleep_for(2ms);
  }
  ~TOtherProgram() {
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
  int Pid() const { return FPid; }

 private:
  pid_t FPid = -1;
};

// The port under test opens Path, while the pair keeps its own slave descriptor open to probe the
// flock from outside. Closing the master is what hangs the line up.
class TPtyPair {
 public:
  TPtyPair() {
    char name[256] = {};
    // ASSERT macros return from the function and cannot be used in a constructor, so the failure
    // is only recorded.
    if (::openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0) ADD_FAILURE() << "openpty";
    Path = name;
  }
  ~TPtyPair() {
    CloseMaster();
    ::close(FSlave);
  }
  void CloseMaster() {
    if (FMaster >= 0) ::close(FMaster);
    // Marks the master as closed, so that the destructor does not close the number again after it
    // may have gone to another file.
    FMaster = -1;
  }
  int Slave() const { return FSlave; }
  std::string Path;

 private:
  int FMaster = -1, FSlave = -1;
};

class PortLockTest : public ::testing::Test {
 protected:
  PortLockTest() { ::setenv("KEL_LOCK_DIR", FFolder.Root().c_str(), 1); }
  ~PortLockTest() override { ::unsetenv("KEL_LOCK_DIR"); }

  // For /dev/pts/7 this is "LCK..pts_7" in the temporary folder.
  std::string LockFileOf(const std::string& device) const {
    return FFolder.Path("LCK.." + LockName(device));
  }

  test::TTempFolder FFolder{"kel-locks"};
  TPtyPair FPty;
};

TEST(PortLockNames, FromTheDeviceUnderDevWithItsLinksResolved) {
  EXPECT_EQ(LockName("/dev/ttyUSB0"), "ttyUSB0");
  // A device that does not exist cannot be resolved, yet it still gets a name from its path.
  EXPECT_EQ(LockName("/nonexistent/ttyKEL0"), "ttyKEL0");
  test::TTempFolder folder("kel-lockname");
  TPtyPair pty;
  const std::string link = folder.Path("ttyKEL");
  ASSERT_EQ(::symlink(pty.Path.c_str(), link.c_str()), 0);
  // Every path to one device is one lock: the link and the pty it points at.
  EXPECT_EQ(LockName(link), LockName(pty.Path));
  // The name is the path below /dev with the slash turned into an underscore, as a file name
  // cannot contain one: /dev/pts/5 gives "pts_5".
  EXPECT_EQ(LockName(pty.Path), "pts_" + pty.Path.substr(pty.Path.rfind('/') + 1));
}

TEST(PortLockNames, TheHoldersProgramComesFromProc) {
  TOtherProgram other;
  EXPECT_EQ(ProcessText(other.Pid()), "process " + std::to_string(other.Pid()) + " (otherprog)");
  // With the process gone /proc has no name for it, so the text carries no bracketed part.
  EXPECT_EQ(ProcessText(DeadPid()).find('('), std::string::npos);
}

TEST_F(PortLockTest, ThePortWritesItsLockFileAndRemovesItWhenClosed) {
  const std::string lock = LockFileOf(FPty.Path);
  {
    TkxSerial port(FPty.Path);
    EXPECT_EQ(ReadRaw(lock), LockContent(::getpid()));
    struct stat st {};
    ASSERT_EQ(::stat(lock.c_str(), &st), 0);
    // Other users must be able to read the id to see who holds the port, but only the owner may
    // write it.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // An empty note means the lock file was written; it has text only when the flock has to do
    // alone.
    EXPECT_EQ(port.LockNote(), "");
  }
  EXPECT_NE(::access(lock.c_str(), F_OK), 0);
}

// What another program's lock file may hold: a live process keeps the port, anything else is
// stale and taken over.
TEST_F(PortLockTest, ALiveLockIsHonouredAndAStaleOneTakenOver) {
  TOtherProgram other;
  const std::string lock = LockFileOf(FPty.Path);
  const std::string live = LockContent(other.Pid());
  WriteRaw(lock, live);
  try {
    TkxSerial port(FPty.Path);
    ADD_FAILURE() << "opened a port another program holds";
  } catch (const ESerialError& e) {
    EXPECT_EQ(e.ErrorCode(), EBUSY);
    EXPECT_EQ(std::string(e.what()),
              "in use by process " + std::to_string(other.Pid()) + " (otherprog)");
  }
  EXPECT_EQ(ReadRaw(lock), live);  // still theirs

  const struct {
    const char* What;
    std::string Content;
  } stale[] = {
      {"a dead process", LockContent(DeadPid())},
      {"an empty file", ""},
      {"no number", "minicom\n"},
      {"a binary id", std::string("\x01\x02\x00\x00", 4)},
      {"a negative id", "        -5\n"},
      {"far too much", std::string(100000, '7')},
  };
  for (const auto& c : stale) {
    SCOPED_TRACE(c.What);
    WriteRaw(lock, c.Content);
    // The port closes at the end of each round and takes its lock file with it, so the next
    // content is judged on its own.
    TkxSerial port(FPty.Path);
    EXPECT_EQ(ReadRaw(lock), LockContent(::getpid()));
  }
}

TEST_F(PortLockTest, ASecondOpenInThisProcessIsRefusedAndLeavesTheFirstsLock) {
  TkxSerial first(FPty.Path);
  const std::string lock = LockFileOf(FPty.Path);
  try {
    TkxSerial second(FPty.Path);
    ADD_FAILURE() << "the port was opened twice";
  } catch (const ESerialError& e) {
    EXPECT_EQ(e.ErrorCode(), EBUSY);
    EXPECT_EQ(std::string(e.what()), "in use by " + ProcessText(::getpid()));
  }
  // The refused object is destroyed by now and must not have removed or rewritten a file that
  // belongs to the first.
  EXPECT_EQ(ReadRaw(lock), LockContent(::getpid()));
}

// As root, exclusive mode lets anyone in; a program that writes no lock file still finds the
// flock, and the holder is named from it.
TEST_F(PortLockTest, AnFlockWithoutALockFileIsHonoured) {
  // The pipe makes the order certain: the child reports only after trying the flock, and the
  // parent's read blocks until then.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    // O_NOCTTY keeps the terminal from becoming the child's controlling terminal.
    const int fd = ::open(FPty.Path.c_str(), O_RDWR | O_NOCTTY);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(ok, 'y');
  try {
    TkxSerial port(FPty.Path);
    ADD_FAILURE() << "opened a port another program holds an flock on";
  } catch (const ESerialError& e) {
    EXPECT_EQ(e.ErrorCode(), EBUSY);
    EXPECT_EQ(std::string(e.what()), "in use by " + ProcessText(holder));
  }
  EXPECT_NE(::access(LockFileOf(FPty.Path).c_str(), F_OK), 0);  // the refused open kept nothing
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // Once the holder is dead and reaped, the kernel has closed its descriptors and dropped the
  // flock, so the port is free again.
  TkxSerial port(FPty.Path);
  EXPECT_TRUE(port.Reading());
}

TEST_F(PortLockTest, ALostLineGivesThePortBack) {
  TkxSerial port(FPty.Path);
  const std::string lock = LockFileOf(FPty.Path);
  // An flock belongs to one open of the device, so the test's own slave descriptor conflicts with
  // the port's even within one process. Failing here shows that the port holds it.
  ASSERT_EQ(::flock(FPty.Slave(), LOCK_EX | LOCK_NB), -1);
  FPty.CloseMaster();
  for (int i = 0; i < 1000 && port.Reading(); ++i) std::this_thread::sleep_for(5ms);
  // The port object still exists, so the checks below show a release by the hang-up and not by the
  // destructor. They follow at once: the locks must be given back before Reading() turns false.
  ASSERT_FALSE(port.Reading());
  EXPECT_NE(::access(lock.c_str(), F_OK), 0);
  EXPECT_EQ(::flock(FPty.Slave(), LOCK_EX | LOCK_NB), 0);
}

// A lock folder that cannot be written is no refusal: the port is held by its flock alone, and
// says why.
TEST_F(PortLockTest, AnUnwritableLockFolderLeavesTheFlockAlone) {
  // Replaces the folder set by the fixture. It must not be created on the way, only named in the
  // note.
  const std::string missing = FFolder.Path("no-such-folder");
  ::setenv("KEL_LOCK_DIR", missing.c_str(), 1);
  TkxSerial port(FPty.Path);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(port.LockNote(), "No lock file for " + FPty.Path + ": " + missing +
                                 " cannot be written (No such file or directory); only flock "
                                 "keeps other programs off the port.");
  EXPECT_EQ(::flock(FPty.Slave(), LOCK_EX | LOCK_NB), -1);
}

TEST(PortLockFolder, TheEnvironmentNamesItElseRunLock) {
  ::setenv("KEL_LOCK_DIR", "/some/where", 1);
  EXPECT_EQ(LockFolder(), "/some/where");
  ::unsetenv("KEL_LOCK_DIR");
  struct stat st {};
  // The expected folder depends on the machine: /run/lock where it exists, otherwise /var/lock.
  EXPECT_EQ(LockFolder(), ::stat("/run/lock", &st) == 0 ? "/run/lock" : "/var/lock");
}

}  // namespace
}  // namespace kel
