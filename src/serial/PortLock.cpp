#include "serial/PortLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>

namespace kel {

namespace {

constexpr int kTakeAttempts = 5;      // a stale lock removed and another program quicker each time
constexpr size_t kMaxLockBytes = 64;  // a process id and blanks; anything longer is no lock

// The lock files this process holds: one naming this process is another port's of ours, not a
// leftover of an earlier process that had the same id.
std::mutex gHeldLock;
std::set<std::string> gHeld;

bool HeldHere(const std::string& path) {
  std::lock_guard lock(gHeldLock);
  return gHeld.count(path) != 0;
}

void NoteHeld(const std::string& path, bool held) {
  std::lock_guard lock(gHeldLock);
  if (held)
    gHeld.insert(path);
  else
    gHeld.erase(path);
}

bool IsDirectory(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The process id a lock file holds, 0 when it holds none (missing, empty, not a number).
int LockHolder(const std::string& path, bool& exists) {
  exists = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    exists = errno != ENOENT;
    return 0;
  }
  exists = true;
  char buf[kMaxLockBytes + 1];
  const ssize_t n = ::read(fd, buf, kMaxLockBytes + 1);
  ::close(fd);
  if (n <= 0 || static_cast<size_t>(n) > kMaxLockBytes) return 0;
  std::string_view text(buf, static_cast<size_t>(n));
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  if (text.empty() || text.size() > 10) return 0;
  long pid = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 && pid <= INT_MAX ? static_cast<int>(pid) : 0;
}

bool ProcessAlive(int pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string LockContent(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

}  // namespace

std::string LockFolder() {
  if (const char* own = std::getenv("KEL_LOCK_DIR"); own && *own) return own;
  if (IsDirectory("/run/lock")) return "/run/lock";
  return "/var/lock";
}

std::string LockName(const std::string& device) {
  std::string path = device;
  if (char* resolved = ::realpath(device.c_str(), nullptr)) {
    path = resolved;
    std::free(resolved);
  }
  constexpr std::string_view kDev = "/dev/";
  std::string name;
  if (path.compare(0, kDev.size(), kDev) == 0) {
    name = path.substr(kDev.size());
  } else {
    const auto slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

std::string ProcessText(int pid) {
  std::string text = "process " + std::to_string(pid);
  const std::string comm = "/proc/" + std::to_string(pid) + "/comm";
  const int fd = ::open(comm.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[64];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  std::string program(buf, n > 0 ? static_cast<size_t>(n) : 0);
  while (!program.empty() && program.back() == '\n') program.pop_back();
  return program.empty() ? text : text + " (" + program + ")";
}

int FlockHolder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%lu", ::major(st.st_dev), ::minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  const int locks = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (locks < 0) return 0;
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(locks, buf, sizeof buf)) > 0 && text.size() < (1u << 20);)
    text.append(buf, static_cast<size_t>(n));
  ::close(locks);
  // "1: FLOCK  ADVISORY  WRITE 1234 00:19:5 0 EOF"; a waiter's line has "->" after the number.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind >> mode >> access >> pid >> file;
    if (kind == "FLOCK" && file == id) return std::atoi(pid.c_str());
  }
  return 0;
}

std::string TPortLock::Take(const std::string& device, const std::string& folder) {
  Release();
  FNote.clear();
  const std::string path = folder + "/LCK.." + LockName(device);
  const int self = static_cast<int>(::getpid());
  // Written whole under a name of its own, then linked: a reader never sees a half-written lock,
  // and of two programs linking at once exactly one succeeds.
  const std::string temp = folder + "/LTMP." + std::to_string(self);
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    bool exists = false;
    const int holder = LockHolder(path, exists);
    if (holder > 0 && (holder != self || HeldHere(path)) && ProcessAlive(holder))
      return ProcessText(holder);
    FNote = "No lock file for " + device + ": " + folder + " cannot be written (" +
            std::strerror(error) + "); only flock keeps other programs off the port.";
    return {};
  }
  const std::string content = LockContent(self);
  const bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::fchmod(fd, 0644);  // readable by every program that checks it, whatever the umask
  ::close(fd);
  std::string refusal;
  for (int attempt = 0; written && attempt < kTakeAttempts; ++attempt) {
    if (::link(temp.c_str(), path.c_str()) == 0) {
      FPath = path;
      break;
    }
    if (errno != EEXIST) break;
    bool exists = false;
    const int holder = LockHolder(path, exists);
    if (holder == self && !HeldHere(path)) {  // left by an earlier process with this id
      if (::rename(temp.c_str(), path.c_str()) == 0) FPath = path;
      break;
    }
    if (holder > 0 && ProcessAlive(holder)) {
      refusal = ProcessText(holder);
      break;
    }
    ::unlink(path.c_str());  // stale: its process is gone, or it names none
  }
  ::unlink(temp.c_str());
  if (!FPath.empty()) NoteHeld(FPath, true);
  if (FPath.empty() && refusal.empty())
    FNote = "No lock file for " + device + ": " + path + " could not be taken; only flock keeps " +
            "other programs off the port.";
  return refusal;
}

void TPortLock::Release() {
  if (FPath.empty()) return;
  bool exists = false;
  if (LockHolder(FPath, exists) == static_cast<int>(::getpid())) ::unlink(FPath.c_str());
  NoteHeld(FPath, false);
  FPath.clear();
}

}  // namespace kel
