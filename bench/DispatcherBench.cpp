// How many reply lines per second the dispatcher matches, as the reader thread would feed them.
#include <benchmark/benchmark.h>

#include <string>

#include "router/RouterInterface.h"

namespace {

void Feed(kel::TRouterInterface& router, const std::string& bytes) {
  router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int>(bytes.size()));
}

// A 16-byte memory reply per line, one line per chunk, each completing a fresh command.
void BM_MemoryReplyLines(benchmark::State& state) {
  kel::TRouterInterface router;
  const std::string line = "RM 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\r";
  for (auto _ : state) {
    router.Channel().BeginCommand(kel::pcRouterMemory);
    Feed(router, line);
    benchmark::DoNotOptimize(router.Channel().PendingCommand());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("lines");
}
BENCHMARK(BM_MemoryReplyLines);

// Chunks of 255 bytes holding several lines that match nothing (the worst case: every test runs).
void BM_UnmatchedLinesInFullChunks(benchmark::State& state) {
  kel::TRouterInterface router;
  std::string chunk;
  int lines = 0;
  while (chunk.size() + 20 <= 255) {
    chunk += "NOISE LINE 12345678\r";
    ++lines;
  }
  for (auto _ : state) Feed(router, chunk);
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetLabel("lines");
}
BENCHMARK(BM_UnmatchedLinesInFullChunks);

// The same lines split into single bytes, as a slow line delivers them.
void BM_BytewiseLines(benchmark::State& state) {
  kel::TRouterInterface router;
  const std::string line = "#RM 01 02 03 04\r";
  for (auto _ : state) {
    router.Channel().BeginCommand(kel::pcModuleMemory);
    for (char c : line) router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(&c), 1);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("lines");
}
BENCHMARK(BM_BytewiseLines);

}  // namespace
