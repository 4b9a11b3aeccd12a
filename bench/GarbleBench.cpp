// What each defence against a garbled memory reply catches. Every hex digit of every reply of a
// full table read of the simulated house (the four controller tables, the four sub-zone tables,
// the router options table) is turned into another hex digit, once each, and the table is read
// with that one fault: the line still parses, so only the defences can see it.
//   bench_garbles [--kind 1|2] [--every-digit]
// --every-digit tries all 15 other digits at each place instead of one drawn at random (seeded).
// Per defence it counts: caught and read right (the doubtful table read again), failed clearly
// (reads that never agree), and missed (the read succeeded with other bytes than the router
// holds). The plausibility check runs on every read; "--verify" also reads every table twice.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "sim/Simulator.h"

namespace {

using kel::TRouterImage;
using kel::TRouterInterface;

struct TTable {
  const char* Name;
  std::function<bool(TRouterInterface&, TRouterImage&)> Read;
  std::function<std::vector<uint8_t>(const TRouterImage&)> Image;
};

std::vector<TTable> Tables() {
  std::vector<TTable> t;
  for (int z = 0; z < 4; ++z) {
    t.push_back({"VOK table",
                 [z](TRouterInterface& r, TRouterImage& i) {
                   return r.Reading().ReadControllerTable(i, z);
                 },
                 [z](const TRouterImage& r) {
                   return std::vector<uint8_t>(r.VOKTable[z].begin(), r.VOKTable[z].end());
                 }});
  }
  for (int z = 0; z < 4; ++z) {
    t.push_back(
        {"sub-zone table",
         [z](TRouterInterface& r, TRouterImage& i) { return r.Reading().ReadSubZoneTable(i, z); },
         [z](const TRouterImage& r) {
           return std::vector<uint8_t>(r.SubZoneTable[z].begin(), r.SubZoneTable[z].end());
         }});
  }
  t.push_back(
      {"router options table",
       [](TRouterInterface& r, TRouterImage& i) { return r.Reading().ReadRouterOptionsTable(i); },
       [](const TRouterImage& r) {
         return std::vector<uint8_t>(r.RouterOptionsTable.begin(), r.RouterOptionsTable.end());
       }});
  return t;
}

// One table read against a fresh simulator; `change` may alter the nth memory reply (from 1).
struct TRun {
  bool Ok = false;
  std::vector<uint8_t> Image;
  int Replies = 0;
};

TRun ReadOnce(int kind, const TTable& table, bool verify,
              const std::function<void(int, std::string&)>& change) {
  kel::TBlockingPump pump;
  kel::TScaledTiming timing(0.0001);
  kelsim::TSimOptions options;
  options.RouterKind = kind;
  kelsim::TSimulator sim(options);
  TRouterInterface router(timing, pump);
  TRun run;
  router.OnProtocolWrite = [&sim](const char* pc, int len) {
    sim.Receive(reinterpret_cast<const uint8_t*>(pc), static_cast<size_t>(len));
  };
  sim.SetOutput([&](const uint8_t* data, size_t len) {
    std::string bytes(reinterpret_cast<const char*>(data), len);
    if (bytes.starts_with("RM")) {
      ++run.Replies;
      if (change) change(run.Replies, bytes);
    }
    router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<int>(bytes.size()));
  });
  router.Reading().VerifyTableReads = verify;
  TRouterImage image;
  run.Ok = table.Read(router, image);
  run.Image = table.Image(image);
  sim.SetOutput({});
  return run;
}

struct TCount {
  long Caught = 0, Failed = 0, Missed = 0;
  long Total() const { return Caught + Failed + Missed; }
};

char OtherDigit(char digit, int step) {  // step 1..15
  const char* kDigits = "0123456789ABCDEF";
  const int v = static_cast<int>(std::strchr(kDigits, digit) - kDigits);
  return kDigits[(v + step) % 16];
}

// The field a byte of a table belongs to, for the list of what the check misses.
std::string FieldOf(const std::string& table, int offset) {
  using namespace kel;
  if (table == "router options table") {
    if (offset < kOffsetMasterSources) return "options: header";
    if (offset < kOffsetSourceRestrictions) {
      const int in = (offset - kOffsetMasterSources) % kMasterSourceEntrySize;
      if (in < kMasterSourceNameOffset) return "options: source code";
      if (in < kMasterSourceActiveOffset) return "options: source name";
      return in == kMasterSourceActiveOffset ? "options: active" : "options: trim";
    }
    if (offset < kOffsetCustomEQBlocks) return "options: restriction";
    if (offset < kOffsetIRModulation) {
      const int in = (offset - kOffsetCustomEQBlocks) % kCustomEQBlockSize;
      return in < kCustomEQWordsOffset ? "options: custom EQ marker and id"
                                       : "options: custom EQ words";
    }
    return "options: IR modulation";
  }
  const std::string t = table == "VOK table" ? "VOK: " : "sub-zone: ";
  if (offset < kOffsetFirstSourceCode) return t + "source count";
  if (offset < kOffsetEQName1) {
    const int in = (offset - kOffsetFirstSourceCode) % kSourceEntryStride;
    return t + (in < 2 ? "source code" : "source name");
  }
  if (offset < kOffsetBass) return t + "EQ names";
  if (offset < kOffsetAllowMonitor) return t + "tone and EQ";
  if (offset < kOffsetPageGain) return t + "flags";
  if (offset < kOffsetSubZoneOptions) return t + "page gain";
  if (offset < kOffsetSubZoneName) return t + "options";
  return t + "name";
}

}  // namespace

int main(int argc, char** argv) {
  int kind = 2;
  bool everyDigit = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) kind = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--every-digit") == 0) everyDigit = true;
  }
  std::mt19937 random(20270103);
  TCount plausible, verified;
  std::vector<std::pair<std::string, TCount>> perTable;
  std::map<std::string, long> missedAt;
  for (const TTable& table : Tables()) {
    const TRun quiet = ReadOnce(kind, table, false, {});
    if (!quiet.Ok) {
      std::fprintf(stderr, "%s: the fault-free read failed\n", table.Name);
      return 1;
    }
    TCount here;
    for (int reply = 1; reply <= quiet.Replies; ++reply) {
      // The digits of the reply: "RM" then " XX" per byte.
      std::string sample;
      ReadOnce(kind, table, false, [&](int n, std::string& r) {
        if (n == reply) sample = r;
      });
      for (size_t at = 3; at + 1 < sample.size(); ++at) {
        if (sample[at] == ' ' || sample[at] == '\r' || sample[at] == '\n') continue;
        std::vector<int> steps;
        if (everyDigit) {
          for (int s = 1; s <= 15; ++s) steps.push_back(s);
        } else {
          steps.push_back(1 + static_cast<int>(random() % 15));
        }
        for (int step : steps) {
          // The garble hits the first read only: the line damages one reply, once.
          auto change = [&, done = false](int n, std::string& r) mutable {
            if (done || n != reply) return;
            r[at] = OtherDigit(r[at], step);
            done = true;
          };
          for (bool verify : {false, true}) {
            const TRun run = ReadOnce(kind, table, verify, change);
            TCount& c = verify ? verified : plausible;
            if (!run.Ok) {
              ++c.Failed;
            } else if (run.Image == quiet.Image) {
              ++c.Caught;
            } else {
              ++c.Missed;
            }
            if (!verify) ++(run.Ok && run.Image != quiet.Image ? here.Missed : here.Caught);
            if (!verify && run.Ok && run.Image != quiet.Image)
              ++missedAt[FieldOf(table.Name, (reply - 1) * 16 + static_cast<int>(at - 3) / 3)];
          }
        }
      }
    }
    perTable.push_back({table.Name, here});
  }
  auto line = [](const char* name, const TCount& c) {
    std::printf("| %s | %ld | %ld | %ld | %ld | %.1f %% |\n", name, c.Total(), c.Caught, c.Failed,
                c.Missed,
                100.0 * static_cast<double>(c.Caught + c.Failed) / static_cast<double>(c.Total()));
  };
  std::printf("router kind %d, %s\n\n", kind,
              everyDigit ? "every other digit at each place" : "one other digit at each place");
  std::printf("| defence | garbles | read right | failed clearly | missed | caught |\n");
  std::printf("|---|---|---|---|---|---|\n");
  line("plausibility check (every read)", plausible);
  line("plausibility check and --verify", verified);
  std::printf("\nmissed by the plausibility check alone, per table (of the garbles there):\n");
  for (const auto& [name, c] : perTable)
    std::printf("  %s: %ld of %ld\n", name.c_str(), c.Missed, c.Total());
  std::printf("\nmissed by the plausibility check alone, per field:\n");
  for (const auto& [field, n] : missedAt) std::printf("  %s: %ld\n", field.c_str(), n);
  return 0;
}
