// The site book's lists at the size of a busy installer's years: 100 sites with 50 backups each.
//   build/dev/bench/bench_sitebook
// The book is made once in a temporary folder (it takes a while: every backup is its own
// transaction, flushed to disk), then each list is timed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "sites/SiteBook.h"

namespace {

constexpr int kSites = 100;
constexpr int kBackupsPerSite = 50;

std::string gFolder;
std::unique_ptr<kel::TSiteBook> gBook;

void MakeBook() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-sitebook.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  gFolder = pattern;
  gBook = std::make_unique<kel::TSiteBook>(gFolder + "/book");
  const std::string configuration(6000, 'c');  // about a real configuration file's size
  for (int s = 0; s < kSites; ++s) {
    const int64_t site = gBook->AddSite("Site " + std::to_string(s)).Id;
    for (int b = 0; b < kBackupsPerSite; ++b) {
      char time[32];
      std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:00:00", 1 + b / 28, 1 + b % 28, s % 24);
      gBook->AddBackup(site, time, "HQ 2.0.3", 13, "master source table", {configuration, "", ""},
                       kBackupsPerSite);
    }
  }
}

void ListEveryBackup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gBook->Backups());
  state.counters["backups"] = static_cast<double>(gBook->Backups().size());
}

void ListOneSitesBackups(benchmark::State& state) {
  int64_t site = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gBook->Backups(site));
    site = site % kSites + 1;
  }
}

void ListSites(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gBook->Sites());
}

void OneSitesTimeline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gBook->Timeline(kSites / 2));
}

void OpenTheBook(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kel::TSiteBook(gFolder + "/book"));
}

BENCHMARK(ListEveryBackup)->Unit(benchmark::kMillisecond);
BENCHMARK(ListOneSitesBackups)->Unit(benchmark::kMillisecond);
BENCHMARK(ListSites)->Unit(benchmark::kMillisecond);
BENCHMARK(OneSitesTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenTheBook)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MakeBook();
  benchmark::RunSpecifiedBenchmarks();
  gBook.reset();
  std::error_code ec;
  std::filesystem::remove_all(gFolder, ec);
  return 0;
}
