// Permission checks from a test that runs as root: root reads every file whatever its mode, so a
// check of what an unreadable file does runs in a child process as a normal user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kel::test {

inline constexpr uid_t kNormalUserId = 65534;  // nobody: on every Debian machine

// Runs check in a child, as kNormalUserId when the test runs as root; the child's exit status
// says whether check held (2: the child could not become that user).
inline bool HoldsAsNormalUser(const std::function<bool()>& check) {
  const bool root = ::geteuid() == 0;
  const pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgid(kNormalUserId) != 0 || ::setuid(kNormalUserId) != 0)) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kel::test
