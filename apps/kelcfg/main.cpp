// kelcfg: the configuration tool's operations from the command line.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "CliMain.h"
#include "CliSignals.h"

int main(int argc, char** argv) {
  kel::InstallStopSignals();  // before any thread starts, so every thread blocks them
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  kel::TCliEnvironment env{
      .Out = std::cout,
      .Err = std::cerr,
      .ErrIsTerminal = ::isatty(STDERR_FILENO) == 1,
      .ExecutableDir = error ? std::string(".") : self.parent_path().string(),
      .InspectSimulator = {},
      .PortVariable = std::getenv("KELCFG_PORT") ? std::getenv("KELCFG_PORT") : "",
  };
  return kel::RunKelcfg(std::vector<std::string>(argv + 1, argv + argc), env);
}
