// The router interface and the simulator joined in one process, without a line between them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "router/RouterInterface.h"
#include "sim/Simulator.h"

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

}  // namespace kel::test
