// The lock file other serial programs honour (minicom, picocom, ModemManager): LCK..NAME in the
// lock folder, holding the owner's process id as ten characters and a newline.
#pragma once

#include <string>

namespace kel {

// $KEL_LOCK_DIR when set (tests keep their locks there), else /run/lock, else /var/lock.
std::string LockFolder();
// The lock file's name for a device: the device with its links resolved, relative to /dev with
// every '/' as '_' (ttyUSB0, pts_3), or its base name outside /dev.
std::string LockName(const std::string& device);
// "process 1234 (minicom)", the program from /proc/PID/comm; "process 1234" when unknown.
std::string ProcessText(int pid);

// The process holding an flock on the file open as `fd` (from /proc/locks), 0 when none is found.
int FlockHolder(int fd);

class TPortLock {
 public:
  TPortLock() = default;
  ~TPortLock() { Release(); }
  TPortLock(const TPortLock&) = delete;
  TPortLock& operator=(const TPortLock&) = delete;

  // Takes LCK..<LockName(device)> in `folder`. A lock of a live process other than this one is
  // refused: the result is its holder (ProcessText); a lock of a dead process, or one whose
  // content is no process id, is removed and taken. A folder this process cannot write is no
  // refusal: nothing is taken and Note() tells why. Returns "" when not refused.
  std::string Take(const std::string& device, const std::string& folder);
  // Removes the file taken, if it still holds this process's id; safe to call again.
  void Release();

  bool Held() const { return !FPath.empty(); }
  const std::string& Path() const { return FPath; }
  // Why no lock file was taken although nobody else holds one ("" otherwise).
  const std::string& Note() const { return FNote; }

 private:
  std::string FPath;
  std::string FNote;
};

}  // namespace kel
