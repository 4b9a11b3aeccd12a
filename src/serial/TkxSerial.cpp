#include "serial/TkxSerial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>

namespace kel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChunkSize = 255;
constexpr int kWaitWithoutTimeout = -1;  // poll(): until something happens

ESerialError LastError() {
  return ESerialError(errno);
}

// DTR and RTS held inactive. A pseudo-terminal has no modem lines and refuses the call.
void DropModemLines(int fd) {
  const int lines = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) throw LastError();
}

}  // namespace

ESerialError::ESerialError(int errorCode)
    : runtime_error(std::system_category().message(errorCode)), FErrorCode(errorCode) {}

ESerialError::ESerialError(int errorCode, const std::string& text)
    : runtime_error(text), FErrorCode(errorCode) {}

TkxSerial::TFd& TkxSerial::TFd::operator=(TFd&& other) noexcept {
  if (this != &other) {
    if (FFd >= 0) ::close(FFd);
    FFd = other.Release();
  }
  return *this;
}

TkxSerial::TFd::~TFd() {
  if (FFd >= 0) ::close(FFd);
}

TkxSerial::TkxSerial(int portNumber) : TkxSerial("COM" + std::to_string(portNumber)) {}

TkxSerial::TkxSerial(const std::string& name)
    : FPortName(name), FPort(OpenLocked(TPortName::Parse(name).DevicePath(), FLineState)) {
  try {
    StartReader();
  } catch (...) {
    ::ioctl(FPort.Get(), TIOCNXCL);  // see the destructor: the next opener would find it busy
    throw;
  }
}

void TkxSerial::StartReader() {
  CreateWakePipe();
  FReading = true;
  try {
    FReader = std::thread(&TkxSerial::ReaderLoop, this);
  } catch (const std::system_error& e) {
    FReading = false;
    throw ESerialError(e.code().value());
  }
}

TkxSerial::~TkxSerial() {
  const char wake = 1;
  // A full pipe wakes the reader just as well, so the result does not matter.
  [[maybe_unused]] const ssize_t written = ::write(FWakeWrite.Get(), &wake, 1);
  if (FReader.joinable()) FReader.join();
  // Exclusive mode outlives the descriptor on a device that someone else keeps open (a
  // pseudo-terminal whose other side stays up); give the port back for the next opener.
  if (FPort.Get() >= 0) ::ioctl(FPort.Get(), TIOCNXCL);
}

TkxSerial::TFd TkxSerial::OpenLocked(const std::string& device, termios& applied) {
  if (const std::string holder = FLock.Take(device, LockFolder()); !holder.empty())
    throw ESerialError(EBUSY, "in use by " + holder);
  try {
    TFd fd = OpenPort(device, applied);
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::ioctl(fd.Get(), TIOCNXCL);
      if (error != EWOULDBLOCK) throw ESerialError(error);
      const int holder = FlockHolder(fd.Get());
      if (holder > 0) throw ESerialError(EBUSY, "in use by " + ProcessText(holder));
      throw ESerialError(EBUSY);
    }
    return fd;
  } catch (...) {
    FLock.Release();
    throw;
  }
}

TkxSerial::TFd TkxSerial::OpenPort(const std::string& device, termios& applied) {
  TFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) throw LastError();
  if (::ioctl(fd.Get(), TIOCEXCL) != 0) throw LastError();
  try {
    ConfigurePort(fd.Get(), applied);
  } catch (...) {
    ::ioctl(fd.Get(), TIOCNXCL);  // exclusive mode belongs to the device, not to this descriptor
    throw;
  }
  return fd;
}

void TkxSerial::ConfigurePort(int fd, termios& applied) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) throw LastError();
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // Reads never block: the reader waits in poll() and times the silence itself.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0) throw LastError();
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) throw LastError();
  // tcsetattr succeeds when any part was taken; keep what the driver really holds.
  if (::tcgetattr(fd, &applied) != 0) throw LastError();
  DropModemLines(fd);
  // Whatever waited in the driver from before the port was ours is not a reply to us.
  ::tcflush(fd, TCIFLUSH);
  // Linux has no call to size the driver's queues; its tty buffers serve as they are.
}

void TkxSerial::CreateWakePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw LastError();
  FWakeRead = TFd(fds[0]);
  FWakeWrite = TFd(fds[1]);
}

void TkxSerial::SetTimeouts(const TSerialTimeouts& timeouts) {
  FReadInterval = timeouts.ReadInterval;
}

void TkxSerial::SetOnData(TSerialDataEvent handler) {
  auto next = handler ? std::make_shared<const TSerialDataEvent>(std::move(handler)) : nullptr;
  std::lock_guard lock(FHandlerLock);
  FOnData.swap(next);
}

void TkxSerial::SetOnLineLost(TSerialLineLostEvent handler) {
  TSerialLineLostEvent owed;
  {
    std::lock_guard lock(FHandlerLock);
    FOnLineLost = handler;
    if (FLineLostOwed && handler) {
      FLineLostOwed = false;
      owed = std::move(handler);
    }
  }
  if (owed) owed(LostText());
}

// ---- Writing ----

void TkxSerial::Write(const void* buffer, int count) {
  if (count <= 0) return;
  // Nobody would hear the reply; a port whose device has gone may even take the bytes.
  if (!FReading) throw ESerialError(EIO, LostText());
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (CharDelay == 0) {
    WriteAll(bytes, count);
    return;
  }
  WritePaced(bytes, count);
}

namespace {

// The gaps are a millisecond or so; the kernel's default timer slack (50 us) would add to every
// one of them. Fine slack for the length of a paced write, the thread's own afterwards.
class TFineTimerSlack {
 public:
  TFineTimerSlack() : FPrevious(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    if (FPrevious > 0) ::prctl(PR_SET_TIMERSLACK, kSlackNs, 0, 0, 0);
  }
  ~TFineTimerSlack() {
    if (FPrevious > 0) ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(FPrevious), 0, 0, 0);
  }
  TFineTimerSlack(const TFineTimerSlack&) = delete;
  TFineTimerSlack& operator=(const TFineTimerSlack&) = delete;

 private:
  static constexpr unsigned long kSlackNs = 1000;
  int FPrevious;
};

}  // namespace

// Byte i goes when byte i - 1 has had its time on the line and its gap after it. The deadline
// is taken from the moment the write handed the byte over, never from after the drain or the
// sleep, so their own costs do not add up from byte to byte.
void TkxSerial::WritePaced(const uint8_t* data, int count) {
  const TFineTimerSlack slack;
  const std::chrono::nanoseconds gap =
      std::chrono::milliseconds(std::max(CharDelay, MinimumTimerPeriod()));
  Clock::time_point next;
  for (int i = 0; i < count; ++i) {
    if (i > 0) AwaitGap(next, gap);
    WriteAll(data + i, 1);
    next = Clock::now() + kByteTime + gap;
  }
  AwaitGap(next, gap);  // the last byte's gap is over before the next write can start
}

void TkxSerial::AwaitGap(Clock::time_point due, std::chrono::nanoseconds gap) {
  FGapWait.Until(due);
  // By now the byte has left, unless the port started it late (an adapter that sends in its own
  // time); then the drain waits for it, and the gap is counted from there. The driver is asked
  // rather than the drain timed: a drain that was merely preempted is no late byte.
  const bool late = StillSending();
  Drain();
  if (late) FGapWait.Until(Clock::now() + gap);
}

// What tcdrain waits for: bytes in the driver's queue, and, where the driver can tell, a
// transmitter that is not yet empty. A pseudo-terminal has neither.
bool TkxSerial::StillSending() const {
  int queued = 0;
  if (::ioctl(FPort.Get(), TIOCOUTQ, &queued) == 0 && queued > 0) return true;
  unsigned int status = 0;
  return ::ioctl(FPort.Get(), TIOCSERGETLSR, &status) == 0 && (status & TIOCSER_TEMT) == 0;
}

void TkxSerial::Drain() {
  while (::tcdrain(FPort.Get()) != 0)
    if (errno != EINTR) RaiseWriteError();
}

// The port is non-blocking for the reader's sake, so a full driver queue is waited out here.
void TkxSerial::WriteAll(const uint8_t* data, int count) {
  auto lastTaken = Clock::now();
  while (count > 0) {
    const ssize_t n = ::write(FPort.Get(), data, static_cast<size_t>(count));
    if (n > 0) {
      data += n;
      count -= static_cast<int>(n);
      lastTaken = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) RaiseWriteError();
    const auto left = lastTaken + std::chrono::milliseconds(kWriteStallMs) - Clock::now();
    if (left <= Clock::duration::zero()) {
      throw ESerialError(ETIMEDOUT, FPortName + ": the line has taken nothing for " +
                                        std::to_string(kWriteStallMs / 1000) +
                                        " seconds; the other end is not reading.");
    }
    pollfd out{FPort.Get(), POLLOUT, 0};
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (::poll(&out, 1, static_cast<int>(waitMs)) < 0 && errno != EINTR) RaiseWriteError();
  }
}

// A device that has hung up or gone away answers EIO (ENXIO, ENODEV once unplugged).
void TkxSerial::RaiseWriteError() const {
  const int code = errno;
  if (code == EIO || code == ENXIO || code == ENODEV || !FReading)
    throw ESerialError(code, LostText());
  throw ESerialError(code);
}

// ---- Reading ----

void TkxSerial::ReaderLoop() {
  std::array<uint8_t, kChunkSize> buffer{};
  for (;;) {
    int count = 0;
    const TChunkEnd end = ReadChunk(buffer.data(), count);
    if (end == TChunkEnd::Shutdown) break;
    if (count > 0) Deliver(buffer.data(), count);
    if (end == TChunkEnd::LineGone) {
      // A lost port is nobody's: another program (or this one, afresh) may take the device. The
      // locks go before the port says it has stopped reading, so whoever sees that finds them
      // free.
      ::flock(FPort.Get(), LOCK_UN);
      FLock.Release();
      FReading = false;
      ReportLineLost();
      return;
    }
  }
  FReading = false;
}

void TkxSerial::ReportLineLost() {
  TSerialLineLostEvent handler;
  {
    std::lock_guard lock(FHandlerLock);
    handler = FOnLineLost;
    FLineLostOwed = !handler;
  }
  if (!handler) return;
  try {
    handler(LostText());
  } catch (...) {
    ++FHandlerErrors;
  }
}

// Waits for a first byte and hands over what the driver holds by then; with a read interval,
// gathers on until the buffer is full or the line has been silent for the interval.
TkxSerial::TChunkEnd TkxSerial::ReadChunk(uint8_t* buffer, int& count) {
  count = 0;
  Clock::time_point lastByte;
  for (;;) {
    int timeoutMs = kWaitWithoutTimeout;  // until the first byte
    if (count > 0) {
      const auto left = lastByte + std::chrono::milliseconds(FReadInterval.load()) - Clock::now();
      if (left <= Clock::duration::zero()) return TChunkEnd::Ready;
      timeoutMs = static_cast<int>(
          std::min<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), INT_MAX));
    }
    switch (WaitForPort(timeoutMs)) {
      case TWaitResult::Timeout:
        continue;  // the silence is checked against the clock above
      case TWaitResult::Wake:
        return TChunkEnd::Shutdown;
      case TWaitResult::LineGone:
        return TChunkEnd::LineGone;
      case TWaitResult::Data:
        break;
    }
    const ssize_t n = ::read(FPort.Get(), buffer + count, static_cast<size_t>(kChunkSize - count));
    if (n > 0) {
      count += static_cast<int>(n);
      lastByte = Clock::now();
      if (count == kChunkSize || FReadInterval.load() == 0) return TChunkEnd::Ready;
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // Readable yet nothing to read, or EIO: the line has hung up. Waiting again would spin.
      return TChunkEnd::LineGone;
    }
  }
}

TkxSerial::TWaitResult TkxSerial::WaitForPort(int timeoutMs) const {
  std::array<pollfd, 2> fds{{{FPort.Get(), POLLIN, 0}, {FWakeRead.Get(), POLLIN, 0}}};
  int ready;
  while ((ready = ::poll(fds.data(), fds.size(), timeoutMs)) < 0)
    if (errno != EINTR) return TWaitResult::LineGone;
  if (ready == 0) return TWaitResult::Timeout;
  if (fds[1].revents != 0) return TWaitResult::Wake;
  if ((fds[0].revents & POLLIN) != 0) return TWaitResult::Data;
  return TWaitResult::LineGone;  // POLLHUP, POLLERR or POLLNVAL with nothing to read
}

void TkxSerial::Deliver(const uint8_t* buffer, int count) {
  std::shared_ptr<const TSerialDataEvent> handler;
  {
    std::lock_guard lock(FHandlerLock);
    handler = FOnData;
  }
  if (!handler) {
    ++FDroppedChunks;
    return;
  }
  // The handler may raise (a full receive queue, say); later chunks must still be delivered.
  try {
    (*handler)(buffer, count);
  } catch (...) {
    ++FHandlerErrors;
  }
}

}  // namespace kel
