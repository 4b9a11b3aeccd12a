// The line traffic log: every byte sent and received, with the operation in progress, written to
// a file in the format of TrafficLogFormat.h, for support to read and for kelsim to play back.
//
// Recording never waits for the disk: a record is copied into a bounded buffer under a short lock
// and written by the log's own thread. When the buffer is full the records that do not fit are
// left out and a "note" record at their place says how many; the line never waits. Each record is
// handed to the system as soon as the thread takes it, so a program that ends abruptly loses at
// most what was still in the buffer; Close writes the rest and an "end" record.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "router/TrafficLogFormat.h"

namespace kel {

class ETrafficLogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TTrafficLog {
 public:
  static constexpr size_t kDefaultBufferBytes = size_t{4} << 20;

  // Creates the file, or empties an existing regular file of that name, with the usual
  // permissions (0666 less the umask). A symbolic link, a folder or a device is refused. Raises
  // ETrafficLogError naming the file and the system's reason.
  TTrafficLog(const std::string& fileName, std::string_view program,
              size_t bufferBytes = kDefaultBufferBytes);
  ~TTrafficLog();  // Close()
  TTrafficLog(const TTrafficLog&) = delete;
  TTrafficLog& operator=(const TTrafficLog&) = delete;

  // Any thread. Never blocks on the file; after Close nothing more is recorded.
  void Record(TTrafficKind kind, std::string_view data);
  // Waits until every record made so far has been handed to the system (or could not be).
  void Flush();
  // Writes what is buffered and the "end" record (with `reason` when the end is not a normal
  // one), and closes the file. Any thread; only the first call does anything.
  void Close(std::string_view reason = {});

  const std::string& FileName() const { return FFileName; }
  // The first failure to write the file ("" while none); records after it are lost, and the
  // front end tells the user.
  std::string WriteError() const;
  // Records left out because the buffer was full, so far.
  uint64_t LeftOut() const;

 private:
  struct TPending {
    int64_t Micros;
    TTrafficKind Kind;
    std::string Data;
    uint64_t LeftOut = 0;  // a marker: this many records were left out here
  };
  int64_t Now() const;
  void Run();
  void WriteText(const std::string& text);  // the writer's thread, or Close after it ended

  const std::string FFileName;
  const size_t FBufferBytes;
  const std::chrono::steady_clock::time_point FStart;
  int FFile = -1;

  mutable std::mutex FLock;
  std::condition_variable FWake;     // the writer: records are waiting, or closing
  std::condition_variable FWritten;  // Flush: a batch was written
  std::deque<TPending> FPending;     // under FLock
  size_t FPendingBytes = 0;          // under FLock
  uint64_t FRecorded = 0;            // under FLock: records and markers queued
  uint64_t FDone = 0;                // under FLock: of them, written (or failed)
  uint64_t FLeftOut = 0;             // under FLock
  bool FClosing = false;             // under FLock
  std::string FWriteError;           // under FLock

  std::mutex FCloseLock;  // one Close at a time
  bool FClosed = false;   // under FCloseLock
  std::thread FWriter;
};

}  // namespace kel
