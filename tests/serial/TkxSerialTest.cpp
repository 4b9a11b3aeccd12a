#include "serial/TkxSerial.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 10s;  // bound for waits that should end within milliseconds

// A pseudo-terminal pair: the port object opens the slave; the test plays the line on the master.
class TPty {
 public:
  TPty() {
    char name[256] = {};
    if (::openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    SlavePath = name;
  }
  ~TPty() {
    CloseMaster();
    ::close(FSlave);
  }
  int Slave() const { return FSlave; }
  void CloseMaster() {
    if (FMaster >= 0) ::close(FMaster);
    FMaster = -1;
  }
  void Send(const std::string& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(FMaster, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("write to the pty master failed");
      done += static_cast<size_t>(n);
    }
  }
  // What the port wrote, up to count bytes or until kPatience runs out.
  std::string Receive(size_t count) const {
    std::string got;
    const auto deadline = Clock::now() + kPatience;
    while (got.size() < count && Clock::now() < deadline) {
      pollfd in{FMaster, POLLIN, 0};
      if (::poll(&in, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = ::read(FMaster, buf, std::min(sizeof buf, count - got.size()));
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  std::string SlavePath;

 private:
  int FMaster = -1;
  int FSlave = -1;
};

// Collects the chunks a port hands over, with the time each arrived.
class TChunkLog {
 public:
  TSerialDataEvent Handler() {
    return [this](const uint8_t* buffer, int count) { Add(buffer, count); };
  }
  void Add(const uint8_t* buffer, int count) {
    std::lock_guard lock(FLock);
    FChunks.emplace_back(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
    FArrivals.push_back(Clock::now());
    FChanged.notify_all();
  }
  bool WaitForChunks(size_t n) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, kPatience, [&] { return FChunks.size() >= n; });
  }
  bool WaitForBytes(size_t n) {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, kPatience, [&] { return JoinedLocked().size() >= n; });
  }
  std::vector<std::string> Chunks() {
    std::lock_guard lock(FLock);
    return FChunks;
  }
  std::vector<Clock::time_point> Arrivals() {
    std::lock_guard lock(FLock);
    return FArrivals;
  }
  std::string Joined() {
    std::lock_guard lock(FLock);
    return JoinedLocked();
  }

 private:
  std::string JoinedLocked() const {
    std::string all;
    for (const auto& c : FChunks) all += c;
    return all;
  }
  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::string> FChunks;
  std::vector<Clock::time_point> FArrivals;
};

template <typename Pred>
bool WaitUntil(Pred pred) {
  const auto deadline = Clock::now() + kPatience;
  while (!pred()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

size_t CountEntries(const char* dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// Write system calls made so far by the calling thread, or -1 when the kernel does not say.
// Plain POSIX reads: stream classes would trip sanitizer checks that make write calls of their own.
long WriteCallsOfThisThread() {
  const int fd = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[512];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return -1;
  text[n] = 0;
  const char* field = std::strstr(text, "syscw:");
  return field ? std::strtol(field + 6, nullptr, 10) : -1;
}

// Destroys the port on another thread and reports whether that ended within kPatience.
bool DestroysPromptly(std::unique_ptr<TkxSerial>& port) {
  std::mutex lock;
  std::condition_variable cv;
  bool done = false;
  std::thread destroyer([&, p = std::move(port)]() mutable {
    p.reset();
    std::lock_guard guard(lock);
    done = true;
    cv.notify_all();
  });
  std::unique_lock guard(lock);
  if (!cv.wait_for(guard, kPatience, [&] { return done; })) {
    destroyer.detach();  // leave it hanging rather than block the test run
    return false;
  }
  guard.unlock();
  destroyer.join();
  return true;
}

// ---- Names and opening ----

TEST(SerialOpen, AFailedOpenRaisesTheSystemTextAndLeavesNothingOpen) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"/dev/kel-no-such-port", "No such file or directory"},
      {"kel-no-such-port", "No such file or directory"},
      {"/dev/null", "Inappropriate ioctl for device"},  // opens, but is no terminal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t fdsBefore = CountEntries("/proc/self/fd");
    const size_t threadsBefore = CountEntries("/proc/self/task");
    try {
      TkxSerial port(c.name);
      ADD_FAILURE() << "opened";
    } catch (const ESerialError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(CountEntries("/proc/self/fd"), fdsBefore);
    EXPECT_EQ(CountEntries("/proc/self/task"), threadsBefore);
  }
}

// Whether the terminal is in exclusive mode, asked through a descriptor of its own.
bool Exclusive(int fd) {
  int exclusive = -1;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) != 0) return true;  // unknown: not given back
  return exclusive != 0;
}

// The descriptor limit lowered for a scope, so that only `free` more descriptors can be opened.
class TDescriptorLimit {
 public:
  explicit TDescriptorLimit(int free) {
    ::getrlimit(RLIMIT_NOFILE, &FSaved);
    const int lowest = ::dup(0);  // the lowest free descriptor
    ::close(lowest);
    rlimit lowered = FSaved;
    lowered.rlim_cur = static_cast<rlim_t>(lowest + free);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~TDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &FSaved); }

 private:
  rlimit FSaved{};
};

TEST(SerialOpen, AnOpenThatFailsAfterTakingThePortLeavesItFreeForTheNextOpener) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime opens a pipe of its own to check the thrown error's type; with no
  // descriptor left it reports that check as a fault. The other builds run this test.
  GTEST_SKIP() << "needs descriptors the sanitizer runtime takes";
#endif
  TPty pty;
  ASSERT_FALSE(Exclusive(pty.Slave()));
  {
    // The device opens and turns exclusive; the reader's wake-up pipe then finds no descriptors.
    TDescriptorLimit limit(1);
    try {
      TkxSerial port(pty.SlavePath);
      ADD_FAILURE() << "opened";
    } catch (const ESerialError& e) {
      EXPECT_STREQ(e.what(), "Too many open files");
    }
  }
  EXPECT_FALSE(Exclusive(pty.Slave())) << "a second open would be refused as busy";
  // And the port opens normally afterwards.
  TkxSerial port(pty.SlavePath);
  EXPECT_TRUE(Exclusive(pty.Slave()));
}

class SerialPortTest : public testing::Test {
 protected:
  void SetUp() override { port = std::make_unique<TkxSerial>(pty.SlavePath); }
  void TearDown() override { port.reset(); }

  TPty pty;
  TChunkLog log;
  std::unique_ptr<TkxSerial> port;
};

TEST_F(SerialPortTest, TheLineIsRaw9600EightNoneOneWithoutFlowControl) {
  termios tio{};
  ASSERT_EQ(::tcgetattr(pty.Slave(), &tio), 0);
  EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);

  const termios& kept = port->LineState();
  EXPECT_EQ(kept.c_cflag, tio.c_cflag);
  EXPECT_EQ(kept.c_iflag, tio.c_iflag);
  EXPECT_EQ(kept.c_lflag, tio.c_lflag);
  EXPECT_EQ(port->PortName(), pty.SlavePath);
  EXPECT_EQ(port->CharDelay, 0);
}

// Root included: exclusive mode lets root in, the lock file and the flock do not.
TEST_F(SerialPortTest, ASecondOpenOfTheSamePortIsRefused) {
  try {
    TkxSerial second(pty.SlavePath);
    ADD_FAILURE() << "opened twice";
  } catch (const ESerialError& e) {
    EXPECT_EQ(e.ErrorCode(), EBUSY);
    EXPECT_EQ(std::string(e.what()), "in use by " + ProcessText(::getpid()));
  }
}

// ---- Reading ----

TEST_F(SerialPortTest, DataFromTheLineReachesTheHandler) {
  port->SetOnData(log.Handler());
  pty.Send("V?\r");
  ASSERT_TRUE(log.WaitForBytes(3));
  EXPECT_EQ(log.Joined(), "V?\r");
}

// The line never falls silent while a byte comes every 10 ms; the handler must still see the
// first bytes before the last ones have been sent.
TEST_F(SerialPortTest, BytesReachTheHandlerWhileTheLineIsStillBusy) {
  port->SetOnData(log.Handler());
  constexpr int kBytes = 100;
  std::atomic<int> sent{0};
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    for (; sent < kBytes && !stop; ++sent) {
      pty.Send("x");
      std::this_thread::sleep_for(10ms);
    }
  });
  const bool arrived = log.WaitForBytes(1);
  const int sentWhenArrived = sent.load();
  stop = true;
  sender.join();
  ASSERT_TRUE(arrived);
  EXPECT_LT(sentWhenArrived, kBytes);
}

TEST_F(SerialPortTest, WithAReadIntervalBurstsSeparatedBySilenceArriveAsSeparateChunks) {
  TSerialTimeouts timeouts;
  timeouts.ReadInterval = 50;
  port->SetTimeouts(timeouts);
  port->SetOnData(log.Handler());
  const auto firstSent = Clock::now();
  pty.Send("ABC");
  ASSERT_TRUE(log.WaitForChunks(1));
  const auto secondSent = Clock::now();
  pty.Send("DEF\r");
  ASSERT_TRUE(log.WaitForChunks(2));
  EXPECT_EQ(log.Chunks(), (std::vector<std::string>{"ABC", "DEF\r"}));
  // A chunk is handed over only once the line has been quiet for the read interval.
  const auto arrivals = log.Arrivals();
  EXPECT_GE(arrivals[0] - firstSent, 50ms);
  EXPECT_GE(arrivals[1] - secondSent, 50ms);
}

TEST_F(SerialPortTest, TheSilenceFollowsTheReadInterval) {
  TSerialTimeouts timeouts;
  timeouts.ReadInterval = 200;
  port->SetTimeouts(timeouts);
  port->SetOnData(log.Handler());
  const auto sent = Clock::now();
  pty.Send("A");
  ASSERT_TRUE(log.WaitForChunks(1));
  EXPECT_GE(log.Arrivals()[0] - sent, 200ms);
}

TEST_F(SerialPortTest, ALongBurstArrivesWholeInChunksOfAtMost255Bytes) {
  port->SetOnData(log.Handler());
  std::string data(600, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 256);
  pty.Send(data);
  ASSERT_TRUE(log.WaitForBytes(data.size()));
  const auto chunks = log.Chunks();
  EXPECT_GE(chunks.size(), 3u);
  for (const auto& c : chunks) EXPECT_LE(c.size(), 255u);
  EXPECT_EQ(log.Joined(), data);
}

TEST_F(SerialPortTest, BytesReadBeforeAHandlerIsSetAreDropped) {
  pty.Send("XY");
  ASSERT_TRUE(WaitUntil([&] { return port->DroppedChunks() == 1; }));
  port->SetOnData(log.Handler());
  pty.Send("Z");
  ASSERT_TRUE(log.WaitForChunks(1));
  EXPECT_EQ(log.Chunks(), std::vector<std::string>{"Z"});
}

TEST_F(SerialPortTest, AHandlerThatThrowsDoesNotStopTheReader) {
  port->SetOnData([&](const uint8_t* buffer, int count) {
    log.Add(buffer, count);
    if (log.Chunks().size() == 1) throw std::runtime_error("queue full");
  });
  pty.Send("A");
  ASSERT_TRUE(WaitUntil([&] { return port->HandlerErrors() == 1; }));
  pty.Send("B");
  ASSERT_TRUE(log.WaitForChunks(2));
  EXPECT_EQ(log.Chunks(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(port->HandlerErrors(), 1);
  EXPECT_TRUE(port->Reading());
}

TEST_F(SerialPortTest, ReplacingTheHandlerTakesEffectForLaterChunks) {
  TChunkLog other;
  port->SetOnData(log.Handler());
  pty.Send("1");
  ASSERT_TRUE(log.WaitForChunks(1));
  port->SetOnData(other.Handler());
  pty.Send("2");
  ASSERT_TRUE(other.WaitForChunks(1));
  port->SetOnData(nullptr);
  pty.Send("3");
  ASSERT_TRUE(WaitUntil([&] { return port->DroppedChunks() == 1; }));
  EXPECT_EQ(log.Joined(), "1");
  EXPECT_EQ(other.Joined(), "2");
}

// ---- Writing ----

// Every byte leaves on its own: it has its time on the line (10 bits at 9600 baud) and then the
// gap, so n bytes take at least n times both, however quickly the port takes them (a
// pseudo-terminal takes them at once).
TEST_F(SerialPortTest, WritesSendEveryByteInOrderWithItsLineTimeAndGapAfterEach) {
  const struct {
    int charDelay;
    long writeCalls;
    std::chrono::nanoseconds perByte;
  } cases[] = {
      {0, 1, 0ms},  // one write for the whole buffer
      {5, 10, TkxSerial::kByteTime + 5ms},
      {1, 10, TkxSerial::kByteTime + 1ms},
      {-2, 10, TkxSerial::kByteTime + 1ms},  // below the timer's minimum period: the minimum
  };
  const std::string command = "~LA\r012345";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charDelay);
    port->CharDelay = c.charDelay;
    const long callsBefore = WriteCallsOfThisThread();
    const auto start = Clock::now();
    port->Write(command.data(), static_cast<int>(command.size()));
    const auto took = Clock::now() - start;
    const long callsAfter = WriteCallsOfThisThread();
    EXPECT_GE(took, c.perByte * static_cast<long>(command.size()));
    if (callsBefore >= 0) {
      EXPECT_EQ(callsAfter - callsBefore, c.writeCalls);
    }
    EXPECT_EQ(pty.Receive(command.size()), command);
  }
}

TEST_F(SerialPortTest, WritingNothingSendsNothing) {
  port->CharDelay = 5;
  const long callsBefore = WriteCallsOfThisThread();
  port->Write("x", 0);
  port->Write("x", -1);
  if (callsBefore >= 0) {
    EXPECT_EQ(WriteCallsOfThisThread(), callsBefore);
  }
  port->Write("!", 1);
  EXPECT_EQ(pty.Receive(1), "!");  // anything sent before it would have come first
}

// ---- Ending ----

TEST_F(SerialPortTest, DestroyingWhileTheReaderWaitsReturnsPromptly) {
  port->SetOnData(log.Handler());
  pty.Send("A");
  ASSERT_TRUE(log.WaitForChunks(1));  // the reader is back waiting for the next byte
  EXPECT_TRUE(DestroysPromptly(port));
}

TEST_F(SerialPortTest, DestroyingWhileAChunkIsGatheringReturnsPromptly) {
  port->SetOnData(log.Handler());
  TSerialTimeouts timeouts;
  timeouts.ReadInterval = 60000;  // the chunk would stay open for a minute
  port->SetTimeouts(timeouts);
  pty.Send("A");
  ASSERT_TRUE(WaitUntil([&] {
    int queued = -1;
    return ::ioctl(pty.Slave(), TIOCINQ, &queued) == 0 && queued == 0;
  }));
  EXPECT_TRUE(DestroysPromptly(port));
  EXPECT_TRUE(log.Chunks().empty());
}

TEST_F(SerialPortTest, AHungUpLineStopsTheReaderAndWritesRaise) {
  port->SetOnData(log.Handler());
  pty.CloseMaster();
  ASSERT_TRUE(WaitUntil([&] { return !port->Reading(); }));
  for (const int charDelay : {0, 1}) {
    SCOPED_TRACE(charDelay);
    port->CharDelay = charDelay;
    try {
      port->Write("x", 1);
      ADD_FAILURE() << "a write to a hung-up line succeeded";
    } catch (const ESerialError& e) {
      EXPECT_EQ(e.what(), pty.SlavePath + ": connection lost");
    }
  }
  EXPECT_TRUE(DestroysPromptly(port));
}

// The application learns that the line has gone, whether its handler was set before or after.
TEST_F(SerialPortTest, AHungUpLineIsReportedOnceAsLost) {
  for (const bool setBefore : {true, false}) {
    SCOPED_TRACE(setBefore);
    TPty line;
    auto lost = std::make_unique<TkxSerial>(line.SlavePath);
    std::mutex lock;
    std::vector<std::string> reports;
    auto handler = [&](const std::string& text) {
      std::lock_guard guard(lock);
      reports.push_back(text);
    };
    if (setBefore) lost->SetOnLineLost(handler);
    line.CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return !lost->Reading(); }));
    if (!setBefore) lost->SetOnLineLost(handler);
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard guard(lock);
      return !reports.empty();
    }));
    lost->SetOnLineLost(handler);  // a loss is reported once
    EXPECT_TRUE(DestroysPromptly(lost));
    std::lock_guard guard(lock);
    EXPECT_EQ(reports, std::vector<std::string>{line.SlavePath + ": connection lost"});
  }
}

// A far end that takes nothing (a stopped simulator, a stuck adapter) fills the driver's queue;
// the write then gives up with a clear error instead of freezing the program. Real interval.
TEST_F(SerialPortTest, AWriteTheLineStopsTakingEndsWithAnError) {
  const std::string big(1 << 20, 'x');  // far more than any terminal queue holds
  std::mutex lock;
  std::condition_variable cv;
  bool done = false;
  std::string error;
  std::thread writer([&] {
    try {
      port->Write(big.data(), static_cast<int>(big.size()));
    } catch (const ESerialError& e) {
      error = e.what();
    }
    std::lock_guard guard(lock);
    done = true;
    cv.notify_all();
  });
  {
    std::unique_lock guard(lock);
    // The terminal may make room a few times as its buffers settle; each time the bound starts
    // again from the last byte taken.
    if (!cv.wait_for(guard, 3 * std::chrono::milliseconds(TkxSerial::kWriteStallMs) + kPatience,
                     [&] { return done; })) {
      ADD_FAILURE() << "the write is still waiting for the line";
      guard.unlock();
      pty.CloseMaster();  // lets it end
    }
  }
  writer.join();
  EXPECT_EQ(
      error,
      pty.SlavePath + ": the line has taken nothing for 10 seconds; the other end is not reading.");
}

}  // namespace
}  // namespace kel
