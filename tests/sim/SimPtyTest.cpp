// The simulator on a pseudo-terminal, talked to through the slave as an application would.
#include "sim/SimPty.h"

#include "sim/SimLinePace.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelsim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The application's end: the slave opened raw with plain POSIX calls.
class TSlave {
 public:
  explicit TSlave(const std::string& path) {
    FFd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (FFd < 0) return;
    termios tio{};
    ::tcgetattr(FFd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(FFd, TCSANOW, &tio);
  }
  ~TSlave() { Close(); }
  void Close() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }
  int Fd() const { return FFd; }

  bool Send(const std::string& bytes) {
    return ::write(FFd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // Reads until `lines` CRs arrived or the time is up.
  std::string ReadLines(int lines, std::chrono::milliseconds timeout = 5000ms) {
    std::string got;
    const auto end = Clock::now() + timeout;
    while (std::count(got.begin(), got.end(), '\r') < lines) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left <= 0ms) break;
      pollfd p{FFd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[256];
      const ssize_t n = ::read(FFd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int FFd = -1;
};

TEST(PtySimulatorTest, AnswersOnTheSlave) {
  TPtySimulator pty;
  ASSERT_FALSE(pty.SlavePath().empty());
  TSlave app(pty.SlavePath());
  ASSERT_GE(app.Fd(), 0) << pty.SlavePath();
  ASSERT_TRUE(app.Send("~V\r"));
  EXPECT_EQ(app.ReadLines(1), "HQ 2.0.3\r");
  ASSERT_TRUE(app.Send("~RE800 4\r~FV\r"));
  EXPECT_EQ(app.ReadLines(2), "RM 08 00 01 40\r>V 2.0.1\r");
  EXPECT_EQ(pty.Sim().CommandsSeen().size(), 3u);
}

TEST(PtySimulatorTest, SlaveIsSetUpAsA9600BaudRawPort) {
  TPtySimulator pty;
  TSlave app(pty.SlavePath());
  ASSERT_GE(app.Fd(), 0);
  termios tio{};
  ASSERT_EQ(::tcgetattr(app.Fd(), &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(tio.c_lflag & (ECHO | ICANON), 0u) << "no echo of the application's commands";
}

TEST(PtySimulatorTest, ApplicationMayCloseAndReopenTheSlave) {
  TPtySimulator pty;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    TSlave app(pty.SlavePath());
    ASSERT_GE(app.Fd(), 0);
    ASSERT_TRUE(app.Send("~RC800 2\r"));
    EXPECT_EQ(app.ReadLines(1), "RM 51 4A\r");
  }
  EXPECT_EQ(pty.Sim().CommandsSeen().size(), 3u);
}

TEST(PtySimulatorTest, PushToTalkReachesTheSlave) {
  TPtySimulator pty;
  TSlave app(pty.SlavePath());
  ASSERT_GE(app.Fd(), 0);
  pty.Sim().PushPTT(3);
  EXPECT_EQ(app.ReadLines(1), "P3\r");
}

TEST(PtySimulatorTest, PacedOutputTakesAtLeastTheTimeOf9600Baud) {
  TSimOptions options;
  options.Pace9600 = true;
  TPtySimulator pty(options);
  TSlave app(pty.SlavePath());
  ASSERT_GE(app.Fd(), 0);
  const auto start = Clock::now();
  ASSERT_TRUE(app.Send("~RC800 16\r~RC810 16\r"));
  const std::string got = app.ReadLines(2);
  const auto elapsed = Clock::now() - start;
  ASSERT_EQ(got.size(), 102u);  // 2 x ("RM" + 16 x " XX" + CR)
  EXPECT_EQ(got.substr(0, 12), "RM 51 4A 03 ");
  EXPECT_GE(elapsed, 100ms) << "102 bytes at 9600 baud take 106 ms";
}

// The simulator takes what the application sends at the line rate too: a reply cannot start
// before the line has carried its whole command, however fast the application wrote it.
TEST(PtySimulatorTest, PacedInputIsTakenAtTheRateOf9600Baud) {
  TSimOptions options;
  options.Pace9600 = true;
  TPtySimulator pty(options);
  TSlave app(pty.SlavePath());
  ASSERT_GE(app.Fd(), 0);
  // Blanks before a command are line noise the simulator skips without complaint.
  const std::string sent = std::string(96, ' ') + "~V\r";
  const auto start = Clock::now();
  ASSERT_TRUE(app.Send(sent));
  EXPECT_EQ(app.ReadLines(1), "HQ 2.0.3\r");
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, TPtySimulator::kByteTime * static_cast<int64_t>(sent.size() + 9))
      << "99 bytes in and 9 out take 112 ms at 9600 baud";
  EXPECT_EQ(pty.Sim().ProtocolErrors(), std::vector<std::string>{});

  // A pause on the line starts the next burst afresh: the line does not save up idle time.
  std::this_thread::sleep_for(300ms);
  const auto again = Clock::now();
  ASSERT_TRUE(app.Send(sent));
  EXPECT_EQ(app.ReadLines(1), "HQ 2.0.3\r");
  EXPECT_GE(Clock::now() - again, TPtySimulator::kByteTime * static_cast<int64_t>(sent.size() + 9));
}

// Deadlines from the start of a burst: a late look takes every byte the line has carried since.
TEST(LinePaceTest, BytesAreDueByDeadlinesFromTheStartOfTheBurst) {
  const auto t0 = Clock::now();
  const auto byte = TLinePace::kByteTime;
  TLinePace pace;
  EXPECT_EQ(pace.Due(t0 + 1s), 0u) << "an idle line carries nothing";
  pace.Start(t0);
  const struct {
    std::chrono::nanoseconds at;
    size_t took;  // taken before looking
    size_t due;
  } cases[] = {
      {byte - 1ns, 0, 0}, {byte, 0, 1},     {byte * 3 + 500us, 0, 3},
      {byte * 3, 3, 0},   {byte * 4, 0, 1}, {byte * 100, 0, 97},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.count());
    pace.Took(c.took);
    EXPECT_EQ(pace.Due(t0 + c.at), c.due);
  }
  EXPECT_EQ(pace.NextDue(), t0 + byte * 4);
  pace.Stop();
  EXPECT_FALSE(pace.Active());
  EXPECT_EQ(pace.Due(t0 + byte * 100), 0u);
}

TEST(PtySimulatorTest, StopsCleanlyWithPacedOutputStillQueued) {
  TSimOptions options;
  options.Pace9600 = true;
  auto pty = std::make_unique<TPtySimulator>(options);
  TSlave app(pty->SlavePath());
  ASSERT_GE(app.Fd(), 0);
  std::string many;
  for (int i = 0; i < 20; ++i) many += "~RC800 16\r";  // about a second of output
  ASSERT_TRUE(app.Send(many));
  ASSERT_FALSE(app.ReadLines(1).empty());
  pty.reset();  // must not wait for the queue to drain, nor hang
  SUCCEED();
}

}  // namespace
}  // namespace kelsim
