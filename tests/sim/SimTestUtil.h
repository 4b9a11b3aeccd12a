// Helpers shared by the simulator tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include "sim/SimOutput.h"

namespace kelsim::test {

// Collects everything the simulator sends; thread-safe.
class TCollector {
 public:
  TSimSink Sink() {
    return [this](const uint8_t* data, size_t len) {
      std::lock_guard lk(FLock);
      FBytes.append(reinterpret_cast<const char*>(data), len);
      FWake.notify_all();
    };
  }

  std::string Take() {
    std::lock_guard lk(FLock);
    return std::exchange(FBytes, {});
  }

  // Waits until at least `count` bytes arrived, then takes everything.
  std::string TakeAtLeast(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lk(FLock);
    FWake.wait_for(lk, timeout, [&] { return FBytes.size() >= count; });
    return std::exchange(FBytes, {});
  }

 private:
  std::mutex FLock;
  std::condition_variable FWake;
  std::string FBytes;
};

}  // namespace kelsim::test
