// The router interface and the simulator joined in one process: straight, without a line between
// them, or as the far end of a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "line/LinkEnd.h"
#include "router/RouterInterface.h"
#include "sim/Simulator.h"
#include "support/VirtualTiming.h"

namespace kel::test {

// What the router interface writes reaches the simulator, and its replies come straight back.
// Reset the simulator's output (or destroy it) before the router goes.
inline void LinkInProcess(TRouterInterface& router, kelsim::TSimulator& sim) {
  router.OnProtocolWrite = [&sim](const char* pc, int len) {
    sim.Receive(reinterpret_cast<const uint8_t*>(pc), static_cast<size_t>(len));
  };
  sim.SetOutput([&router](const uint8_t* data, size_t len) {
    router.ProcessReceivedData(data, static_cast<int>(len));
  });
}

// The simulator as the far end of a line. Reset the simulator's output (or destroy it) before the
// end goes.
inline std::unique_ptr<TLinkEnd> InProcessEnd(kelsim::TSimulator& sim) {
  auto end = std::make_unique<TLinkEnd>(
      [&sim](const uint8_t* data, size_t count) { sim.Receive(data, count); });
  sim.SetOutput(
      [link = end.get()](const uint8_t* data, size_t count) { link->Deliver(data, count); });
  return end;
}

// The simulator's options with its replies falling due on `timing` (which must outlive it).
inline kelsim::TSimOptions OnVirtualClock(kelsim::TSimOptions options,
                                          const testing::TVirtualTiming& timing) {
  options.Clock = [&timing] { return timing.Now(); };
  return options;
}

// While it lives, the virtual pump hands over a reply the simulator holds back once the clock
// reaches its moment, and jumps no further than that. Make the simulator with OnVirtualClock;
// drop this before the simulator.
class TSimOnVirtualClock : public testing::TVirtualTiming::TScheduled {
 public:
  TSimOnVirtualClock(testing::TVirtualTiming& timing, kelsim::TSimulator& sim)
      : FTiming(timing), FSim(sim) {
    FTiming.Attach(*this);
  }
  ~TSimOnVirtualClock() override { FTiming.Detach(*this); }
  TSimOnVirtualClock(const TSimOnVirtualClock&) = delete;
  TSimOnVirtualClock& operator=(const TSimOnVirtualClock&) = delete;

  std::optional<TTiming::Clock::time_point> NextDue() const override {
    return FSim.NextOutputDue();
  }
  void RunDue() override { FSim.DeliverDue(); }

 private:
  testing::TVirtualTiming& FTiming;
  kelsim::TSimulator& FSim;
};

}  // namespace kel::test
