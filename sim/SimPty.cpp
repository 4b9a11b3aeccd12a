/*
 * Runs a simulator behind a pseudo-terminal with one I/O thread that sleeps in ppoll until the
 * master, a wake-up pipe or a timer needs it. Output from the simulator is appended to a locked
 * string and the pipe is written, so the thread leaves its sleep and sends it. Input is read from
 * the master and handed to the simulator on that same thread. With pacing on, two line clocks
 * decide how many bytes may pass each way and when the next round is due. The constructor opens
 * everything before it starts the thread, and the destructor joins it before closing anything.
 */
#include "sim/SimPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

namespace kelsim {

namespace {

constexpr std::chrono::milliseconds kRetryRead{
    50};  // after the master reported a hang-up or an error
constexpr size_t kWriteChunk = 4096;

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void SetFlags(int fd, bool nonBlocking) {
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) ThrowErrno("fcntl(FD_CLOEXEC)");
  if (nonBlocking) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) ThrowErrno("fcntl(O_NONBLOCK)");
  }
}

// Resetting to -1 makes a second call harmless and lets the cleanup loops run over descriptors
// that were never opened.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

void MakeRawSerial(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) ThrowErrno("tcgetattr");
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // A blocking read returns as soon as one byte is there, with no timer between bytes.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) ThrowErrno("tcsetattr");
}

TPtySimulator::TPtySimulator(TSimOptions options) : sim_(options), pace_(options.Pace9600) {
  try {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) ThrowErrno("openpty");
    SetFlags(master_, true);
    SetFlags(slave_, false);
    MakeRawSerial(slave_);
    char name[256];
    // ttyname_r returns its error number, so that number is thrown here instead of errno.
    if (const int rc = ::ttyname_r(slave_, name, sizeof name); rc != 0)
      throw std::system_error(rc, std::generic_category(), "ttyname_r");
    slavePath_ = name;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) ThrowErrno("pipe");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    SetFlags(wakeRead_, true);
    SetFlags(wakeWrite_, true);
  } catch (...) {
    // The destructor does not run when a constructor throws, so whatever was opened so far is
    // closed here.
    for (int* fd : {&master_, &slave_, &wakeRead_, &wakeWrite_}) CloseFd(*fd);
    throw;
  }
  sim_.SetOutput([this](const uint8_t* data, size_t len) { Queue(data, len); });
  thread_ = std::thread([this] { Run(); });
}

TPtySimulator::~TPtySimulator() {
  // The sink is detached first, then the flag is set before the wake-up so that the woken thread
  // sees it. The descriptors stay open until the join because the thread still polls them.
  sim_.SetOutput({});
  stop_ = true;
  Wake();
  thread_.join();
  for (int* fd : {&master_, &slave_, &wakeRead_, &wakeWrite_}) CloseFd(*fd);
}

void TPtySimulator::Queue(const uint8_t* data, size_t len) {
  {
    std::lock_guard lk(outMu_);
    out_.append(reinterpret_cast<const char*>(data), len);
  }
  Wake();
}

void TPtySimulator::Wake() {
  const char b = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &b, 1);
}

void TPtySimulator::WriteOutput() {
  std::string chunk;
  {
    std::lock_guard lk(outMu_);
    // A copy is taken so that the write happens without the lock. Queue only appends and this
    // thread alone erases, so the first n bytes of out_ are still the ones written when they are
    // erased below.
    chunk = out_.substr(0, kWriteChunk);
  }
  if (chunk.empty()) return;
  size_t allowed = chunk.size();
  if (pace_) allowed = std::min(allowed, outPace_.Due(Clock::now()));
  if (allowed == 0) return;
  const ssize_t n = ::write(master_, chunk.data(), allowed);
  // After a failed write the bytes stay in out_ for a later round.
  if (n <= 0) return;
  outPace_.Took(static_cast<size_t>(n));
  std::lock_guard lk(outMu_);
  out_.erase(0, static_cast<size_t>(n));
}

void TPtySimulator::ReadInput() {
  uint8_t buffer[256];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0)
    sim_.Receive(buffer, static_cast<size_t>(n));
  else if (n == 0 || (errno != EAGAIN && errno != EINTR))
    masterOk_ = false;
}

void TPtySimulator::TakePacedInput(Clock::time_point now) {
  uint8_t buffer[256];
  const size_t due = std::min(inPace_.Due(now), sizeof buffer);
  if (due == 0) return;
  const ssize_t n = ::read(master_, buffer, due);
  if (n < 0 && errno == EINTR) return;
  if (n == 0 || (n < 0 && errno != EAGAIN)) {
    masterOk_ = false;
    inPace_.Stop();
    return;
  }
  // EAGAIN counts as zero bytes, which is less than what was due, so the burst ends below without
  // marking the master as failed. With 5 bytes due and 3 read, the 3 are delivered and the burst
  // ends as well.
  const size_t got = n > 0 ? static_cast<size_t>(n) : 0;
  if (got > 0) {
    inPace_.Took(got);
    sim_.Receive(buffer, got);
  }
  // The line carried more than was sent: it is idle, and the next byte starts a new burst.
  if (got < due) inPace_.Stop();
}

void TPtySimulator::Run() {
  while (!stop_) {
    auto now = Clock::now();
    if (pace_ && masterOk_ && inPace_.Active()) {
      TakePacedInput(now);
      now = Clock::now();  // the simulator may have taken a while over them
    }

    std::optional<Clock::time_point> wakeAt;
    auto wakeBy = [&](Clock::time_point t) {
      if (!wakeAt || t < *wakeAt) wakeAt = t;
    };
    bool pending;
    {
      std::lock_guard lk(outMu_);
      pending = !out_.empty();
    }
    bool wantWrite = pending;
    if (!pending) {
      // With nothing left to send the clock stops, so the next output starts a new burst instead
      // of claiming the idle time as credit.
      outPace_.Stop();
    } else if (pace_) {
      if (!outPace_.Active()) outPace_.Start(now);
      wantWrite = outPace_.Due(now) > 0;
      if (!wantWrite) wakeBy(outPace_.NextDue());
    }
    // While a paced input burst runs the bytes wait in the pty for their time on the line.
    const bool pacingInput = pace_ && inPace_.Active();
    if (pacingInput) wakeBy(inPace_.NextDue());
    if (!masterOk_) wakeBy(now + kRetryRead);

    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, 0, 0}};
    // POLLOUT is asked for only when a byte may go now; a writable master would otherwise end each
    // wait at once. A descriptor of -1 makes ppoll skip the entry.
    if (masterOk_)
      fds[1].events = static_cast<short>((pacingInput ? 0 : POLLIN) | (wantWrite ? POLLOUT : 0));
    else
      fds[1].fd = -1;
    timespec timeout{};
    if (wakeAt) {
      // A time already past becomes zero, since ppoll rejects a negative timeout. Without any
      // wakeAt the wait has no limit.
      const auto left = std::max(Clock::duration::zero(), *wakeAt - now);
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
      timeout.tv_sec = static_cast<time_t>(seconds.count());
      timeout.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
    }
    const int rc = ::ppoll(fds, 2, wakeAt ? &timeout : nullptr, nullptr);
    if (rc < 0) {
      if (errno == EINTR) continue;
      masterOk_ = false;  // nothing sensible is left to wait on; retry after a pause
      continue;
    }
    // The pause ran out, so the next round polls the master again.
    if (rc == 0 && !masterOk_) masterOk_ = true;

    if (fds[0].revents & POLLIN) {
      char drain[64];
      // Emptying the pipe folds several wake-ups into one round; out_ itself tells what is
      // waiting.
      while (::read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    if (stop_) break;

    if (fds[1].revents & POLLIN) {
      // Nothing is read yet: starting the clock turns POLLIN off, and TakePacedInput fetches the
      // bytes as they fall due.
      if (pace_)
        inPace_.Start(Clock::now());  // the first byte is on its way down the line
      else
        ReadInput();
    } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      masterOk_ = false;  // stop reading for a while rather than spin
      inPace_.Stop();
    }
    if (fds[1].revents & POLLOUT) WriteOutput();
  }
}

}  // namespace kelsim
