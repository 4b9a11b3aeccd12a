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

#include "sim/SimLinePace.h"
#include "sim/Simulator.h"

namespace kelsim {

// Raw 9600 8N1, no flow control: what a serial port opened by the application would show.
// Throws std::system_error.
void MakeRawSerial(int fd);

// The slave is set up raw, 9600 8N1, without flow control. The runner keeps its own slave
// descriptor open, so the application may close and reopen the slave without the master seeing
// a hang-up; bytes written while the application has the slave closed wait in the slave's
// input queue. One thread reads the master, feeds the simulator and writes its output. When the
// options ask for pacing, both directions run at 9600 baud: the simulator takes each byte the
// application sent only once the line would have carried it, so a reply never leaves before its
// command has arrived, and its own output goes out at the same rate.
class TPtySimulator {
 public:
  explicit TPtySimulator(TSimOptions options = {});  // throws std::system_error
  ~TPtySimulator();                                  // stops the thread and closes both sides
  TPtySimulator(const TPtySimulator&) = delete;
  TPtySimulator& operator=(const TPtySimulator&) = delete;

  const std::string& SlavePath() const { return FSlavePath; }
  TSimulator& Sim() { return FSim; }

  static constexpr std::chrono::nanoseconds kByteTime = TLinePace::kByteTime;

 private:
  using Clock = TLinePace::Clock;

  void Queue(const uint8_t* data, size_t len);  // the simulator's output sink
  void Wake();
  void Run();
  void WriteOutput();
  void ReadInput();                            // unpaced: whatever the master holds
  void TakePacedInput(Clock::time_point now);  // the bytes the line has carried by now

  TSimulator FSim;
  const bool FPace;
  int FMaster = -1;
  int FSlave = -1;
  int FWakeRead = -1;
  int FWakeWrite = -1;
  std::string FSlavePath;

  std::mutex FOutLock;
  std::string FOut;  // bytes waiting for the master

  // Pacing, touched by the I/O thread only. Output: a burst starts when output waits on an idle
  // line. Input: a burst starts when the master turns readable on an idle line, and ends when
  // the line has carried more than the application sent.
  TLinePace FOutPace;
  TLinePace FInPace;
  bool FMasterOk = true;  // I/O thread: false after a hang-up or an error, until a retry

  std::atomic<bool> FStop{false};
  std::thread FThread;
};

}  // namespace kelsim
