// The kelsim program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimFaults.h"
#include "sim/Simulator.h"

namespace kelsim {

struct TKelsimArgs {
  TSimOptions Options;
  std::string LinkPath;  // empty: no symbolic link
  int Drop = 0;
  int DelayMs = 0;
  size_t Garbage = 0;
  std::optional<TSimGarble> Garble;
  std::vector<TSimFaultRule> Faults;  // --fault, in the order given
  std::optional<uint32_t> Seed;       // --seed: the random faults' and garbage's seed
  double PttEverySeconds = 0;         // 0: no push-to-talk lines
  int PttMask = 0;
  std::string ReplayFile;  // --replay: play the router's side from this traffic log
  bool Verbose = false;
  bool Help = false;
  bool Version = false;
};

struct TKelsimParse {
  bool Ok = false;
  TKelsimArgs Args;
  std::string Error;  // when not Ok: what was wrong, for the user
};

// `args` without the program name.
TKelsimParse ParseKelsimArgs(const std::vector<std::string>& args);
std::string KelsimUsage();

}  // namespace kelsim
