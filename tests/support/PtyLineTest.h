// The application's end of the line as the main window has it: the line on the real serial port
// of the simulator's pseudo-terminal, feeding a router interface on the reader thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "line/Line.h"
#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"
#include "sim/SimPty.h"

namespace kel {

class PtyLineTest : public ::testing::Test {
 protected:
  struct TLine {
    double TimeScale = 1.0;  // time-outs and pauses are this share of their real length
    int CharDelay = 0;       // ms, as the main window sets it (the line scales it with the time)
    int ReadInterval = 0;    // ms of silence that end a received chunk; 0 as the program runs
    // Runs before the port opens: the reader thread reads the handlers without a lock.
    std::function<void(TRouterInterface&)> Setup;
  };

  // Starts the simulator and connects to it; the router kind decides NewRouterExperience, as the
  // connect sequence does. Status messages are kept in statuses_.
  void OpenLine(const kelsim::TSimOptions& options, const TLine& line) {
    sim_ = std::make_unique<kelsim::TPtySimulator>(options);
    timing_ = std::make_unique<TScaledTiming>(line.TimeScale);
    router_ = std::make_unique<TRouterInterface>(*timing_, pump_);
    router_->NewRouterExperience = options.RouterKind == 2;
    line_ = std::make_unique<kel::TLine>(*router_);
    router_->OnStatusMessage = [this](const std::string& m) { statuses_.push_back(m); };
    if (line.Setup) line.Setup(*router_);
    TSerialTimeouts timeouts;
    timeouts.ReadInterval = static_cast<uint32_t>(line.ReadInterval);
    line_->SetCharDelay(line.CharDelay);
    line_->OpenPort(sim_->SlavePath(), timeouts);
  }
  void TearDown() override {
    line_.reset();  // the reader stops before the router it feeds goes away
    router_.reset();
    sim_.reset();
  }

  kelsim::TSimulator& Sim() { return sim_->Sim(); }
  std::vector<uint8_t> SimMemory(uint32_t address, size_t count) {
    return Sim().Router().ReadMemory(address, count);
  }

  TBlockingPump pump_;
  std::unique_ptr<TScaledTiming> timing_;
  std::unique_ptr<kelsim::TPtySimulator> sim_;
  std::unique_ptr<TRouterInterface> router_;
  std::unique_ptr<kel::TLine> line_;   // after the router: goes first
  TRouterImage image_;                 // what the tests read into and send from
  std::vector<std::string> statuses_;  // GUI-thread events only
};

}  // namespace kel
