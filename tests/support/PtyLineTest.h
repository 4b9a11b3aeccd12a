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
  // connect sequence does. Status messages are kept in FStatuses.
  void OpenLine(const kelsim::TSimOptions& options, const TLine& line) {
    FSim = std::make_unique<kelsim::TPtySimulator>(options);
    FTiming = std::make_unique<TScaledTiming>(line.TimeScale);
    FRouter = std::make_unique<TRouterInterface>(*FTiming, FPump);
    FRouter->NewRouterExperience = options.RouterKind == 2;
    FLine = std::make_unique<kel::TLine>(*FRouter);
    FRouter->OnStatusMessage = [this](const std::string& m) { FStatuses.push_back(m); };
    if (line.Setup) line.Setup(*FRouter);
    TSerialTimeouts timeouts;
    timeouts.ReadInterval = static_cast<uint32_t>(line.ReadInterval);
    FLine->SetCharDelay(line.CharDelay);
    FLine->OpenPort(FSim->SlavePath(), timeouts);
  }
  void TearDown() override {
    FLine.reset();  // the reader stops before the router it feeds goes away
    FRouter.reset();
    FSim.reset();
  }

  kelsim::TSimulator& Sim() { return FSim->Sim(); }
  std::vector<uint8_t> SimMemory(uint32_t address, size_t count) {
    return Sim().Router().ReadMemory(address, count);
  }

  TBlockingPump FPump;
  std::unique_ptr<TScaledTiming> FTiming;
  std::unique_ptr<kelsim::TPtySimulator> FSim;
  std::unique_ptr<TRouterInterface> FRouter;
  std::unique_ptr<kel::TLine> FLine;   // after the router: goes first
  TRouterImage FImage;                 // what the tests read into and send from
  std::vector<std::string> FStatuses;  // GUI-thread events only
};

}  // namespace kel
