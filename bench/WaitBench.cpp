// The processor time a waiting caller burns: a 5-second wait that times out, reported as a share
// of the wall time. The wait sleeps in the pump, so the share should be close to zero.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "router/RouterInterface.h"

namespace {

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_WaitForReplyTimeOut(benchmark::State& state) {
  kel::TRouterInterface router;  // real time, blocking pump
  const int timeoutMs = static_cast<int>(state.range(0));
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    router.Channel().BeginCommand(kel::pcRouterVersion);
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(router.Channel().WaitForReply(kel::pcRouterVersion, timeoutMs));
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    cpu += ProcessCpuSeconds() - cpu0;
  }
  state.counters["cpu_share_pct"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.counters["cpu_ms_per_wait"] = 1000.0 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WaitForReplyTimeOut)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
