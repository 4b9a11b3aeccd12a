#include "base/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace kel {

namespace {

constexpr int kNameAttempts = 100;
constexpr size_t kMaxNameLength = 255;  // NAME_MAX of the usual Linux file systems

// A name no other save (of this process or another) is using: the process id, a serial number
// and the clock, after the target's own name so that a stray file shows what it belonged to.
std::string TemporaryName(const std::string& folderPrefix, const std::string& base) {
  static std::atomic<unsigned> serial{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000;
  const std::string suffix = "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) +
                             "-" + std::to_string(stamp) + ".tmp";
  // A target whose name is near the length limit must still get a temporary name that fits.
  const size_t room = kMaxNameLength - 1 - suffix.size();
  return folderPrefix + "." + base.substr(0, room) + suffix;
}

int OpenExclusive(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// 0 or the errno of the first failing write.
int WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // a regular file never takes nothing; do not spin
    written += static_cast<size_t>(n);
  }
  return 0;
}

int SyncFile(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// Makes the rename itself durable. The new file is complete and in place whatever happens here,
// so a failure is not reported: the caller could do nothing about it.
void SyncFolder(const std::string& folder) {
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  SyncFile(fd);
  ::close(fd);
}

// Creates the temporary file beside fileName, so that the rename stays within one file system:
// its descriptor, or minus the errno. folderPrefix is "dir/" for "dir/name", "/" for "/name",
// nothing for a name in the current folder.
int CreateTemporaryBeside(const std::string& fileName, std::string& folderPrefix,
                          std::string& temporary) {
  if (fileName.empty()) return -ENOENT;
  const size_t slash = fileName.find_last_of('/');
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  if (base.empty()) return -EISDIR;
  folderPrefix = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
  for (int attempt = 0;; ++attempt) {
    temporary = TemporaryName(folderPrefix, base);
    const int fd = OpenExclusive(temporary);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt + 1 >= kNameAttempts) return -errno;
  }
}

}  // namespace

int CheckReplaceable(const std::string& fileName) {
  struct stat target {};
  if (::stat(fileName.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return EISDIR;
  std::string folderPrefix;
  std::string temporary;
  const int fd = CreateTemporaryBeside(fileName, folderPrefix, temporary);
  if (fd < 0) return -fd;
  ::close(fd);
  ::unlink(temporary.c_str());
  return 0;
}

int ReplaceFileContents(const std::string& fileName, std::string_view bytes,
                        TReplaceStep* failedStep) {
  auto fail = [failedStep](TReplaceStep step, int error) {
    if (failedStep != nullptr) *failedStep = step;
    return error;
  };
  std::string folderPrefix;
  std::string temporary;
  const int fd = CreateTemporaryBeside(fileName, folderPrefix, temporary);
  if (fd < 0) return fail(TReplaceStep::Create, -fd);

  struct stat old {};
  if (::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd, old.st_mode & 07777);  // best effort: the contents matter more than the mode

  auto abandon = [&](TReplaceStep step, int error) {
    ::unlink(temporary.c_str());
    return fail(step, error);
  };
  int error = WriteAll(fd, bytes);
  if (error == 0) error = SyncFile(fd);
  if (error != 0) {
    ::close(fd);
    return abandon(TReplaceStep::Write, error);
  }
  // Linux releases the descriptor even when close reports EINTR, and the data is already synced.
  if (::close(fd) != 0 && errno != EINTR) return abandon(TReplaceStep::Write, errno);
  if (::rename(temporary.c_str(), fileName.c_str()) != 0)
    return abandon(TReplaceStep::Rename, errno);

  SyncFolder(folderPrefix.empty() ? "." : folderPrefix);
  return 0;
}

}  // namespace kel
