/*
 * Queues traffic records in memory and writes them to a file from one background thread. Record
 * adds to the queue under FLock; Run swaps the whole queue out, formats and writes it unlocked,
 * then advances FDone, which Flush compares with FRecorded. Close joins that thread before it
 * writes the end record itself, so two threads never write to the file at once. The first write
 * error is kept, and text after it is dropped.
 */
#include "router/TrafficLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace kel {

namespace {

constexpr size_t kRecordOverhead = 48;  // what a queued record costs besides its data

std::string Failure(const std::string& fileName, const std::string& what, int error) {
  return "Cannot " + what + " the traffic log " + fileName + ": " + std::strerror(error) + ".";
}

// Opens for writing without following a link and without blocking on a FIFO; only a regular
// file is emptied, so naming a device or a pipe by mistake damages nothing.
int OpenLogFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    if (errno == ELOOP)
      throw ETrafficLogError("Cannot create the traffic log " + fileName +
                             ": it is a symbolic link; name the file itself.");
    throw ETrafficLogError(Failure(fileName, "create", errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ETrafficLogError("Cannot use " + fileName +
                           " as the traffic log: it is not a regular file.");
  }
  // The file is emptied only now, after the type check, not by O_TRUNC at the open. Setting the
  // flags to 0 drops O_NONBLOCK, which only the open needed.
  if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
    const int error = errno;
    ::close(fd);
    throw ETrafficLogError(Failure(fileName, "empty", error));
  }
  return fd;
}

std::string WallClockNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[64] = "unknown";
  if (::gmtime_r(&now, &utc)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

}  // namespace

TTrafficLog::TTrafficLog(const std::string& fileName, std::string_view program, size_t bufferBytes)
    : FFileName(fileName), FBufferBytes(bufferBytes), FStart(std::chrono::steady_clock::now()) {
  FFile = OpenLogFile(fileName);
  WriteText(TrafficLogHeader(program, WallClockNow()));
  // The destructor does not run when a constructor throws, so the file is closed here. The thread
  // has not started yet, so FWriteError can be read without the lock.
  if (!FWriteError.empty()) {
    ::close(FFile);
    throw ETrafficLogError(FWriteError);
  }
  FWriter = std::thread([this] { Run(); });
}

TTrafficLog::~TTrafficLog() {
  Close();
}

int64_t TTrafficLog::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               FStart)
      .count();
}

void TTrafficLog::Record(TTrafficKind kind, std::string_view data) {
  std::lock_guard lock(FLock);
  if (FClosing) return;
  const int64_t now = Now();  // under the lock, so the times in the file never go backwards
  const size_t cost = data.size() + kRecordOverhead;
  // With a buffer of 100 bytes, a 3-byte record costs 51; a second one would make 102 and is left
  // out.
  if (FPendingBytes + cost > FBufferBytes) {
    // Left out, and said so where it happened: consecutive ones share one marker.
    ++FLeftOut;
    // A smaller record may still fit after a marker. The next one left out then opens a new
    // marker, so each count stands at its place in time. Markers add nothing to FPendingBytes and
    // are queued even when the buffer is full.
    if (FPending.empty() || FPending.back().LeftOut == 0) {
      FPending.push_back({now, TTrafficKind::Note, {}, 0});
      ++FRecorded;
    }
    ++FPending.back().LeftOut;
  } else {
    FPending.push_back({now, kind, std::string(data), 0});
    FPendingBytes += cost;
    ++FRecorded;
  }
  FWake.notify_one();
}

void TTrafficLog::Run() {
  std::unique_lock lock(FLock);
  for (;;) {
    FWake.wait(lock, [this] { return FClosing || !FPending.empty(); });
    if (FPending.empty()) return;  // closing, and everything is written
    std::deque<TPending> batch;
    batch.swap(FPending);
    // The whole budget is free again before the batch is written, so a second bufferful can gather
    // during a slow write.
    FPendingBytes = 0;
    lock.unlock();
    std::string text;
    for (const auto& p : batch) {
      TTrafficRecord record{p.Micros, p.Kind, p.Data};
      if (p.LeftOut > 0)
        record.Data =
            std::to_string(p.LeftOut) + " record(s) left out here: the log's buffer was full";
      text += FormatTrafficRecord(record);
    }
    WriteText(text);
    lock.lock();
    // Markers count here as they do in FRecorded. The count also advances after a failed write, or
    // Flush would wait forever.
    FDone += batch.size();
    FWritten.notify_all();
  }
}

void TTrafficLog::WriteText(const std::string& text) {
  {
    std::lock_guard lock(FLock);
    if (!FWriteError.empty()) return;
  }
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(FFile, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in for it.
      const int error = n < 0 ? errno : EIO;
      std::lock_guard lock(FLock);
      FWriteError = Failure(FFileName, "write", error);
      return;
    }
    at += static_cast<size_t>(n);
  }
}

void TTrafficLog::Flush() {
  std::unique_lock lock(FLock);
  // Fixed once, so records added during the wait do not prolong it.
  const uint64_t target = FRecorded;
  FWritten.wait(lock, [&] { return FDone >= target; });
}

void TTrafficLog::Close(std::string_view reason) {
  std::lock_guard closeLock(FCloseLock);
  if (FClosed) return;
  FClosed = true;
  int64_t now;
  {
    std::lock_guard lock(FLock);
    FClosing = true;
    // Taken in the same locked section that sets FClosing, so no record in the file is later than
    // the end record.
    now = Now();
  }
  FWake.notify_one();
  if (FWriter.joinable()) FWriter.join();
  {
    std::lock_guard lock(FLock);
    FDone = FRecorded;
  }
  FWritten.notify_all();
  WriteText(FormatTrafficRecord({now, TTrafficKind::End, std::string(reason)}));
  if (::close(FFile) != 0) {
    const int error = errno;
    std::lock_guard lock(FLock);
    if (FWriteError.empty()) FWriteError = Failure(FFileName, "write", error);
  }
  FFile = -1;
}

std::string TTrafficLog::WriteError() const {
  std::lock_guard lock(FLock);
  return FWriteError;
}

uint64_t TTrafficLog::LeftOut() const {
  std::lock_guard lock(FLock);
  return FLeftOut;
}

}  // namespace kel
