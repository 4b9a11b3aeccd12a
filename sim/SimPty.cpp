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

TPtySimulator::TPtySimulator(TSimOptions options) : FSim(options), FPace(options.Pace9600) {
  try {
    if (::openpty(&FMaster, &FSlave, nullptr, nullptr, nullptr) != 0) ThrowErrno("openpty");
    SetFlags(FMaster, true);
    SetFlags(FSlave, false);
    MakeRawSerial(FSlave);
    char name[256];
    if (const int rc = ::ttyname_r(FSlave, name, sizeof name); rc != 0)
      throw std::system_error(rc, std::generic_category(), "ttyname_r");
    FSlavePath = name;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) ThrowErrno("pipe");
    FWakeRead = pipeFds[0];
    FWakeWrite = pipeFds[1];
    SetFlags(FWakeRead, true);
    SetFlags(FWakeWrite, true);
  } catch (...) {
    for (int* fd : {&FMaster, &FSlave, &FWakeRead, &FWakeWrite}) CloseFd(*fd);
    throw;
  }
  FSim.SetOutput([this](const uint8_t* data, size_t len) { Queue(data, len); });
  FThread = std::thread([this] { Run(); });
}

TPtySimulator::~TPtySimulator() {
  FSim.SetOutput({});
  FStop = true;
  Wake();
  FThread.join();
  for (int* fd : {&FMaster, &FSlave, &FWakeRead, &FWakeWrite}) CloseFd(*fd);
}

void TPtySimulator::Queue(const uint8_t* data, size_t len) {
  {
    std::lock_guard lk(FOutLock);
    FOut.append(reinterpret_cast<const char*>(data), len);
  }
  Wake();
}

void TPtySimulator::Wake() {
  const char b = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t n = ::write(FWakeWrite, &b, 1);
}

void TPtySimulator::WriteOutput() {
  std::string chunk;
  {
    std::lock_guard lk(FOutLock);
    chunk = FOut.substr(0, kWriteChunk);
  }
  if (chunk.empty()) return;
  size_t allowed = chunk.size();
  if (FPace) allowed = std::min(allowed, FOutPace.Due(Clock::now()));
  if (allowed == 0) return;
  const ssize_t n = ::write(FMaster, chunk.data(), allowed);
  if (n <= 0) return;
  FOutPace.Took(static_cast<size_t>(n));
  std::lock_guard lk(FOutLock);
  FOut.erase(0, static_cast<size_t>(n));
}

void TPtySimulator::ReadInput() {
  uint8_t buffer[256];
  const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
  if (n > 0)
    FSim.Receive(buffer, static_cast<size_t>(n));
  else if (n == 0 || (errno != EAGAIN && errno != EINTR))
    FMasterOk = false;
}

void TPtySimulator::TakePacedInput(Clock::time_point now) {
  uint8_t buffer[256];
  const size_t due = std::min(FInPace.Due(now), sizeof buffer);
  if (due == 0) return;
  const ssize_t n = ::read(FMaster, buffer, due);
  if (n < 0 && errno == EINTR) return;
  if (n == 0 || (n < 0 && errno != EAGAIN)) {
    FMasterOk = false;
    FInPace.Stop();
    return;
  }
  const size_t got = n > 0 ? static_cast<size_t>(n) : 0;
  if (got > 0) {
    FInPace.Took(got);
    FSim.Receive(buffer, got);
  }
  // The line carried more than was sent: it is idle, and the next byte starts a new burst.
  if (got < due) FInPace.Stop();
}

void TPtySimulator::Run() {
  while (!FStop) {
    auto now = Clock::now();
    if (FPace && FMasterOk && FInPace.Active()) {
      TakePacedInput(now);
      now = Clock::now();  // the simulator may have taken a while over them
    }

    std::optional<Clock::time_point> wakeAt;
    auto wakeBy = [&](Clock::time_point t) {
      if (!wakeAt || t < *wakeAt) wakeAt = t;
    };
    bool pending;
    {
      std::lock_guard lk(FOutLock);
      pending = !FOut.empty();
    }
    bool wantWrite = pending;
    if (!pending) {
      FOutPace.Stop();
    } else if (FPace) {
      if (!FOutPace.Active()) FOutPace.Start(now);
      wantWrite = FOutPace.Due(now) > 0;
      if (!wantWrite) wakeBy(FOutPace.NextDue());
    }
    // While a paced input burst runs the bytes wait in the pty for their time on the line.
    const bool pacingInput = FPace && FInPace.Active();
    if (pacingInput) wakeBy(FInPace.NextDue());
    if (!FMasterOk) wakeBy(now + kRetryRead);

    pollfd fds[2] = {{FWakeRead, POLLIN, 0}, {FMaster, 0, 0}};
    if (FMasterOk)
      fds[1].events = static_cast<short>((pacingInput ? 0 : POLLIN) | (wantWrite ? POLLOUT : 0));
    else
      fds[1].fd = -1;
    timespec timeout{};
    if (wakeAt) {
      const auto left = std::max(Clock::duration::zero(), *wakeAt - now);
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
      timeout.tv_sec = static_cast<time_t>(seconds.count());
      timeout.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
    }
    const int rc = ::ppoll(fds, 2, wakeAt ? &timeout : nullptr, nullptr);
    if (rc < 0) {
      if (errno == EINTR) continue;
      FMasterOk = false;  // nothing sensible is left to wait on; retry after a pause
      continue;
    }
    if (rc == 0 && !FMasterOk) FMasterOk = true;

    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(FWakeRead, drain, sizeof drain) > 0) {
      }
    }
    if (FStop) break;

    if (fds[1].revents & POLLIN) {
      if (FPace)
        FInPace.Start(Clock::now());  // the first byte is on its way down the line
      else
        ReadInput();
    } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      FMasterOk = false;  // stop reading for a while rather than spin
      FInPace.Stop();
    }
    if (fds[1].revents & POLLOUT) WriteOutput();
  }
}

}  // namespace kelsim
