// A replay on the master side of a pseudo-terminal, for kelsim --replay: the application opens
// the slave path as its serial port, as it would open kelsim's.
#pragma once

#include <signal.h>

#include <ostream>
#include <string>

#include "sim/SimReplay.h"

namespace kelsim {

class TReplayPty {
 public:
  TReplayPty();  // throws std::system_error
  ~TReplayPty();
  TReplayPty(const TReplayPty&) = delete;
  TReplayPty& operator=(const TReplayPty&) = delete;

  const std::string& SlavePath() const { return FSlavePath; }

  // Plays `replay` until it differs from the recording (1) or one of `stopSignals` (blocked by
  // the caller) arrives (0). Writes the difference, and a line once the whole recording has
  // been played, to `log`; with `verbose` also each command as it matches.
  int Run(TSimReplay& replay, const sigset_t& stopSignals, bool verbose, std::ostream& log);

 private:
  int FMaster = -1;
  int FSlave = -1;  // kept open: the application may close and reopen its side
  std::string FSlavePath;
};

}  // namespace kelsim
