// A TSimulator on the master side of a pseudo-terminal: the application opens the slave path as
// its serial port.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "sim/Simulator.h"

namespace kelsim {

// The slave is set up raw, 9600 8N1, without flow control. The runner keeps its own slave
// descriptor open, so the application may close and reopen the slave without the master seeing
// a hang-up; bytes written while the application has the slave closed wait in the slave's
// input queue. One thread reads the master, feeds the simulator and writes its output (paced by
// deadlines at 9600 baud when the options ask for it).
class TPtySimulator {
 public:
  explicit TPtySimulator(TSimOptions options = {});  // throws std::system_error
  ~TPtySimulator();                                  // stops the thread and closes both sides
  TPtySimulator(const TPtySimulator&) = delete;
  TPtySimulator& operator=(const TPtySimulator&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  TSimulator& Sim() { return sim_; }

  static constexpr std::chrono::nanoseconds kByteTime{1041667};  // 10 bits at 9600 baud

 private:
  void Queue(const uint8_t* data, size_t len);  // the simulator's output sink
  void Wake();
  void Run();
  bool WriteOutput();  // false when nothing could be written yet
  int PaceTimeoutMs(size_t& allowed);

  TSimulator sim_;
  const bool pace_;
  int master_ = -1;
  int slave_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string slavePath_;

  std::mutex outMu_;
  std::string out_;  // bytes waiting for the master

  // Pacing, touched by the I/O thread only: a burst starts when output arrives on an idle line;
  // byte i of it is written at burstStart_ + (i + 1) byte times.
  bool burstActive_ = false;
  std::chrono::steady_clock::time_point burstStart_;
  size_t burstWritten_ = 0;

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace kelsim
