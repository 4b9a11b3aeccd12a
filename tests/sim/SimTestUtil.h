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
      std::lock_guard lk(mu_);
      bytes_.append(reinterpret_cast<const char*>(data), len);
      cv_.notify_all();
    };
  }

  std::string Take() {
    std::lock_guard lk(mu_);
    return std::exchange(bytes_, {});
  }

  // Waits until at least `count` bytes arrived, then takes everything.
  std::string TakeAtLeast(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lk(mu_);
    cv_.wait_for(lk, timeout, [&] { return bytes_.size() >= count; });
    return std::exchange(bytes_, {});
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::string bytes_;
};

}  // namespace kelsim::test
