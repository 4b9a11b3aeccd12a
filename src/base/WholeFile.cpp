/*
 * ReadWholeFile opens first and judges the file by its descriptor, so the checks and the reading
 * concern the same file even if the name is changed meanwhile, and TFileDescriptor closes it on
 * return and on a throw alike.
 */
#include "base/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kel {

namespace {

[[noreturn]] void RaiseSystemError(int error) {
  throw EMappingError(std::strerror(error));
}

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool IsRegularFile(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
  // Non-blocking open so that a FIFO given by mistake cannot hang the caller; it is refused below.
  TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) RaiseSystemError(errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) RaiseSystemError(errno);
  if (S_ISDIR(info.st_mode)) RaiseSystemError(EISDIR);
  if (!S_ISREG(info.st_mode)) throw EMappingError("Not a regular file.");

  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t got = 0;
  // A file of the expected size can fill the buffer in one read; the extra 4096 bytes then give
  // the next read room to report the end with 0. A read of length 0 would return 0 as well and
  // hide bytes added since fstat.
  while (true) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
    const ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseSystemError(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace kel
