// kelcfg from its arguments to its exit status.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kelsim {
class TSimulator;
}

namespace kel {

inline constexpr int kCliSuccess = 0;
inline constexpr int kCliFailure = 1;  // an operation failed
inline constexpr int kCliUsage = 2;    // bad arguments

struct TCliEnvironment {
  std::ostream& Out;
  std::ostream& Err;
  bool ErrIsTerminal = false;   // progress is then rewritten in place
  std::string ExecutableDir;    // where to look for the data folder
  std::string DevDir = "/dev";  // where `ports` looks for devices
  std::string SysDir = "";      // and the kernel's view of them; empty: "sys" beside DevDir
  // With --sim: shown the simulator as the command left it, before it stops (tools that check
  // what a run did to the system).
  std::function<void(kelsim::TSimulator&)> InspectSimulator;
};

// `args` without the program name.
int RunKelcfg(const std::vector<std::string>& args, const TCliEnvironment& env);

}  // namespace kel
