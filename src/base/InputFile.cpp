/*
 * Loads regular files of limited size into memory and reports file faults as EInputFileError, with
 * a fault class for code and a reason for people. Checking and reading both start in OpenChecked,
 * so they refuse a file on the same grounds, and reading goes on with the descriptor that was
 * checked. RegularFileSize stands apart: it answers 0 where the others throw.
 */
#include "base/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/Quoted.h"

namespace kel {

namespace {

// The reason is set into the middle of a sentence, so reasons start in lower case and carry no
// full stop. A missing file gets a sentence of its own, without the reason.
std::string MessageOf(const std::string& fileName, TInputFault fault, const std::string& reason) {
  if (fault == TInputFault::Missing) return "The file " + Quoted(fileName) + " does not exist.";
  return "The file " + Quoted(fileName) + " cannot be read: " + reason + ".";
}

[[noreturn]] void Raise(const std::string& fileName, TInputFault fault, const std::string& reason) {
  throw EInputFileError(fileName, fault, reason);
}

// Takes the error number by value, so calls made while the message is built may change errno
// freely.
[[noreturn]] void RaiseSystemError(const std::string& fileName, int error) {
  switch (error) {
    case ENOENT:
    // A part of the path that should be a folder is something else, as in "a.txt/b" where a.txt is
    // a plain file, so the named file cannot exist.
    case ENOTDIR:
      Raise(fileName, TInputFault::Missing, "it does not exist");
    case EACCES:
    case EPERM:
      Raise(fileName, TInputFault::Permission, "permission denied");
    case EISDIR:
      Raise(fileName, TInputFault::NotRegular, "it is a folder, not a file");
    case ELOOP:
      Raise(fileName, TInputFault::Other, "its name is a loop of symbolic links");
    default: {
      std::string text = std::strerror(error);
      // Lowered to fit behind "cannot be read: ". The cast matters because tolower is undefined
      // for negative char values.
      if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      Raise(fileName, TInputFault::Other, text);
    }
  }
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a regular file";
  if (S_ISCHR(mode)) return "it is a character device, not a regular file";
  if (S_ISBLK(mode)) return "it is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

void CheckKindAndSize(const std::string& fileName, const struct stat& info, uint64_t maxBytes) {
  if (!S_ISREG(info.st_mode)) Raise(fileName, TInputFault::NotRegular, KindOf(info.st_mode));
  // Read only after the kind check, as st_size tells the content length of a regular file but not
  // of a device or pipe. A file of exactly maxBytes passes.
  const auto size = static_cast<uint64_t>(info.st_size);
  if (size > maxBytes)
    Raise(fileName, TInputFault::TooLarge,
          "it holds " + std::to_string(size) + " bytes, more than the limit of " +
              LimitText(maxBytes) + " for this kind of file");
}

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  ~TFileDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  // The source is left with -1, which its destructor skips, so the descriptor is closed only once.
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
  int Get() const { return FFd; }

 private:
  int FFd;
};

// Opens the file for reading once it is known to be a regular file within the limit: the name is
// looked at first so that a device is never opened, then the open descriptor is checked again in
// case the name was changed in between.
TFileDescriptor OpenChecked(const std::string& fileName, uint64_t maxBytes, struct stat& info) {
  if (fileName.empty()) Raise(fileName, TInputFault::Missing, "it does not exist");
  if (::stat(fileName.c_str(), &info) != 0) RaiseSystemError(fileName, errno);
  CheckKindAndSize(fileName, info, maxBytes);
  // O_NONBLOCK keeps the open from waiting for a writer if the name has become a FIFO since the
  // stat, and O_NOCTTY keeps a terminal from becoming the controlling one.
  TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) RaiseSystemError(fileName, errno);
  // Overwrites info, so the caller gets the size of the file actually opened, not of whatever the
  // name meant earlier.
  if (::fstat(file.Get(), &info) != 0) RaiseSystemError(fileName, errno);
  CheckKindAndSize(fileName, info, maxBytes);
  return file;
}

ssize_t ReadSome(const std::string& fileName, int fd, uint8_t* into, size_t count) {
  // A signal can interrupt a read before any byte arrives; that is retried, not reported. The
  // result may be less than count, and 0 means the end of the file.
  while (true) {
    const ssize_t n = ::read(fd, into, count);
    if (n >= 0) return n;
    if (errno != EINTR) RaiseSystemError(fileName, errno);
  }
}

}  // namespace

EInputFileError::EInputFileError(const std::string& fileName, TInputFault fault,
                                 const std::string& reason)
    : EMappingError(MessageOf(fileName, fault, reason)),
      FFileName(fileName),
      FFault(fault),
      FReason(reason) {}

std::string LimitText(uint64_t bytes) {
  // The remainder test keeps the text exact, since other sizes are given in bytes. Zero is a
  // multiple too, and the first test makes it "0 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

void CheckInputFile(const std::string& fileName, uint64_t maxBytes) {
  struct stat info {};
  OpenChecked(fileName, maxBytes, info);
}

// An empty result means the file passed. With an empty missingText, a missing file gives that same
// result.
std::string InputFileRefusal(const std::string& fileName, uint64_t maxBytes,
                             const std::string& missingText) {
  try {
    CheckInputFile(fileName, maxBytes);
    return {};
  } catch (const EInputFileError& e) {
    return e.Fault() == TInputFault::Missing ? missingText : e.what();
  }
}

std::vector<uint8_t> ReadInputFile(const std::string& fileName, uint64_t maxBytes) {
  struct stat info {};
  const TFileDescriptor file = OpenChecked(fileName, maxBytes, info);
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t got = 0;
  // One read may bring only part of the file, so the loop goes on until the size from fstat is
  // reached. If that was 100 and the end comes after 60, the file has shrunk.
  while (got < bytes.size()) {
    const ssize_t n = ReadSome(fileName, file.Get(), bytes.data() + got, bytes.size() - got);
    if (n == 0) Raise(fileName, TInputFault::Changed, "it was cut short while it was read");
    got += static_cast<size_t>(n);
  }
  uint8_t extra = 0;  // one byte more tells a file that grew meanwhile
  // An empty file skips the loop above, and this is then its only read.
  if (ReadSome(fileName, file.Get(), &extra, 1) != 0)
    Raise(fileName, TInputFault::Changed, "it grew while it was read");
  return bytes;
}

std::string ReadInputText(const std::string& fileName, uint64_t maxBytes) {
  const std::vector<uint8_t> bytes = ReadInputFile(fileName, maxBytes);
  return std::string(bytes.begin(), bytes.end());
}

// Follows symbolic links. A result of 0 does not tell an empty file from a missing or non-regular
// one.
uint64_t RegularFileSize(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<uint64_t>(info.st_size);
}

}  // namespace kel
