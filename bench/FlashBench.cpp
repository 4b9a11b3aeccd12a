// Flash transfers over a pseudo-terminal at the real 9600-baud pacing, one byte a write with the
// 1 ms character delay: the router options table and a full 28,672-byte RAX-232 command table.
// Reports the wall time next to the time the bytes alone need on the line.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"
#include "sim/SimPty.h"

namespace {

constexpr double kBitsPerByte = 10;  // 8N1
constexpr double kBaud = 9600;

void RunFlash(benchmark::State& state, const std::function<bool(kel::TRouterInterface&)>& flash) {
  kelsim::TSimOptions options;
  options.Pace9600 = true;
  kelsim::TPtySimulator sim(options);
  kel::TRealTiming timing;
  kel::TBlockingPump pump;
  kel::TRouterInterface router(timing, pump);
  kel::TkxSerial serial(sim.SlavePath());
  serial.CharDelay = 1;

  std::atomic<int64_t> sent{0}, received{0};
  router.OnProtocolWrite = [&](const char* pc, int len) {
    sent += len;
    serial.Write(pc, len);
  };
  serial.SetOnData([&](const uint8_t* data, int count) {
    received += count;
    router.ProcessReceivedData(data, count);
  });
  for (size_t i = 0; i < router.RAXImage.size(); ++i)
    router.RAXImage[i] = static_cast<uint8_t>(i % 251);  // no blank sector

  double wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!flash(router)) state.SkipWithError(("flash failed: " + router.LastStatus()).c_str());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  serial.SetOnData({});

  const double runs = static_cast<double>(state.iterations());
  const double bytesSent = static_cast<double>(sent.load()) / runs;
  const double bytesReceived = static_cast<double>(received.load()) / runs;
  state.counters["wall_s"] = wall / runs;
  state.counters["bytes_sent"] = bytesSent;
  state.counters["bytes_received"] = bytesReceived;
  // The data flows one way; the short replies overlap with it only between sectors.
  state.counters["line_s"] = bytesSent * kBitsPerByte / kBaud;
  state.counters["line_both_s"] = (bytesSent + bytesReceived) * kBitsPerByte / kBaud;
}

void BM_FlashRouterOptionsTable(benchmark::State& state) {
  RunFlash(state, [](kel::TRouterInterface& r) { return r.FlashRouterOptionsTable(); });
}

void BM_LoadRAXCommandTable(benchmark::State& state) {
  RunFlash(state, [](kel::TRouterInterface& r) { return r.LoadRAXCommandTable(1); });
}

BENCHMARK(BM_FlashRouterOptionsTable)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LoadRAXCommandTable)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
