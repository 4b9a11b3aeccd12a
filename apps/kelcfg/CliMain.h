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
// diff: 1 (kCliFailure's number) says the configurations differ; one that could not be read, or a
// router that could not be reached, is this.
inline constexpr int kCliCouldNotCompare = 3;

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
  // $KELCFG_PORT: the port when no LINE is given; empty when not set.
  std::string PortVariable = "";
};

// `args` without the program name.
int RunKelcfg(const std::vector<std::string>& args, const TCliEnvironment& env);

}  // namespace kel
