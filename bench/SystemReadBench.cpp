// A full system read (controller, sub-zone and router options tables) over a pseudo-terminal at
// the real 9600-baud pacing, with the write pacing each router kind gets. Reports the wall time
// and the bytes on the line, and how far the read is from the line's limit.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"
#include "sim/SimPty.h"

namespace {

constexpr double kBitsPerByte = 10;  // 8N1
constexpr double kBaud = 9600;

void BM_FullSystemRead(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  kelsim::TSimOptions options;
  options.RouterKind = kind;
  options.Pace9600 = true;
  kelsim::TPtySimulator sim(options);
  kel::TRealTiming timing;
  kel::TBlockingPump pump;
  kel::TRouterInterface router(timing, pump);
  router.NewRouterExperience = kind == 2;
  kel::TkxSerial serial(sim.SlavePath());
  serial.CharDelay = kind == 2 ? 1 : 5;

  std::atomic<int64_t> sent{0}, received{0};
  router.OnProtocolWrite = [&](const char* pc, int len) {
    sent += len;
    serial.Write(pc, len);
  };
  serial.SetOnData([&](const uint8_t* data, int count) {
    received += count;
    router.ProcessReceivedData(data, count);
  });

  double wall = 0;
  for (auto _ : state) {
    router.ReportStatus("");
    const auto t0 = std::chrono::steady_clock::now();
    router.ReadControllerTables();
    router.ReadSubZoneTables();
    router.ReadRouterOptionsTable();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  serial.SetOnData({});
  if (router.LastStatus() != "Reading Master Source Table")
    state.SkipWithError(("read failed: " + router.LastStatus()).c_str());

  const double runs = static_cast<double>(state.iterations());
  const double bytesSent = static_cast<double>(sent.load()) / runs;
  const double bytesReceived = static_cast<double>(received.load()) / runs;
  // Request and reply never overlap, so the line's limit is the time of both byte streams.
  const double lineSeconds = (bytesSent + bytesReceived) * kBitsPerByte / kBaud;
  state.counters["wall_s"] = wall / runs;
  state.counters["bytes_sent"] = bytesSent;
  state.counters["bytes_received"] = bytesReceived;
  state.counters["line_limit_s"] = lineSeconds;
  state.counters["line_use_pct"] = 100.0 * lineSeconds / (wall / runs);
  state.counters["requests"] = static_cast<double>(sim.Sim().CommandsSeen().size()) / runs;
}
BENCHMARK(BM_FullSystemRead)
    ->ArgName("router_kind")
    ->Arg(2)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
