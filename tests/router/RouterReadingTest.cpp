// Memory reads and version queries against a scripted peer that answers on the caller's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/Hex.h"
#include "router/RouterInterface.h"
#include "support/TestServices.h"

namespace kel {
namespace {

class ScriptedPeerTest : public ::testing::Test {
 protected:
  ScriptedPeerTest() {
    FRouter.OnProtocolWrite = [this](const char* pc, int len) {
      const std::string command(pc, static_cast<size_t>(len));
      FSent.push_back(command);
      const std::string reply = FAnswer ? FAnswer(command) : std::string();
      if (!reply.empty())
        FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                    static_cast<int>(reply.size()));
    };
  }

  // Answers "~Raaaa n" from a 64 KiB memory whose byte at a is the low byte of a * 7.
  static std::string MemoryReply(const std::string& command) {
    unsigned address = 0;
    int n = 0;
    // Both the address and the count must parse. "~RE800 16\r" gives 0xE800 and 16; the trailing
    // CR is not checked here.
    if (std::sscanf(command.c_str(), "~R%X %d", &address, &n) != 2) return "";
    std::string reply = "RM";
    for (int i = 0; i < n; ++i) {
      char pair[4];
      // Four characters hold a space, two digits and the terminator. From 0xE800 the first pairs
      // are " 00", " 07" and " 0E".
      std::snprintf(pair, sizeof pair, " %02X", ((address + i) * 7) & 0xFF);
      reply += pair;
    }
    return reply + "\r";
  }

  testing::TVirtualTiming FTiming{0.001};  // a 5 s time-out takes 5 ms (of virtual time)
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  std::function<std::string(const std::string&)> FAnswer;
  std::vector<std::string> FSent;
};

TEST(MemoryReply, Decoding) {
  struct Case {
    std::string text;
    int count;
    std::vector<uint8_t> want;
  };
  const Case cases[] = {
      {" 0A 1B FF", 3, {0x0A, 0x1B, 0xFF}},
      {" 0A 1B FF", 2, {0x0A, 0x1B}},        // extra pairs ignored
      {" 0A-1B:FF", 3, {0x0A, 0x1B, 0xFF}},  // the separator is not examined
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.want.size(), 0xEE);
    EXPECT_TRUE(DecodeMemoryReply(c.text, out.data(), c.count)) << '"' << c.text << '"';
    EXPECT_EQ(out, c.want) << '"' << c.text << '"';
  }
}

// A reply cut short or disturbed is a failed request, and stores nothing: missing bytes taken as
// zeros would pass for data.
TEST(MemoryReply, AnythingButWholePairsFails) {
  struct Case {
    const char* text;
    int count;
  };
  const Case cases[] = {
      {" 01 02", 4},      // fewer pairs than asked
      {"", 2},            // none
      {" 0A 1", 2},       // half a pair
      {" 0A 1B F", 2},    // half a pair after the pairs asked for
      {" 0A 1B ", 2},     // a separator with nothing after it
      {" 0a 1B", 2},      // lower case
      {" 0A 1G", 2},      // not a digit
      {" G0", 1},         //
      {" 0A 1B\x01", 2},  // a stray byte at the end
      {"  0A 1B", 2},     // the pairs shifted by a character
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(static_cast<size_t>(c.count), 0xEE);
    EXPECT_FALSE(DecodeMemoryReply(c.text, out.data(), c.count)) << '"' << c.text << '"';
    EXPECT_EQ(out, std::vector<uint8_t>(static_cast<size_t>(c.count), 0xEE)) << '"' << c.text;
  }
}

TEST_F(ScriptedPeerTest, ReadsAControllerTableSixteenBytesARequest) {
  FAnswer = MemoryReply;
  std::vector<uint8_t> table(470, 0);
  FRouter.Reading().ReadRouterMemory(table.data(), 470, 0xE800);
  ASSERT_EQ(FSent.size(), 30u);
  EXPECT_EQ(FSent.front(), "~RE800 16\r");
  EXPECT_EQ(FSent[1], "~RE810 16\r");
  EXPECT_EQ(FSent.back(), "~RE9D0 6\r");
  for (int i = 0; i < 470; ++i) ASSERT_EQ(table[i], ((0xE800 + i) * 7) & 0xFF) << i;
  EXPECT_EQ(FRouter.Channel().LastStatus(), "");
}

TEST_F(ScriptedPeerTest, LowAddressesHaveFourDigits) {
  FAnswer = MemoryReply;
  uint8_t b[3];
  FRouter.Reading().ReadRouterMemory(b, 3, 0x00A);
  EXPECT_EQ(FSent, std::vector<std::string>{"~R000A 3\r"});
}

TEST_F(ScriptedPeerTest, TimeOutStopsTheReadAndKeepsTheRest) {
  int answered = 0;
  FAnswer = [&](const std::string& c) { return answered++ < 2 ? MemoryReply(c) : std::string(); };
  std::vector<uint8_t> table(470, 0x55);
  FRouter.Reading().ReadRouterMemory(table.data(), 470, 0xE800);
  EXPECT_EQ(FSent.size(), 3u);
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Unable to read memory from main processor.");
  EXPECT_EQ(table[31], ((0xE800 + 31) * 7) & 0xFF);
  EXPECT_EQ(table[32], 0x55);
  EXPECT_EQ(table[469], 0x55);
}

// A malformed reply is asked again, kMemoryReadAttempts times in all per request, and then ends
// the read with its own status; the table keeps what it held.
TEST_F(ScriptedPeerTest, MalformedRepliesAreAskedAgainThenFailTheRead) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> reply;
  };
  const Case cases[] = {
      {"lower case", [](const std::string&) { return std::string("RM 0a 1b\r"); }},
      {"cut short",
       [](const std::string& c) {
         const std::string r = MemoryReply(c);
         return r.substr(0, r.size() / 2) + "\r";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FSent.clear();
    FRouter.Channel().ReportStatus("");
    FAnswer = c.reply;
    std::vector<uint8_t> table(32, 0x55);
    EXPECT_FALSE(FRouter.Reading().ReadRouterMemory(table.data(), 32, 0xC800));
    EXPECT_EQ(FSent, std::vector<std::string>(TRouterReading::kMemoryReadAttempts, "~RC800 16\r"));
    EXPECT_EQ(FRouter.Channel().LastStatus(), TRouterReading::kMalformedRouterMemory);
    EXPECT_EQ(table, std::vector<uint8_t>(32, 0x55));
  }
}

// The attempts are each request's own: a disturbed reply to every other request still reads the
// whole table, each byte from its own address.
TEST_F(ScriptedPeerTest, EachRequestHasItsOwnAttempts) {
  int asked = 0;
  FAnswer = [&](const std::string& c) {
    const std::string r = MemoryReply(c);
    return ++asked % 2 == 1 ? r.substr(0, r.size() - 4) + "\r" : r;
  };
  std::vector<uint8_t> table(470, 0);
  ASSERT_TRUE(FRouter.Reading().ReadRouterMemory(table.data(), 470, 0xE800))
      << FRouter.Channel().LastStatus();
  EXPECT_EQ(FSent.size(), 60u);
  for (int i = 0; i < 470; ++i) ASSERT_EQ(table[i], ((0xE800 + i) * 7) & 0xFF) << i;
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Malformed reply from main processor. Retrying, #1");
}

TEST_F(ScriptedPeerTest, VersionQueries) {
  FAnswer = [](const std::string& c) {
    if (c == "~V\r") return std::string("HQ 2.0.3\r");
    if (c == "~FV\r") return std::string(">V 2.0.1\r");
    return std::string();
  };
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "HQ 2.0.3");
  EXPECT_EQ(FRouter.Status().ReadCommVersion(), "2.0.1");
  FAnswer = nullptr;
  EXPECT_EQ(FRouter.Status().ReadRouterVersion(), "");
  EXPECT_EQ(FRouter.Status().ReadCommVersion(), "");
  EXPECT_EQ(FSent, (std::vector<std::string>{"~V\r", "~FV\r", "~V\r", "~FV\r"}));
}

// --- Whole tables -----------------------------------------------------------------------------

// A router memory behind the scripted peer: answers "~Raaaa n" strictly, as the router does.
class SystemReadTest : public ScriptedPeerTest {
 protected:
  SystemReadTest() : FMemory(0x10000) {
    for (size_t a = 0; a < FMemory.size(); ++a)
      FMemory[a] = static_cast<uint8_t>((a * 31 + (a >> 8)) & 0xFF);
    // Tone and EQ words in range wherever a controller table starts; the pattern elsewhere.
    for (int z = 0; z < 4; ++z) {
      PutToneDefaults(kVOKTableAddress[z]);
      PutToneDefaults(kSubZoneTableAddress[z]);
    }
    FAnswer = [this](const std::string& c) { return Answer(c); };
    FRouter.OnStatusMessage = [this](const std::string& m) { FStatuses.push_back(m); };
  }

  void PutToneDefaults(uint16_t table) {
    for (int offset : {kOffsetBass, kOffsetTreble, kOffsetBalance}) {
      FMemory[table + offset] = 30;
      FMemory[table + offset + 1] = 0;
    }
    FMemory[table + kOffsetEQPosition] = 2;
    FMemory[table + kOffsetEQPosition + 1] = 0;
  }

  std::string Answer(const std::string& command) {
    unsigned address = 0;
    int n = 0;
    char end = 0;
    if (std::sscanf(command.c_str(), "~R%4X %d%c", &address, &n, &end) != 3 || end != '\r' ||
        n < 1 || n > 16)
      return "";
    if (FSilent.count(static_cast<uint16_t>(address))) return "";
    std::string reply = "RM";
    for (int i = 0; i < n; ++i) {
      char pair[4];
      std::snprintf(pair, sizeof pair, " %02X", FMemory[(address + i) & 0xFFFF]);
      reply += pair;
    }
    return reply + "\r";
  }

  std::vector<uint8_t> Memory(uint16_t address, size_t count) const {
    return {FMemory.begin() + address, FMemory.begin() + address + count};
  }
  template <size_t N>
  static std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& block) {
    return {block.begin(), block.end()};
  }
  size_t SentTo(uint16_t first, uint16_t end) const {
    size_t n = 0;
    for (const auto& c : FSent) {
      unsigned a = 0;
      if (std::sscanf(c.c_str(), "~R%X", &a) == 1 && a >= first && a < end) ++n;
    }
    return n;
  }

  // The statuses without the findings: the pattern in FMemory is no table this program writes,
  // so each table is read twice alike, kept as read, and its findings reported.
  std::vector<std::string> ReadingStatuses() const {
    std::vector<std::string> out;
    for (const auto& s : FStatuses)
      if (s.find(" holds what this program never writes (") == std::string::npos) out.push_back(s);
    return out;
  }
  size_t Findings() const { return FStatuses.size() - ReadingStatuses().size(); }

  std::vector<uint8_t> FMemory;
  std::set<uint16_t> FSilent;  // request addresses the router does not answer
  std::vector<std::string> FStatuses;
};

TEST_F(SystemReadTest, ControllerTablesInOrderWithTheirTexts) {
  FRouter.Reading().ReadControllerTables(FImage);
  EXPECT_EQ(ReadingStatuses(),
            (std::vector<std::string>{"Reading VOK A Table.", "Reading VOK B Table",
                                      "Reading VOK C Table", "Reading VOK D Table"}));
  EXPECT_EQ(Findings(), 4u);
  ASSERT_EQ(FSent.size(), 2 * 4u * 30);
  const char* firsts[4] = {"~RE800 16\r", "~RE000 16\r", "~RD800 16\r", "~RD000 16\r"};
  for (int z = 0; z < 4; ++z) {
    EXPECT_EQ(FSent[60 * z], firsts[z]);
    EXPECT_EQ(FSent[60 * z + 30], firsts[z]);
    EXPECT_EQ(Bytes(FImage.VOKTable[z]), Memory(kVOKTableAddress[z], kVOKTableSize)) << z;
  }
  EXPECT_EQ(FSent[29], "~RE9D0 6\r");
}

TEST_F(SystemReadTest, SubZoneTablesInOrderWithTheirTexts) {
  FRouter.Reading().ReadSubZoneTables(FImage);
  EXPECT_EQ(
      ReadingStatuses(),
      (std::vector<std::string>{"Reading VOK A Expansion Table", "Reading VOK B Expansion Table",
                                "Reading VOK C Expansion Table", "Reading VOK D Expansion Table"}));
  EXPECT_EQ(Findings(), 4u);
  ASSERT_EQ(FSent.size(), 2 * 4u * 31);
  const char* firsts[4] = {"~REC00 16\r", "~RE400 16\r", "~RDC00 16\r", "~RD400 16\r"};
  for (int z = 0; z < 4; ++z) {
    EXPECT_EQ(FSent[62 * z], firsts[z]);
    EXPECT_EQ(FSent[62 * z + 31], firsts[z]);
    EXPECT_EQ(Bytes(FImage.SubZoneTable[z]), Memory(kSubZoneTableAddress[z], kSubZoneTableSize))
        << z;
  }
  EXPECT_EQ(FSent[30], "~REDE0 12\r");
}

TEST_F(SystemReadTest, RouterOptionsTableWithoutLookingAtTheSignature) {
  FRouter.Reading().ReadRouterOptionsTable(FImage);
  EXPECT_EQ(ReadingStatuses(), std::vector<std::string>{"Reading Master Source Table"});
  EXPECT_EQ(Findings(), 1u);  // no signature: read twice alike, kept
  ASSERT_EQ(FSent.size(), 2 * 106u);
  EXPECT_EQ(FSent.front(), "~RC800 16\r");
  EXPECT_EQ(FSent.back(), "~RCE90 10\r");
  EXPECT_EQ(Bytes(FImage.RouterOptionsTable), Memory(kRouterOptionsAddress, 1690));
  EXPECT_FALSE(FImage.HasOptionsSignature());  // the pattern holds no "QJ"
}

TEST_F(SystemReadTest, ErasedTablesAreRepairedOnceRead) {
  std::fill_n(FMemory.begin() + kVOKTableAddress[1], kVOKTableSize, 0xFF);
  std::fill_n(FMemory.begin() + kSubZoneTableAddress[3], kSubZoneTableSize, 0xFF);
  FRouter.Reading().ReadControllerTables(FImage);
  FRouter.Reading().ReadSubZoneTables(FImage);
  for (int id : {1, 7}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(FImage.GetControllerWord(id, kOffsetBass), 24);
    EXPECT_EQ(FImage.GetControllerWord(id, kOffsetTreble), 24);
    EXPECT_EQ(FImage.GetControllerWord(id, kOffsetBalance), 24);
    EXPECT_EQ(FImage.GetControllerWord(id, kOffsetEQPosition), 3);
    EXPECT_EQ(FImage.GetPageGainDb(id), -6);
    EXPECT_EQ(FImage.GetControllerWord(id, kOffsetSourceCount), 0xFFFF);  // not repaired
  }
  // Tables in range are left exactly as read.
  EXPECT_EQ(Bytes(FImage.VOKTable[0]), Memory(kVOKTableAddress[0], kVOKTableSize));
  EXPECT_EQ(Bytes(FImage.SubZoneTable[2]), Memory(kSubZoneTableAddress[2], kSubZoneTableSize));
}

TEST_F(SystemReadTest, AFailedTableDoesNotStopTheOthers) {
  FSilent.insert(0xE010);  // the second request of VOK B's table
  FImage.VOKTable[1].fill(0x55);
  FRouter.Reading().ReadControllerTables(FImage);
  EXPECT_EQ(ReadingStatuses(),
            (std::vector<std::string>{"Reading VOK A Table.", "Reading VOK B Table",
                                      "Unable to read memory from main processor.",
                                      "Reading VOK C Table", "Reading VOK D Table"}));
  EXPECT_EQ(SentTo(0xE000, 0xE1D6), 2u);
  EXPECT_EQ(SentTo(0xD800, 0xD9D6), 2 * 30u);
  EXPECT_EQ(Bytes(FImage.VOKTable[3]), Memory(kVOKTableAddress[3], kVOKTableSize));
  // What was read stays; the rest keeps what the image held, then gets the tone check.
  EXPECT_EQ(FImage.VOKTable[1][15], FMemory[0xE000 + 15]);
  EXPECT_EQ(FImage.VOKTable[1][16], 0x55);
  EXPECT_EQ(FImage.GetControllerWord(1, kOffsetBass), 24);  // 0x5555 was out of range
}

// The late-reply window is waited out only before the memory request after one that failed: a
// read without faults never waits for it.
TEST(LateReplyWindowTest, OnlyAfterAFailedMemoryRequest) {
  testing::TRecordingTiming timing;
  testing::TVirtualPump pump(timing);
  TRouterInterface router(timing, pump);
  TRouterImage image;
  int request = 0;
  std::set<int> silent{3};
  std::set<int> cut{6};
  router.OnProtocolWrite = [&](const char* pc, int len) {
    const int n = ++request;
    if (silent.contains(n)) return;
    unsigned address = 0;
    int count = 0;
    std::sscanf(std::string(pc, static_cast<size_t>(len)).c_str(), "~R%X %d", &address, &count);
    std::string reply = "RM";
    for (int i = 0; i < count; ++i) reply += " " + HexByte(static_cast<uint8_t>(address + i));
    if (cut.contains(n)) reply.resize(reply.size() / 2);
    reply += "\r";
    router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                               static_cast<int>(reply.size()));
  };
  auto windows = [&] {
    const auto& r = timing.Requested;
    return std::count(r.begin(), r.end(), TRouterChannel::kLateReplyWindowMs);
  };
  uint8_t b[32];
  EXPECT_TRUE(router.Reading().ReadRouterMemory(b, 32, 0xC800));  // requests 1, 2
  EXPECT_EQ(windows(), 0);
  EXPECT_FALSE(router.Reading().ReadRouterMemory(b, 32, 0xC800));  // 3 times out
  EXPECT_EQ(windows(), 0);
  EXPECT_TRUE(router.Reading().ReadRouterMemory(b, 32, 0xC800));  // 4 waits first, then 5
  EXPECT_GT(windows(), 0);
  timing.Requested.clear();
  EXPECT_TRUE(
      router.Reading().ReadRouterMemory(b, 32, 0xC800));  // 6 cut short, 7 after the window, 8
  EXPECT_GT(windows(), 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(b[i], static_cast<uint8_t>(0xC800 + i)) << i;
  timing.Requested.clear();
  EXPECT_TRUE(router.Reading().ReadRouterMemory(b, 32, 0xC800));
  EXPECT_EQ(timing.Requested,
            (std::vector<int>{TRouterChannel::kDefaultTimeout, TRouterChannel::kDefaultTimeout}));
  EXPECT_EQ(request, 10);
}

}  // namespace
}  // namespace kel
