// Module memory reads and the RAX-232 table read, against a scripted module that answers on the
// caller's thread from a 64 KiB memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "router/TransferArithmetic.h"
#include "support/VirtualTiming.h"

namespace kel {
namespace {

// Plays an expansion module to the router interface and checks reads of its memory, from single
// blocks up to the full set of RAX tables. Each command the router writes is recorded in FSent,
// answered from FMemory and fed back through ProcessReceivedData before the write returns. A
// request's number is its place in FSent, so clearing FSent restarts the numbering that FSilent
// refers to. Memory starts as 0xFF, which the table reads take as free entries; a test fills in
// what it needs, runs a read, and compares requests, statuses, progress and the resulting image.
class ModuleReadTest : public ::testing::Test {
 protected:
  ModuleReadTest() : FMemory(0x10000, 0xFF) {
    FRouter.OnProtocolWrite = [this](const char* pc, int len) {
      const std::string command(pc, static_cast<size_t>(len));
      FSent.push_back(command);
      const int index = static_cast<int>(FSent.size());  // 1-based request number
      // The request is recorded before this check, so an unanswered one still takes a number.
      if (FSilent.contains(index)) return;
      const std::string reply = Answer(command);
      if (!reply.empty())
        FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                    static_cast<int>(reply.size()));
    };
    FRouter.OnStatusMessage = [this](const std::string& m) { FStatuses.push_back(m); };
    FRouter.OnFlashProgress = [this](int p) { FProgress.push_back(p); };
  }

  // "~E" + bay letter + "R" + address + " " + count, answered from FMemory.
  std::string Answer(const std::string& command) {
    char bay = 0;
    unsigned address = 0;
    int n = 0;
    if (std::sscanf(command.c_str(), "~E%cR%X %d", &bay, &address, &n) != 3) return "";
    // A request that breaks the format gets silence, so a mistake in the router's command shows up
    // as time-outs. A request for 3 bytes of erased memory is answered "#RM FF FF FF" and a
    // carriage return.
    if (command.back() != '\r' || n < 1 || n > 16) return "";
    std::string reply = "#RM";
    for (int i = 0; i < n; ++i) {
      char pair[4];
      std::snprintf(pair, sizeof pair, " %02X", FMemory[(address + i) & 0xFFFF]);
      reply += pair;
    }
    return reply + "\r";
  }

  void Put(uint32_t address, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), FMemory.begin() + address);
  }
  // Entry k of a table holds a recognisable non-0xFF pattern.
  void FillEntries(uint32_t base, int size, int count) {
    // The highest value the tests reach is in entry 10 of a 60-byte table, 10 + 59 = 69, so no
    // filled entry can look free.
    for (int k = 0; k < count; ++k)
      for (int i = 0; i < size; ++i) FMemory[base + k * size + i] = static_cast<uint8_t>(k + i);
  }

  testing::TVirtualTiming FTiming{0.001};  // a 5 s time-out takes 5 ms (of virtual time)
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  std::vector<uint8_t> FMemory;
  std::set<int> FSilent;  // request numbers the module does not answer
  std::vector<std::string> FSent;
  std::vector<std::string> FStatuses;
  std::vector<int> FProgress;
};

// --- ReadModuleMemory ------------------------------------------------------------------------

TEST_F(ModuleReadTest, ReadsSixteenBytesARequestWithTheBayPrefix) {
  // 50 bytes split into requests of 16 + 16 + 16 + 2. The values end at 49 * 3 = 147, so the
  // comparison below needs no wrap to a byte.
  for (int i = 0; i < 50; ++i) FMemory[0x8000 + i] = static_cast<uint8_t>(i * 3);
  const char* prefixes[] = {"~EAR", "~EBR", "~ECR", "~EDR"};
  for (int bay = 1; bay <= 4; ++bay) {
    FSent.clear();
    std::vector<uint8_t> buffer(50, 0);
    ASSERT_TRUE(FRouter.Reading().ReadModuleMemory(buffer.data(), 50, bay, 0x8000));
    const std::string p = prefixes[bay - 1];
    EXPECT_EQ(FSent, (std::vector<std::string>{p + "8000 16\r", p + "8010 16\r", p + "8020 16\r",
                                               p + "8030 2\r"}));
    for (int i = 0; i < 50; ++i) ASSERT_EQ(buffer[i], i * 3) << i;
  }
  // The address is padded to four hexadecimal digits, while the count is plain decimal.
  FSent.clear();
  uint8_t b[3];
  ASSERT_TRUE(FRouter.Reading().ReadModuleMemory(b, 3, 1, 0x00A));
  EXPECT_EQ(FSent, std::vector<std::string>{"~EAR000A 3\r"});
}

TEST_F(ModuleReadTest, BayOutOfRangeSendsNothing) {
  uint8_t b[16] = {};
  for (int bay : {0, 5, -1})
    EXPECT_FALSE(FRouter.Reading().ReadModuleMemory(b, 16, bay, 0x8000)) << bay;
  EXPECT_TRUE(FSent.empty());
  EXPECT_TRUE(FStatuses.empty());
}

TEST(ModuleReadPacing, PausesBeforeEveryRequest) {
  TBlockingPump pump;
  TRealTiming timing;
  TRouterInterface router(timing, pump);
  TRouterImage image;
  std::vector<std::chrono::steady_clock::time_point> at;
  router.OnProtocolWrite = [&](const char*, int) {
    at.push_back(std::chrono::steady_clock::now());
    // Answering inside the write leaves little but the router's own pause between two time stamps.
    const std::string reply = "#RM 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\r";
    router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                               static_cast<int>(reply.size()));
  };
  const auto start = std::chrono::steady_clock::now();
  uint8_t b[48];
  ASSERT_TRUE(router.Reading().ReadModuleMemory(b, 48, 2, 0x8000));
  ASSERT_EQ(at.size(), 3u);
  // This gap is measured from before the call, so the pause must come before the first request
  // too, not just between requests.
  EXPECT_GE(at[0] - start, std::chrono::milliseconds(5));
  EXPECT_GE(at[1] - at[0], std::chrono::milliseconds(5));
  EXPECT_GE(at[2] - at[1], std::chrono::milliseconds(5));
}

struct TimeoutCase {
  const char* Name;
  std::set<int> Silent;  // request numbers without a reply
  bool Completes;
  int Requests;  // requests sent in all
};

TEST_F(ModuleReadTest, ToleratesTwentyNineTimeOutsInOneCall) {
  std::set<int> first29, first30;
  for (int i = 1; i <= 29; ++i) first29.insert(i);
  for (int i = 1; i <= 30; ++i) first30.insert(i);
  // 160 bytes need ten answered requests, so a completed read sends 10 + 2 = 12 or 10 + 29 = 39.
  // The 30th time-out ends the call, so there is no 31st request.
  const TimeoutCase cases[] = {
      {"3rd and 10th request", {3, 10}, true, 12},
      {"29 in a row", first29, true, 39},
      {"30 in a row", first30, false, 30},
  };
  for (int i = 0; i < 160; ++i) FMemory[0xC000 + i] = static_cast<uint8_t>(0x50 + i);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FSent.clear();
    FStatuses.clear();
    FSilent = c.Silent;
    std::vector<uint8_t> buffer(160, 0x55);  // ten answered requests
    EXPECT_EQ(FRouter.Reading().ReadModuleMemory(buffer.data(), 160, 3, 0xC000), c.Completes);
    EXPECT_EQ(static_cast<int>(FSent.size()), c.Requests);
    // A timed-out request is repeated as it was.
    for (int n : c.Silent) {
      // Request n is FSent[n - 1] and its repeat is FSent[n]. The last silent request of the
      // failing case has no repeat, so it is skipped.
      if (n < static_cast<int>(FSent.size())) {
        EXPECT_EQ(FSent[n - 1], FSent[n]) << n;
      }
    }
    if (c.Completes) {
      for (int i = 0; i < 160; ++i) ASSERT_EQ(buffer[i], 0x50 + i) << i;
      EXPECT_EQ(FStatuses.back(),
                "Unable to read memory. Retrying, #" + std::to_string(c.Silent.size()));
    } else {
      // The 30th time-out is reported as the failure itself, not as a retry #30.
      ASSERT_GE(FStatuses.size(), 2u);
      EXPECT_EQ(FStatuses[FStatuses.size() - 2], "Unable to read memory. Retrying, #29");
      EXPECT_EQ(FRouter.Channel().LastStatus(),
                "Unable to read memory from expansion module in bay 3.");
    }
  }
}

TEST_F(ModuleReadTest, SuccessesBetweenTimeOutsDoNotResetTheBudget) {
  for (int i = 1; i <= 60; i += 2) FSilent.insert(i);  // every other request goes unanswered
  // 480 bytes need 30 answers. The even requests 2 to 58 supply 29 of them, and request 59 is the
  // 30th time-out, so the call fails one piece short. A buffer of 29 * 16 bytes would already be
  // complete at request 58.
  std::vector<uint8_t> buffer(29 * 16 + 16, 0);
  EXPECT_FALSE(FRouter.Reading().ReadModuleMemory(buffer.data(), static_cast<int>(buffer.size()), 1,
                                                  0x8000));
  EXPECT_EQ(FSent.size(), 59u);  // 30 silent, 29 answered
  EXPECT_EQ(FRouter.Channel().LastStatus(),
            "Unable to read memory from expansion module in bay 1.");
  EXPECT_EQ(std::count_if(FStatuses.begin(), FStatuses.end(),
                          [](const std::string& s) {
                            return s.starts_with("Unable to read memory. Retrying, #");
                          }),
            29);
}

// A reply cut short or disturbed counts like a time-out: the request is asked again, the count
// of the call grows, and nothing of the bad reply reaches the buffer.
TEST_F(ModuleReadTest, MalformedAndShortRepliesCountLikeTimeOuts) {
  for (int i = 0; i < 32; ++i) FMemory[0x8000 + i] = static_cast<uint8_t>(0x30 + i);
  struct Case {
    const char* name;
    std::string bad;  // the reply to the requests the module gets wrong
  };
  // In the last case the 15 whole pairs are the true bytes 0x30 to 0x3E and the 16th is cut to one
  // digit. A decoder that stored pairs as it went would leave correct-looking data behind; the
  // unchanged 0x55 bytes checked below rule that out.
  const Case cases[] = {
      {"lower case", "#RM 0a 1b\r"},
      {"ten pairs of sixteen", "#RM 01 02 03 04 05 06 07 08 09 0A\r"},
      {"cut in a pair", "#RM 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two requests get the bad reply, then the module answers properly.
    int asked = 0;
    // Takes the place of the fixture's handler, so FSilent has no effect here, and requests must
    // be added to FSent by hand.
    FRouter.OnProtocolWrite = [&](const char* pc, int len) {
      const std::string command(pc, static_cast<size_t>(len));
      FSent.push_back(command);
      const std::string reply = ++asked <= 2 ? c.bad : Answer(command);
      FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                  static_cast<int>(reply.size()));
    };
    FSent.clear();
    FStatuses.clear();
    std::vector<uint8_t> buffer(32, 0x55);
    ASSERT_TRUE(FRouter.Reading().ReadModuleMemory(buffer.data(), 32, 1, 0x8000));
    EXPECT_EQ(FSent, (std::vector<std::string>{"~EAR8000 16\r", "~EAR8000 16\r", "~EAR8000 16\r",
                                               "~EAR8010 16\r"}));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(buffer[i], 0x30 + i) << i;
    EXPECT_EQ(FStatuses, (std::vector<std::string>{"Unable to read memory. Retrying, #1",
                                                   "Unable to read memory. Retrying, #2"}));

    // Every reply bad: the 30th ends the call, the buffer as it was.
    FRouter.OnProtocolWrite = [&](const char* pc, int len) {
      FSent.emplace_back(pc, static_cast<size_t>(len));
      FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(c.bad.data()),
                                  static_cast<int>(c.bad.size()));
    };
    FSent.clear();
    std::fill(buffer.begin(), buffer.end(), 0x55);
    EXPECT_FALSE(FRouter.Reading().ReadModuleMemory(buffer.data(), 32, 1, 0x8000));
    EXPECT_EQ(FSent.size(), 30u);
    EXPECT_EQ(FRouter.Channel().LastStatus(),
              "Unable to read memory from expansion module in bay 1.");
    EXPECT_EQ(buffer, std::vector<uint8_t>(32, 0x55));
  }
}

// --- ReadRAXTables ---------------------------------------------------------------------------

// Percent of the module block with the default rounding mode (to nearest, halves to even).
int Percent(int done) {
  // nearbyint follows the current rounding mode, so the mode is set here, not assumed: 12.5 gives
  // 12 and 37.5 gives 38.
  std::fesetround(FE_TONEAREST);
  // 28672 bytes is the block from 0x8000 up to 0xF000, gaps between the tables included.
  return static_cast<int>(std::nearbyint(done * 100.0 / 28672.0));
}

TEST(RAXReadProgress, RoundsHalvesToEven) {
  const std::pair<int, int> cases[] = {
      {0, 0},      {143, 0},    // 0.4987
      {144, 1},                 // 0.5022
      {2048, 7},   {3584, 12},  // 12.5
      {10752, 38},              // 37.5
      {25088, 88},              // 87.5
      {18492, 64}, {18522, 65}, {28672, 100},
  };
  // Percent is held to the same numbers as RAXReadProgress because the tests below use it to work
  // out the progress they expect.
  for (const auto& [done, want] : cases) {
    EXPECT_EQ(RAXReadProgress(done), want) << done;
    EXPECT_EQ(Percent(done), want) << done;
  }
}

// What a table read must produce: requests, statuses and progress, from the table's shape.
struct TableShape {
  const char* Name;
  uint32_t Address;
  int EntrySize;
  int Used;  // entries in use; the next one is free
  // False where progress is reported once, at the table's end, and not after each entry.
  bool ProgressPerEntry;
  // Block bytes counted as done once the table ends, which is the next table's offset from 0x8000:
  // 0x8800 gives 2048 and 0xA800 gives 10240.
  int DoneAfter;
};

TEST_F(ModuleReadTest, LightlyConfiguredModuleStopsEachTableAtItsFirstFreeEntry) {
  const TableShape tables[] = {
      {"Source Lookup Table", 0x8000, 50, 3, true, 2048},
      {"Icon Table", 0x8800, 60, 11, true, 10240},
      {"String Table", 0xA800, 40, 2, false, 18432},
      {"Learned Key Table", 0xC800, 30, 2, true, 24576},
  };
  for (const auto& t : tables) FillEntries(t.Address, t.EntrySize, t.Used);
  // A 72-byte script: pieces 0..4 hold it, piece 5 is free.
  for (int i = 0; i < 72; ++i) FMemory[0xE000 + i] = static_cast<uint8_t>(i);
  // Bytes that belong to no table are never read.
  FImage.RAXImage.fill(0x55);

  ASSERT_TRUE(FRouter.Reading().ReadRAXTables(FImage, 2));

  std::vector<std::string> wantStatus, wantSent;
  std::vector<int> wantProgress;
  int done = 0;
  for (const auto& t : tables) {
    wantStatus.push_back(std::string("Reading RAX ") + t.Name + ".");
    // The bound is <= because the free entry has to be read before it is known to be free. The
    // source table thus reads four entries of 16 + 16 + 16 + 2 bytes, 16 requests.
    for (int k = 0; k <= t.Used; ++k) {
      wantStatus.push_back(std::string("Reading RAX ") + t.Name + " Entry #" + std::to_string(k));
      for (int off = 0; off < t.EntrySize; off += 16) {
        char cmd[32];
        std::snprintf(cmd, sizeof cmd, "~EBR%04X %d\r", t.Address + k * t.EntrySize + off,
                      std::min(16, t.EntrySize - off));
        wantSent.push_back(cmd);
      }
      if (t.ProgressPerEntry) wantProgress.push_back(Percent(done += t.EntrySize));
    }
    // Entries that were skipped count as done here: four source entries make 200 bytes, 1 percent,
    // and the total then jumps to 2048, 7 percent. It also sets the total for the string table,
    // which adds nothing in the loop.
    wantProgress.push_back(Percent(done = t.DoneAfter));
  }
  wantStatus.push_back("Reading RAX Script Table.");
  // The script's 72 bytes are 4 * 16 + 8, so piece 4 ends in eight 0xFF bytes and still does not
  // stop the read; piece 5, all 0xFF, does.
  for (int piece = 0; piece < 6; ++piece) {
    char cmd[32];
    std::snprintf(cmd, sizeof cmd, "~EBR%04X 16\r", 0xE000 + piece * 16);
    wantSent.push_back(cmd);
    wantProgress.push_back(Percent(done += 16));
  }
  // The script read stops at 24576 + 96 = 24672 bytes, 86 percent, so the final 100 is a report of
  // its own.
  wantProgress.push_back(100);
  EXPECT_EQ(FSent, wantSent);
  EXPECT_EQ(FStatuses, wantStatus);
  EXPECT_EQ(FProgress, wantProgress);

  // Read entries hold the module's bytes; the rest of each table is 0xFF; the gaps are untouched.
  auto image = [&](uint32_t address) { return FImage.RAXImage[address - 0x8000]; };
  // The sizes are whole entries: 40 * 50, 136 * 60, 200 * 40, 200 * 30 and 256 * 16 bytes.
  const std::pair<uint32_t, int> areas[] = {
      {0x8000, 2000}, {0x8800, 8160}, {0xA800, 8000}, {0xC800, 6000}, {0xE000, 4096}};
  // FMemory is 0xFF past the used entries, so one comparison checks both the bytes read and the
  // 0xFF fill that replaced the 0x55.
  for (const auto& [start, size] : areas)
    for (uint32_t a = start; a < start + size; ++a)
      ASSERT_EQ(image(a), FMemory[a]) << std::hex << a;
  // These addresses lie at the edges of the gaps: 0x8000 + 2000 is 0x87D0, the first byte after
  // the source table, and 0x87FF is the last before the icon table.
  for (uint32_t a : {0x87D0u, 0x87FFu, 0xA7E0u, 0xC740u, 0xDF70u, 0xDFFFu})
    EXPECT_EQ(image(a), 0x55) << std::hex << a;
}

TEST_F(ModuleReadTest, EmptySourceTableReadsOneEntryAndJumpsToSeven) {
  // Everything is free: one entry per table, one script piece.
  ASSERT_TRUE(FRouter.Reading().ReadRAXTables(FImage, 1));
  ASSERT_GE(FProgress.size(), 2u);
  EXPECT_EQ(FProgress[0], 0);            // 50 of 28,672
  EXPECT_EQ(FProgress[1], 7);            // 2,048
  EXPECT_EQ(FSent[4], "~EAR8800 16\r");  // the icon table follows
  // 50 bytes take 4 requests, 60 take 4, 40 take 3, 30 take 2, and a script piece takes 1.
  EXPECT_EQ(FSent.size(), 4u + 4u + 3u + 2u + 1u);
  EXPECT_EQ(FProgress.back(), 100);
}

TEST_F(ModuleReadTest, FullScriptTableIsReadToTheEnd) {
  // The remainder stays between 0 and 254, so no piece looks free and the table's end has to stop
  // the read: 4096 / 16 = 256 requests, the last at 0xE000 + 4080 = 0xEFF0.
  for (int i = 0; i < 4096; ++i) FMemory[0xE000 + i] = static_cast<uint8_t>(i % 255);
  ASSERT_TRUE(FRouter.Reading().ReadRAXTables(FImage, 1));
  EXPECT_EQ(FSent.back(), "~EAREFF0 16\r");
  EXPECT_EQ(std::count_if(FSent.begin(), FSent.end(),
                          [](const std::string& s) { return s.starts_with("~EARE"); }),
            256);
  EXPECT_TRUE(std::equal(FMemory.begin() + 0xE000, FMemory.begin() + 0xF000,
                         FImage.RAXImage.begin() + 0x6000));
}

TEST_F(ModuleReadTest, FailedEntryEndsTheReadAndKeepsWhatWasRead) {
  FillEntries(0x8000, 50, 2);
  FillEntries(0x8800, 60, 5);
  FillEntries(0xE000, 16, 1);
  FImage.RAXImage.fill(0x55);
  // Source table: 3 entries of 4 requests; icon entries 0 and 1: 8 requests; entry 2 then fails
  // after its first piece, once the 30 time-outs are used up.
  const int firstSilent = 12 + 8 + 2;
  for (int i = firstSilent; i < firstSilent + 30; ++i) FSilent.insert(i);
  EXPECT_FALSE(FRouter.Reading().ReadRAXTables(FImage, 1));
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Could not read RAX Icon Table entry #2");
  // The memory read reports first and the table read then names the entry, so both texts appear,
  // the entry's last.
  EXPECT_EQ(FStatuses[FStatuses.size() - 2],
            "Unable to read memory from expansion module in bay 1.");
  EXPECT_FALSE(std::count(FProgress.begin(), FProgress.end(), 100));
  // The finished source table counts 2048 and two icons 120, together 2168 bytes or 8 percent. The
  // 16 bytes that did arrive for entry 2 do not count.
  EXPECT_EQ(FProgress.back(), Percent(2048 + 120));
  auto image = [&](uint32_t address) { return FImage.RAXImage[address - 0x8000]; };
  for (uint32_t a = 0x8000; a < 0x8000 + 3 * 50; ++a) ASSERT_EQ(image(a), FMemory[a]);
  for (uint32_t a = 0x8800; a < 0x8800 + 2 * 60 + 16; ++a) ASSERT_EQ(image(a), FMemory[a]);
  // The icon table is 0xFF beyond what arrived, while the tables not reached keep their 0x55, so
  // the fill happens table by table and not for the whole image at the start.
  for (uint32_t a = 0x8800 + 2 * 60 + 16; a < 0x8800 + 8160; ++a) ASSERT_EQ(image(a), 0xFF);
  // Later tables were not touched.
  EXPECT_EQ(image(0xA800), 0x55);
  EXPECT_EQ(image(0xE000), 0x55);
}

TEST_F(ModuleReadTest, FailedScriptPieceNamesItsOffset) {
  // Three used pieces carry the read past pieces 0 and 1, requests 14 and 15, to piece 2 as
  // request 16.
  FillEntries(0xE000, 16, 3);
  // 4 + 4 + 3 + 2 requests for the free first entries, then script pieces 0 and 1 answer.
  for (int i = 16; i < 16 + 30; ++i) FSilent.insert(i);
  EXPECT_FALSE(FRouter.Reading().ReadRAXTables(FImage, 1));
  // A script failure is named by byte offset, not by entry number: piece 2 starts at 2 * 16 = 32.
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Could not read RAX Script Table at offset 32");
  EXPECT_NE(FProgress.back(), 100);
}

TEST_F(ModuleReadTest, BadBayFailsAtTheFirstEntry) {
  // The bay is refused in the memory read, which reports no status for it, so the heading and
  // entry texts are already out and the table read's own failure text follows them directly.
  EXPECT_FALSE(FRouter.Reading().ReadRAXTables(FImage, 5));
  EXPECT_TRUE(FSent.empty());
  EXPECT_EQ(FStatuses,
            (std::vector<std::string>{"Reading RAX Source Lookup Table.",
                                      "Reading RAX Source Lookup Table Entry #0",
                                      "Could not read RAX Source Lookup Table entry #0"}));
  EXPECT_TRUE(FProgress.empty());
}

}  // namespace
}  // namespace kel
