/*
 * Checks that a wake ends a blocking pump's wait whether it comes before or during it, that the
 * wait otherwise lasts until its deadline, and that a timing scales a length given in
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "router/Services.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

TEST(BlockingPump, AWakeBeforeThePumpIsNotLost) {
  TBlockingPump pump;
  pump.Wake();
  const auto start = std::chrono::steady_clock::now();
  pump.PumpUntil(start + 10s);
  // The limit lies far below the 10 s deadline yet leaves a slow machine plenty of time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(BlockingPump, WakeFromAnotherThreadEndsTheWait) {
  TBlockingPump pump;
  std::thread t([&] {
    std::this_thread::sleep_for(10ms);
    pump.Wake();
  });
  const auto start = std::chrono::steady_clock::now();
  pump.PumpUntil(start + 10s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  t.join();
}

TEST(BlockingPump, ReturnsAtTheDeadlineWithoutAWake) {
  TBlockingPump pump;
  const auto start = std::chrono::steady_clock::now();
  pump.PumpUntil(start + 30ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(Timing, ScaledLengths) {
  EXPECT_EQ(TRealTiming().Length(5000), std::chrono::milliseconds(5000));
  EXPECT_EQ(TScaledTiming(0.01).Length(5000), std::chrono::milliseconds(50));
  // Scaling would give -2 ms; a negative length becomes zero.
  EXPECT_EQ(TScaledTiming(0.5).Length(-4), std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace kel
