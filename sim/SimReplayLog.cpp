/*
 * Turns the text of a recorded traffic log into a script of commands with timed replies, and reads
 * such a log from disk. The parser goes line by line: each "tx" record opens a step, and each "rx"
 * record joins the latest step, or the opening chunks when no command came yet. The first damaged
 * record ends the parse with a warning and keeps the steps gathered so far; an error is set only
 * when the text is empty or its first line is not the expected header. The file reader hands over
 * the text only after a complete read.
 */
#include "sim/SimReplayLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace kelsim {

namespace {

constexpr std::string_view kFirstLine = "# KEL line traffic, format 1";
// Bounds the bytes one record may claim, 16,777,216, before anything is multiplied or stored.
constexpr size_t kMaxBytes = size_t{1} << 24;

// Lower-case digits give -1 like any other character, so a record written with them counts as
// damaged.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "12.345678" as microseconds.
bool ReadTime(std::string_view text, long long& micros) {
  // At most 12 digits before the point keep w * 1000000 below 10^18, which fits a long long. The
  // fraction must have exactly six digits because it is added as microseconds without scaling: 12
  // * 1000000 + 345678 = 12345678.
  const size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0 || point > 12) return false;
  const std::string_view whole = text.substr(0, point), fraction = text.substr(point + 1);
  if (!Digits(whole) || fraction.size() != 6 || !Digits(fraction)) return false;
  long long w = 0, f = 0;
  std::from_chars(whole.data(), whole.data() + whole.size(), w);
  std::from_chars(fraction.data(), fraction.data() + fraction.size(), f);
  micros = w * 1000000 + f;
  return true;
}

// "3 7E 56 0D | ~V." -> the bytes.
bool ReadBytes(std::string_view rest, std::string& bytes) {
  const size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::string_view countText = rest.substr(0, blank);
  size_t count = 0;
  if (!Digits(countText) || countText.size() > 9) return false;
  std::from_chars(countText.data(), countText.data() + countText.size(), count);
  // Each byte takes three characters, its separator included, so this check keeps rest[at + 1] in
  // range below. In "3 7E 56 0D" the blank is at 1 and the size is 10, and 10 - 1 = 9 is just
  // enough for 3 bytes.
  if (count == 0 || count > kMaxBytes || rest.size() - blank < 3 * count) return false;
  bytes.clear();
  size_t at = blank + 1;
  for (size_t k = 0; k < count; ++k, at += 3) {
    const int hi = HexDigit(rest[at]), lo = HexDigit(rest[at + 1]);
    if (hi < 0 || lo < 0 || (at + 2 < rest.size() && rest[at + 2] != ' ')) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  // After the loop, at - 1 is the place right behind the last byte: 10 in the example, where " |
  // ~V." begins. More hex bytes than the count announces leave a tail such as " 0D", which is
  // refused.
  const std::string_view tail = at - 1 < rest.size() ? rest.substr(at - 1) : std::string_view();
  return tail.empty() || tail.starts_with(" | ");
}

}  // namespace

TReplayScript ReadReplayScript(std::string_view text) {
  TReplayScript script;
  std::string operation;
  long long commandTime = 0;
  size_t lineNumber = 0;
  for (size_t at = 0; at < text.size();) {
    ++lineNumber;
    // A line counts only with its newline, so a last line without one is taken as cut off even if
    // its record looks whole.
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      if (lineNumber > 1)
        script.Warnings.push_back("the log is cut off in line " + std::to_string(lineNumber) +
                                  "; it is played up to there");
      else
        script.Error = "not a KEL line traffic log";
      break;
    }
    std::string_view line = text.substr(at, end - at);
    // Moved on before the line is examined, so that each "continue" below goes on with the next
    // line.
    at = end + 1;
    if (lineNumber == 1) {
      if (line != kFirstLine) {
        script.Error = "not a KEL line traffic log";
        break;
      }
      continue;
    }
    if (line.starts_with('#')) continue;
    const auto damaged = [&] {
      script.Warnings.push_back("line " + std::to_string(lineNumber) +
                                " is not a record; the log is played up to there");
    };
    // An empty or all-blank line gives npos here; std::min turns that into the line's size, the
    // line becomes empty, and the next check reports it as damaged.
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
    const size_t blank = line.find(' ');
    long long micros = 0;
    if (blank == std::string_view::npos || !ReadTime(line.substr(0, blank), micros)) {
      damaged();
      break;
    }
    std::string_view rest = line.substr(blank + 1);
    const size_t kindEnd = rest.find(' ');
    const std::string_view kind = rest.substr(0, kindEnd);
    rest = kindEnd == std::string_view::npos ? std::string_view() : rest.substr(kindEnd + 1);
    if (kind == "tx" || kind == "rx") {
      std::string bytes;
      if (!ReadBytes(rest, bytes)) {
        damaged();
        break;
      }
      if (kind == "tx") {
        // The operation is copied, not moved, because it applies to each following command until
        // the next "op" record.
        script.Steps.push_back(
            {script.Steps.size() + 1, lineNumber, operation, std::move(bytes), {}});
        commandTime = micros;
      } else {
        auto& replies = script.Steps.empty() ? script.Opening : script.Steps.back().Replies;
        // A reply is timed from its command: "tx" at 12.000000 and "rx" at 12.345678 give 345678
        // microseconds. Before the first command the record's own time is the delay. A time that
        // runs backwards is raised to zero below.
        const long long after = script.Steps.empty() ? micros : micros - commandTime;
        replies.push_back(
            {std::chrono::microseconds(after > 0 ? after : 0), std::move(bytes), lineNumber});
      }
    } else if (kind == "op") {
      operation = std::string(rest);
    } else if (kind == "note") {
      script.Warnings.push_back("line " + std::to_string(lineNumber) + ": " + std::string(rest));
    } else if (kind != "status" && kind != "timeout" && kind != "lost" && kind != "end") {
      // The four kinds named in the condition pass without effect; even "end" does not stop the
      // reading.
      damaged();
      break;
    }
  }
  if (lineNumber == 0) script.Error = "not a KEL line traffic log";
  return script;
}

}  // namespace kelsim

namespace kelsim {

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a regular file";
  if (S_ISCHR(mode)) return "it is a character device, not a regular file";
  if (S_ISBLK(mode)) return "it is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

// Empty when the file may be read.
std::string Refusal(const struct stat& info, uint64_t limit) {
  if (!S_ISREG(info.st_mode)) return KindOf(info.st_mode);
  if (static_cast<uint64_t>(info.st_size) > limit)
    return "it holds " + std::to_string(info.st_size) + " bytes, more than the limit of " +
           std::to_string(limit) + " bytes";
  return {};
}

}  // namespace

// On failure `text` keeps what the caller had in it; on success `error` is left as it was.
bool ReadReplayLogFile(const std::string& fileName, std::string& text, std::string& error,
                       uint64_t limit) {
  const auto fail = [&](const std::string& reason) {
    error = "cannot read \"" + fileName + "\": " + reason;
    return false;
  };
  const auto failErrno = [&](int code) {
    return fail(code == ENOENT ? std::string("it does not exist") : std::strerror(code));
  };
  // The name is looked at before the open so a device is never opened, and the open file again.
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return failErrno(errno);
  if (std::string why = Refusal(info, limit); !why.empty()) return fail(why);
  // Should the name have become a FIFO since the stat, O_NONBLOCK keeps the open from waiting for
  // a writer; O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failErrno(errno);
  // Closes the descriptor on each return below, and is declared only once fd is known to be valid.
  struct TClose {
    int Fd;
    ~TClose() { ::close(Fd); }
  } closeAfter{fd};
  // The size used from here on is that of the file actually open, not of whatever the name meant
  // earlier.
  if (::fstat(fd, &info) != 0) return failErrno(errno);
  if (std::string why = Refusal(info, limit); !why.empty()) return fail(why);

  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t got = 0;
  // One byte beyond the size tells a file that grew meanwhile.
  char extra = 0;
  while (true) {
    // Once the buffer is full, one more byte is asked for: 0 means the file ended exactly at its
    // size, anything more that it grew. An empty file goes straight to this last step.
    char* into = got < bytes.size() ? bytes.data() + got : &extra;
    const size_t want = got < bytes.size() ? bytes.size() - got : 1;
    const ssize_t n = ::read(fd, into, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failErrno(errno);
    if (got == bytes.size()) {
      if (n > 0) return fail("it grew while it was read");
      break;
    }
    // Without this the unread rest of the buffer would pass as zero bytes of the log.
    if (n == 0) return fail("it was cut short while it was read");
    got += static_cast<size_t>(n);
  }
  text = std::move(bytes);
  return true;
}

}  // namespace kelsim
