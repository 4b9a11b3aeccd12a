#include "sim/SimPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kelsim {

namespace {

constexpr int kRetryReadMs = 50;  // after the master reported a hang-up or an error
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

// Raw 9600 8N1, no flow control: what a serial port opened by the application would show.
void MakeRawSerial(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) ThrowErrno("tcgetattr");
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) ThrowErrno("tcsetattr");
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

TPtySimulator::TPtySimulator(TSimOptions options) : sim_(options), pace_(options.Pace9600) {
  try {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) ThrowErrno("openpty");
    SetFlags(master_, true);
    SetFlags(slave_, false);
    MakeRawSerial(slave_);
    char name[256];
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
    for (int* fd : {&master_, &slave_, &wakeRead_, &wakeWrite_}) CloseFd(*fd);
    throw;
  }
  sim_.SetOutput([this](const uint8_t* data, size_t len) { Queue(data, len); });
  thread_ = std::thread([this] { Run(); });
}

TPtySimulator::~TPtySimulator() {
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

// How many bytes may go out now; when none, the milliseconds until the next one may.
int TPtySimulator::PaceTimeoutMs(size_t& allowed) {
  const auto now = std::chrono::steady_clock::now();
  if (!burstActive_) {
    burstActive_ = true;
    burstStart_ = now;
    burstWritten_ = 0;
  }
  const auto onLine = static_cast<size_t>((now - burstStart_) / kByteTime);
  allowed = onLine > burstWritten_ ? onLine - burstWritten_ : 0;
  if (allowed > 0) return -1;
  const auto next = burstStart_ + kByteTime * static_cast<int64_t>(burstWritten_ + 1);
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
  return static_cast<int>(std::max<int64_t>(1, wait.count()));
}

bool TPtySimulator::WriteOutput() {
  std::string chunk;
  {
    std::lock_guard lk(outMu_);
    chunk = out_.substr(0, kWriteChunk);
  }
  if (chunk.empty()) return false;
  size_t allowed = chunk.size();
  if (pace_ && PaceTimeoutMs(allowed) >= 0) return false;
  allowed = std::min(allowed, chunk.size());
  const ssize_t n = ::write(master_, chunk.data(), allowed);
  if (n <= 0) return false;
  burstWritten_ += static_cast<size_t>(n);
  std::lock_guard lk(outMu_);
  out_.erase(0, static_cast<size_t>(n));
  return true;
}

void TPtySimulator::Run() {
  uint8_t buffer[256];
  bool masterOk = true;
  while (!stop_) {
    bool pending;
    {
      std::lock_guard lk(outMu_);
      pending = !out_.empty();
    }
    if (!pending) burstActive_ = false;

    int timeout = -1;
    bool wantWrite = false;
    if (pending) {
      size_t allowed = 0;
      timeout = pace_ ? PaceTimeoutMs(allowed) : -1;
      wantWrite = timeout < 0;
    }
    if (!masterOk) timeout = timeout < 0 ? kRetryReadMs : std::min(timeout, kRetryReadMs);

    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {master_, 0, 0}};
    if (masterOk)
      fds[1].events = static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0));
    else
      fds[1].fd = -1;
    const int rc = ::poll(fds, 2, timeout);
    if (rc < 0) {
      if (errno == EINTR) continue;
      masterOk = false;  // nothing sensible is left to wait on; retry after a pause
      continue;
    }
    if (rc == 0 && !masterOk) masterOk = true;

    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    if (stop_) break;

    if (fds[1].revents & POLLIN) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        sim_.Receive(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        masterOk = false;
      }
    } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      masterOk = false;  // stop reading for a while rather than spin
    }
    if (fds[1].revents & POLLOUT) WriteOutput();
  }
}

}  // namespace kelsim
