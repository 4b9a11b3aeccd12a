// One RS-232 port: fixed line settings (9600 8N1, no flow control), writes with an optional pause
// after each byte, and a reader thread that hands every received chunk to a single data handler.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "serial/DeadlineWait.h"
#include "serial/PortLock.h"
#include "serial/PortName.h"

namespace kel {

// Milliseconds. Reads and writes have no total time-out: the router layer times its replies.
struct TSerialTimeouts {
  // 0: every read is handed over as soon as it returns, whatever the line does next. Otherwise a
  // chunk gathers until the line has been silent this long (or 255 bytes have come); nothing in
  // the protocol needs that, and it costs the interval on every reply.
  uint32_t ReadInterval = 0;
};

// Called on the reader thread with each received chunk (1 to 255 bytes).
using TSerialDataEvent = std::function<void(const uint8_t* buffer, int count)>;
// Called once when the line has gone away (hang-up, unplugged adapter, read error), with the text
// that says so ("COM1: connection lost").
using TSerialLineLostEvent = std::function<void(const std::string& text)>;

// Carries the operating system's text for the error code, or a text of the port's own.
class ESerialError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
  explicit ESerialError(int errorCode);
  ESerialError(int errorCode, const std::string& text);
  int ErrorCode() const { return FErrorCode; }

 private:
  int FErrorCode = 0;
};

class TkxSerial {
 public:
  // Opens "COM" + portNumber.
  explicit TkxSerial(int portNumber);
  // Opens the port `name` gives (TPortName::Parse: "COMn", a device path, or a name under /dev),
  // which its texts keep as given; starts the reader. Raises ESerialError and
  // leaves nothing open on any failure. Another program on the port is refused three ways, root
  // included: its lock file (TPortLock, in LockFolder()), an flock on the device, and exclusive
  // mode (which root passes). A refusal is EBUSY with the text "in use by process PID (PROGRAM)"
  // when the holder is known.
  explicit TkxSerial(const std::string& name);
  // Stops the reader and closes the port; never throws. The data handler must not destroy the
  // port it is called from.
  ~TkxSerial();
  TkxSerial(const TkxSerial&) = delete;
  TkxSerial& operator=(const TkxSerial&) = delete;

  void SetTimeouts(const TSerialTimeouts& timeouts);

  // Sends count bytes; with CharDelay != 0 one byte at a time, each on its own with a gap of at
  // least max(CharDelay, MinimumTimerPeriod()) ms after it, and returns once the last gap is over.
  // The gaps run by deadlines on the monotonic clock: a byte written at t has left the port by
  // t + kByteTime, so the next goes at t + kByteTime + gap, whatever the calls in between cost,
  // and never before (the wait wakes a little early and spins the rest, see TDeadlineWait);
  // a port that still holds the byte then (it started late) is drained first and the whole gap
  // follows the drain. Raises ESerialError on failure: with
  // LostText() once the line has gone away, and when the port has taken no byte for
  // kWriteStallMs (a far end that stopped reading).
  void Write(const void* buffer, int count);
  // A driver queue of 4 KB drains to its wake-up mark in about 4 s at 9600 baud; a port that takes
  // nothing for longer than this has stopped.
  static constexpr int kWriteStallMs = 10000;

  // Replaces the data handler in one step; an empty handler drops received chunks. A call already
  // running on the reader thread finishes with the handler it started with.
  void SetOnData(TSerialDataEvent handler);
  // The line-lost handler fires once, on the reader thread; when the line went before a handler
  // was set, the next one set fires at once on the caller's thread.
  void SetOnLineLost(TSerialLineLostEvent handler);

  static constexpr const char* kConnectionLost = "connection lost";
  std::string LostText() const { return FPortName + ": " + kConnectionLost; }

  int CharDelay = 0;  // ms between bytes written; 0 = each buffer in one write
  static constexpr int MinimumTimerPeriod() { return 1; }
  // One byte on the line: 10 bits (8N1) at 9600 baud.
  static constexpr std::chrono::nanoseconds kByteTime{1041667};

  const std::string& PortName() const { return FPortName; }
  // Why the port is held without a lock file ("" when one was taken): a lock folder this user
  // cannot write. The lock file and the flock go when the port closes or its line is lost (on
  // the reader thread), so nothing here tells whether a file is held now.
  const std::string& LockNote() const { return FLock.Note(); }
  const termios& LineState() const { return FLineState; }  // as the driver took it at open

  // Diagnostics.
  int HandlerErrors() const { return FHandlerErrors.load(); }  // exceptions the handler threw
  int DroppedChunks() const { return FDroppedChunks.load(); }  // chunks read with no handler set
  bool Reading() const { return FReading.load(); }             // false once the line has gone away

 private:
  // Owns one file descriptor.
  class TFd {
   public:
    TFd() = default;
    explicit TFd(int fd) : FFd(fd) {}
    TFd(TFd&& other) noexcept : FFd(other.Release()) {}
    TFd& operator=(TFd&& other) noexcept;
    ~TFd();
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

   private:
    int FFd = -1;
  };

  enum class TChunkEnd { Ready, LineGone, Shutdown };
  enum class TWaitResult { Data, Timeout, Wake, LineGone };

  TFd OpenLocked(const std::string& device, termios& applied);
  static TFd OpenPort(const std::string& device, termios& applied);
  static void ConfigurePort(int fd, termios& applied);
  void StartReader();
  void CreateWakePipe();
  void ReaderLoop();
  TChunkEnd ReadChunk(uint8_t* buffer, int& count);
  TWaitResult WaitForPort(int timeoutMs) const;
  void Deliver(const uint8_t* buffer, int count);
  void ReportLineLost();
  void WriteAll(const uint8_t* data, int count);
  void WritePaced(const uint8_t* data, int count);
  void AwaitGap(std::chrono::steady_clock::time_point due, std::chrono::nanoseconds gap);
  void Drain();
  bool StillSending() const;
  [[noreturn]] void RaiseWriteError() const;

  std::string FPortName;
  std::atomic<uint32_t> FReadInterval{TSerialTimeouts{}.ReadInterval};  // read by the reader
  termios FLineState{};
  TPortLock FLock;  // before FPort: taken before the open, given back after the close
  TFd FPort;
  TFd FWakeRead;  // self-pipe that wakes the reader for shutdown
  TFd FWakeWrite;
  TDeadlineWait FGapWait;  // learns how late this machine wakes, for the gaps of paced writes

  std::mutex FHandlerLock;  // guards FOnData, FOnLineLost and FLineLostOwed
  std::shared_ptr<const TSerialDataEvent> FOnData;
  TSerialLineLostEvent FOnLineLost;
  bool FLineLostOwed = false;  // the line went while no line-lost handler was set
  std::atomic<int> FHandlerErrors{0};
  std::atomic<int> FDroppedChunks{0};
  std::atomic<bool> FReading{false};
  std::thread FReader;  // last: started once everything above is in place
};

}  // namespace kel
