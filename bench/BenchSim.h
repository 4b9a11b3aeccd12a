// A simulator for the benchmarks, in a child process of its own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "sim/SimPty.h"

namespace bench {

// A simulator on its own pseudo-terminal in a child process, so that its pacing thread's
// processor time is not counted as ours. Ends with the object.
class TSimProcess {
 public:
  explicit TSimProcess(const kelsim::TSimOptions& options) {
    int path[2], hold[2];
    if (::pipe(path) != 0 || ::pipe(hold) != 0) throw std::runtime_error("pipe");
    FPid = ::fork();
    if (FPid < 0) throw std::runtime_error("fork");
    if (FPid == 0) {
      ::close(path[0]);
      ::close(hold[1]);
      {
        kelsim::TPtySimulator sim(options);
        const std::string line = sim.SlavePath() + "\n";
        if (::write(path[1], line.data(), line.size()) < 0) ::_exit(1);
        char c;
        while (::read(hold[0], &c, 1) > 0) {  // until the parent closes its end
        }
      }
      ::_exit(0);
    }
    ::close(path[1]);
    ::close(hold[0]);
    FHold = hold[1];
    char buffer[256];
    ssize_t n;
    while ((n = ::read(path[0], buffer, sizeof buffer)) > 0) {
      FSlave.append(buffer, static_cast<size_t>(n));
      if (FSlave.back() == '\n') break;
    }
    ::close(path[0]);
    if (!FSlave.empty()) FSlave.pop_back();
  }
  ~TSimProcess() {
    ::close(FHold);
    int status = 0;
    ::waitpid(FPid, &status, 0);
  }
  const std::string& SlavePath() const { return FSlave; }

 private:
  pid_t FPid = -1;
  int FHold = -1;
  std::string FSlave;
};

}  // namespace bench
