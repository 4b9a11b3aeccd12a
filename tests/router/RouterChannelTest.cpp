// The command channel: line matching for every pending state, flashing-mode matching, waiting and
// time-outs, and what bad input on the line must never do.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "router/RouterInterface.h"
#include "support/TestServices.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

class RouterChannelTest : public ::testing::Test {
 protected:
  void Feed(const std::string& bytes) {
    FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  }
  void FeedBytewise(const std::string& bytes) {
    for (char c : bytes) Feed(std::string(1, c));
  }

  TBlockingPump FPump;
  TRealTiming FTiming;
  TRouterInterface FRouter{FTiming, FPump};
};

// ---------------------------------------------------------------------------------------------
// Normal mode: one reply per pending state, delivered whole, byte by byte and after an LF.

struct LineCase {
  const char* name;
  int32_t state;
  int32_t reset;
  std::string reply;  // the line(s) as received, CRs included
  int32_t wantState;
  int32_t wantValue;
  std::string wantText;
};

const LineCase kLineCases[] = {
    {"RouterVersionHQ", pcRouterVersion, -1, "HQ 2.0.3\r", 0, -1, "HQ 2.0.3"},
    {"RouterVersionHubmind", pcRouterVersion, -1, "Hubmind V1.6\r", 0, -1, "Hubmind V1.6"},
    {"RouterVersionContains10", pcRouterVersion, -1, "Router 1.0.6\r", 0, -1, "Router 1.0.6"},
    {"RouterVersionIsCaseSensitive", pcRouterVersion, -1, "hq 2.0.3\r", pcRouterVersion, -1, ""},
    {"CommVersion", pcCommVersion, -1, ">V 2.0.1\r", 0, -1, "2.0.1"},
    {"CommVersionPrefixAnyCase", pcCommVersion, -1, ">v 1.0.5\r", 0, -1, "1.0.5"},
    {"CommVersionLegacyLine", pcCommVersion, -1, "COMM 1.0.3\r", 0, -1, "COMM 1.0.3"},
    {"ControllerVersion", pcControllerVersion, -1, ">Z1 2.05 CA\r", 0, -1, "2.05 CA"},
    {"ControllerVersionZoneOutOfRange", pcControllerVersion, -1, ">Z5 2.05\r", pcControllerVersion,
     -1, ""},
    {"ConnectStatus", pcConnectStatus, -1, ">CS 11000000\r", 0, -1, "11000000"},
    {"ControllerModeHex", pcControllerMode, -1, ">Q1 200\r", 0, 0x200, ""},
    {"ControllerModeNotHexStillCompletes", pcControllerMode, 7, ">Q2 2G\r", 0, -1, ""},
    {"RouterMemory", pcRouterMemory, -1, "RM 0A 1B FF\r", 0, -1, " 0A 1B FF"},
    {"ModuleId", pcModuleId, -1, "#ID 5,PGX-11,1.2\r", 0, -1, "5,PGX-11,1.2"},
    {"FPGAStart", pcFPGAStart, 0, ">XF START\r", 0, 1, ""},
    {"FPGADone", pcFPGADone, 0, ">xf done\r", 0, 1, ""},
    {"ModuleMemory", pcModuleMemory, -1, "#RM 01 02\r", 0, -1, " 01 02"},
    {"Checksum", pcChecksum, -1, ">K4 4E\r", 0, 0x4E, ""},
    {"SubZoneVersion", pcSubZoneVersion, -1, ">D1 77\r", 0, 0x77, ""},
    {"LearnUploadConcatenates", pcLearnUpload, -1, "#IRUD 0102\r#IRUD 0304\r#IRUF\r", 0, -1,
     "01020304"},
    {"LearnUploadPendingUntilFinish", pcLearnUpload, -1, "#IRUD 0102\r", pcLearnUpload, -1, "0102"},
    {"LearnStart", pcLearnStart, -1, "#IRUC 3\r", 0, 3, ""},
    {"IRSendNotANumber", pcIRSend, 5, "#IRUC x\r", 0, -1, ""},
    {"ClearLearned", pcClearLearned, -1, "#IRUC  -2\r", 0, -2, ""},
    {"IRDelay", pcIRDelay, -1, "#IRCD 250\r", 0, 250, ""},
    {"SerialSend", pcSerialSend, -1, "#IRCS\r", 0, 0, ""},
    {"IRReplyP", pcIRReplyP, -1, "#IRCP 7\r", 0, 7, ""},
    {"IRReplyA", pcIRReplyA, -1, "#IRCA 9\r", 0, 9, ""},
    {"VoxWrite", pcVoxWrite, -1, "#VW\r", 0, 0, ""},
    {"VoxRead", pcVoxRead, -1, "#VR A\r", 0, 'A', ""},
    {"VoxReadShortLine", pcVoxRead, -1, "#VR\r", 0, 0, ""},
    {"LevelWrite", pcLevelWrite, -1, "#MP3L 20\r", 0, 20, ""},
    {"LevelRead", pcLevelRead, -1, "#MP3L 31\r", 0, 31, ""},
    {"TriggerDoesNotCompleteLevelRead", pcLevelRead, -1, "#MP3T 1\r", pcLevelRead, -1, ""},
    {"Trigger", pcTrigger, -1, "#MP3T 1\r", 0, 1, ""},
    {"TransferFailed", pcTransferResult, -1, "#FF\r", 0, 0, ""},
    {"TransferSucceeded", pcTransferResult, -1, "#FS\r", 0, 1, ""},
    {"TransferProgress", pcTransferProgress, -1, "#pr 45\r", 0, 45, ""},
    {"TransferProgressNotNumberStaysPending", pcTransferProgress, -1, "#pr ..\r",
     pcTransferProgress, -1, ""},
    {"StatusBlock", pcStatusBlock, -1, "#ZS1 0040\r", 0, -1, "0040"},
    {"ReplyForAnotherStateIsIgnored", pcRouterMemory, -1, "#RM 01\r", pcRouterMemory, -1, ""},
    {"UnknownLineIsDropped", pcModuleId, -1, "HELLO\r", pcModuleId, -1, ""},
    {"TwoRepliesSecondShorter", pcLearnUpload, -1, "#IRUD ABCDEF\r#IRUD 1\r#IRUF\r", 0, -1,
     "ABCDEF1"},
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

enum class Delivery { Whole, Bytewise, AfterLineFeed, AfterControlBytes };

void PrintTo(Delivery d, std::ostream* os) {
  static const char* const kNames[] = {"Whole", "Bytewise", "AfterLF", "AfterControl"};
  *os << kNames[static_cast<int>(d)];
}

class LineMatching : public RouterChannelTest,
                     public ::testing::WithParamInterface<std::tuple<LineCase, Delivery>> {};

TEST_P(LineMatching, CompletesWithValueAndText) {
  const auto& [c, delivery] = GetParam();
  FRouter.Channel().BeginCommand(c.state, c.reset);
  switch (delivery) {
    case Delivery::Whole:
      Feed(c.reply);
      break;
    case Delivery::Bytewise:
      FeedBytewise(c.reply);
      break;
    case Delivery::AfterLineFeed: {
      std::string crlf;
      for (char ch : c.reply) {
        crlf += ch;
        if (ch == '\r') crlf += '\n';
      }
      Feed("\n" + crlf);
      break;
    }
    case Delivery::AfterControlBytes:
      Feed(std::string("\x01\x80\xff", 3) + c.reply);
      break;
  }
  EXPECT_EQ(FRouter.Channel().PendingCommand(), c.wantState);
  EXPECT_EQ(FRouter.Channel().ReplyValue(), c.wantState == 0 ? c.wantValue : c.reset);
  EXPECT_EQ(FRouter.Channel().ReplyText(), c.wantText);
  // With CR LF line ends the last LF starts the next line and stays queued.
  EXPECT_EQ(FRouter.Channel().QueuedBytes(), delivery == Delivery::AfterLineFeed ? 1 : 0);
}

std::string LineCaseName(const ::testing::TestParamInfo<std::tuple<LineCase, Delivery>>& info) {
  std::ostringstream name;
  name << std::get<0>(info.param).name << "_";
  PrintTo(std::get<1>(info.param), &name);
  return name.str();
}

INSTANTIATE_TEST_SUITE_P(AllStates, LineMatching,
                         ::testing::Combine(::testing::ValuesIn(kLineCases),
                                            ::testing::Values(Delivery::Whole, Delivery::Bytewise,
                                                              Delivery::AfterLineFeed,
                                                              Delivery::AfterControlBytes)),
                         LineCaseName);

TEST_F(RouterChannelTest, SplitReplyCompletesOnlyWhenItsCarriageReturnArrives) {
  FRouter.Channel().BeginCommand(pcModuleMemory);
  Feed("#RM 0A 1");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcModuleMemory);
  Feed("B FF\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().ReplyText(), " 0A 1B FF");
}

TEST_F(RouterChannelTest, LateReplyAfterTimeOutDoesNotDisturbTheNextCommand) {
  FRouter.Channel().BeginCommand(pcRouterMemory);
  FRouter.Channel().ReplyTimerExpired();
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcTimedOut);
  Feed("RM 01 02\r");  // arrives too late
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcTimedOut);
  EXPECT_EQ(FRouter.Channel().ReplyText(), "");

  FRouter.Channel().BeginCommand(pcModuleMemory);
  Feed("RM 03\r");  // another late one, for a state no longer pending
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcModuleMemory);
  Feed("#RM 04\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().ReplyText(), " 04");
}

TEST_F(RouterChannelTest, PushToTalkFiresWithTheLowFourBits) {
  std::vector<TVOKS> seen;
  FRouter.OnPTTChange = [&](TVOKS z) { seen.push_back(z); };
  Feed("P5\r");
  Feed("Px\r");
  Feed("P21\r");  // bit 4 is ignored
  FRouter.Channel().BeginCommand(
      pcRouterMemory);  // unsolicited: fires while something is pending too
  Feed("P0\r");
  Feed("p3\r");  // only an upper-case P
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (TVOKS{TVOKID::VOKA, TVOKID::VOKC}));
  EXPECT_EQ(seen[1], (TVOKS{TVOKID::VOKA, TVOKID::VOKC}));
  EXPECT_TRUE(seen[2].Empty());
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcRouterMemory);
}

TEST_F(RouterChannelTest, ReportStatusKeepsTheLastTextAndTellsTheListener) {
  std::vector<std::string> seen;
  FRouter.OnStatusMessage = [&](const std::string& m) { seen.push_back(m); };
  FRouter.Channel().ReportStatus("Reading VOK A Table.");
  FRouter.Channel().ReportStatus("Internal error.");
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Internal error.");
  EXPECT_EQ(seen, (std::vector<std::string>{"Reading VOK A Table.", "Internal error."}));
}

TEST_F(RouterChannelTest, SendCommandWritesExactlyTheText) {
  std::string wire;
  FRouter.OnProtocolWrite = [&](const char* pc, int len) { wire.append(pc, len); };
  FRouter.Channel().SendCommand("~V\r");
  FRouter.Channel().SendCommand(std::string("~F\0x", 4));
  EXPECT_EQ(wire, std::string("~V\r~F\0x", 7));
  FRouter.OnProtocolWrite = nullptr;
  FRouter.Channel().SendCommand("~V\r");  // no handler: dropped without error
}

// ---------------------------------------------------------------------------------------------
// Bad input on the line.

TEST_F(RouterChannelTest, OverLongLineIsDroppedWholeAndTheNextReplyStillMatches) {
  FRouter.Channel().BeginCommand(pcRouterMemory);
  // 300 characters without CR, ending in something that looks like a reply.
  Feed(std::string(290, 'x') + "RM 99 99 ");
  EXPECT_LE(FRouter.Channel().QueuedBytes(), TRouterChannel::kMaxLineLength);
  Feed("99\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcRouterMemory);
  Feed("RM 01\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().ReplyText(), " 01");
}

TEST_F(RouterChannelTest, OverLongLineInOneChunkIsDropped) {
  FRouter.Channel().BeginCommand(pcRouterMemory);
  Feed("RM" + std::string(300, ' ') + "01\rRM 02\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().ReplyText(), " 02");
}

TEST_F(RouterChannelTest, LineOfExactlyTheLongestLengthStillMatches) {
  FRouter.Channel().BeginCommand(pcModuleMemory);
  std::string line = "#RM";
  while (line.size() < TRouterChannel::kMaxLineLength) line += " 0A";
  line.resize(TRouterChannel::kMaxLineLength);
  Feed(line + "\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().ReplyText(), line.substr(3));
}

TEST_F(RouterChannelTest, RandomGarbageNeverCrashesAndNeverCorruptsTheNextResult) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255), len(1, 400);
  for (int round = 0; round < 200; ++round) {
    std::string junk(static_cast<size_t>(len(rng)), '\0');
    for (auto& ch : junk) ch = static_cast<char>(byte(rng));
    FRouter.Channel().BeginCommand(pcSubZoneVersion);
    Feed(junk);
    // Whatever the junk did, a fresh command gets exactly its own reply.
    FRouter.Channel().BeginCommand(pcRouterMemory);
    Feed("\rRM 0" + std::to_string(round % 10) + "\r");
    ASSERT_EQ(FRouter.Channel().PendingCommand(), pcNone) << "round " << round;
    ASSERT_EQ(FRouter.Channel().ReplyText(), " 0" + std::to_string(round % 10))
        << "round " << round;
  }
}

TEST_F(RouterChannelTest, BacklogLeftByFlashingModeCannotBlockTheLine) {
  FRouter.Channel().SetFlashing(true);  // nothing pending: bytes stay queued
  const std::string junk(255, 'j');
  while (FRouter.Channel().QueuedBytes() + 255 < 16383) Feed(junk);
  FRouter.Channel().SetFlashing(false);
  FRouter.Channel().BeginCommand(pcRouterMemory);
  Feed("\rRM 05\r" + std::string(200, ' '));  // does not fit beside the backlog
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().ReplyText(), " 05");
}

TEST_F(RouterChannelTest, QueueOverflowInFlashingModeRaisesAndKeepsTheQueue) {
  FRouter.Channel().SetFlashing(true);
  const std::string junk(255, 'j');
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i) Feed(junk);
      },
      EBHOMError);
  EXPECT_GT(FRouter.Channel().QueuedBytes(), 16000);
}

// ---------------------------------------------------------------------------------------------
// Flashing mode: raw stream matching, each byte as it arrives.

struct FlashCase {
  const char* name;
  int32_t state;
  std::vector<std::string> chunks;
  int32_t wantState;
  int32_t wantValue;
  int wantQueued;
};

const FlashCase kFlashCases[] = {
    {"StartAfterLineEnds", pcFlashStart, {"\r\nFLASH START\r"}, 0, -1, 0},
    {"StartSplit", pcFlashStart, {"FLASH ST", "ART\r"}, 0, -1, 0},
    {"StartNeedsItsCR", pcFlashStart, {"FLASH START"}, pcFlashStart, -1, 11},
    {"StartAfterNoise", pcFlashStart, {"xyFLASH START\rF"}, 0, -1, 1},
    {"AckLoneF", pcFlashAck, {"F"}, 0, -1, 0},
    {"AckAfterCompleteLine", pcFlashAck, {"OK\rF"}, 0, -1, 0},
    {"AckLoneFWhateverFollows", pcFlashAck, {"F\r"}, 0, -1, 1},
    {"AckAfterLineEnds", pcFlashAck, {"\r\n\nF"}, 0, -1, 0},
    {"ChecksumHex", pcFlashChecksum, {"4E"}, 0, 0x4E, 0},
    {"ChecksumSplit", pcFlashChecksum, {"a", "7"}, 0, 0xA7, 0},
    {"ChecksumNotHexIsZero", pcFlashChecksum, {"Zq\r"}, 0, 0, 1},
    {"Next", pcFlashNext, {"N"}, 0, -1, 0},
    {"NextWrongByteStays", pcFlashNext, {"X"}, pcFlashNext, -1, 1},
    {"DoneKeepsTrailingCR", pcFlashDone, {"FLASH DONE\r"}, 0, -1, 1},
    {"DoneSplit", pcFlashDone, {"FLASH D", "ONE"}, 0, -1, 0},
    {"Erased", pcFlashErased, {"E"}, 0, -1, 0},
    {"NothingPendingKeepsBytes", pcNone, {"FLASH START\r"}, 0, -1, 12},
};

void PrintTo(const FlashCase& c, std::ostream* os) {
  *os << c.name;
}

class FlashMatching : public RouterChannelTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashMatching, CompletesOnTheRawStream) {
  const auto& c = GetParam();
  FRouter.Channel().SetFlashing(true);
  FRouter.Channel().BeginCommand(c.state);
  for (const auto& chunk : c.chunks) Feed(chunk);
  EXPECT_EQ(FRouter.Channel().PendingCommand(), c.wantState);
  EXPECT_EQ(FRouter.Channel().ReplyValue(), c.wantValue);
  EXPECT_EQ(FRouter.Channel().QueuedBytes(), c.wantQueued);
}

INSTANTIATE_TEST_SUITE_P(AllStates, FlashMatching, ::testing::ValuesIn(kFlashCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouterChannelTest, FlashingCompletesAtMostOneStatePerChunk) {
  FRouter.Channel().SetFlashing(true);
  FRouter.Channel().BeginCommand(pcFlashNext);
  Feed("NN");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  FRouter.Channel().BeginCommand(pcFlashNext);  // the second N waits for the next chunk
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcFlashNext);
  Feed("x");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
}

// An F line that was already complete when the acknowledgement came to be awaited is an old
// reply, not the acknowledgement; an F that comes while it is awaited is, CR or not.
TEST_F(RouterChannelTest, AnFLineQueuedBeforeTheAckIsAwaitedIsNotTheAck) {
  FRouter.Channel().SetFlashing(true);
  Feed("F\r");
  FRouter.Channel().BeginCommand(pcFlashAck);
  Feed("x");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcFlashAck);
  Feed("F\r");  // ends the line "xF": still no acknowledgement
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcFlashAck);
  Feed("F\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().QueuedBytes(), 1);
}

TEST_F(RouterChannelTest, FlashStartIsFoundBehindMoreStaleRepliesThanOnePeekHolds) {
  FRouter.Channel().SetFlashing(true);
  // Sector replies of a transfer whose replies were not awaited: F, a checksum, N, many times.
  std::string stale;
  while (stale.size() < 700) stale += "F3CN";
  for (size_t cut : {size_t{0}, size_t{3}, size_t{9}}) {
    FRouter.Channel().BeginCommand(pcFlashStart);
    // The marker straddles a peek window's end in some rounds.
    const std::string all = stale.substr(0, stale.size() - cut) + "FLASH START\r";
    Feed(all.substr(0, 250));
    EXPECT_EQ(FRouter.Channel().PendingCommand(), pcFlashStart);
    Feed(all.substr(250));
    EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone) << cut;
    EXPECT_EQ(FRouter.Channel().QueuedBytes(), 0) << cut;
  }
  FRouter.Channel().BeginCommand(pcFlashDone);
  Feed(stale + "FLASH DONE\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().QueuedBytes(), 1);
}

// CR LF line ends: the LF after "FLASH START" CR is dropped, whether it comes in the same chunk
// or later, so an "E" or "N" that must be the very next byte is still found; an "N" behind a CR
// stays unrecognised.
TEST_F(RouterChannelTest, LineFeedAfterFlashStartIsDropped) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // chunks with FLASH START pending
    int32_t next;                     // the state begun after it
    std::vector<std::string> after;
    int32_t wantState;
  };
  const Case cases[] = {
      {"SameChunk", {"FLASH START\r\n"}, pcFlashErased, {"E"}, pcNone},
      {"LineFeedLater", {"FLASH START\r"}, pcFlashErased, {"\n", "E"}, pcNone},
      {"LineFeedWithTheReply", {"FLASH START\r"}, pcFlashErased, {"\nE"}, pcNone},
      {"NextAfterLineFeed", {"FLASH START\r\n"}, pcFlashNext, {"N"}, pcNone},
      {"OnlyOneLineFeed", {"FLASH START\r\n"}, pcFlashErased, {"\nE"}, pcFlashErased},
      {"NotACarriageReturn", {"FLASH START\r"}, pcFlashNext, {"\rN"}, pcFlashNext},
  };
  for (const auto& c : cases) {
    TRouterInterface router(FTiming, FPump);
    router.Channel().SetFlashing(true);
    router.Channel().BeginCommand(pcFlashStart);
    auto feed = [&](const std::string& bytes) {
      router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    };
    for (const auto& chunk : c.before) feed(chunk);
    ASSERT_EQ(router.Channel().PendingCommand(), pcNone) << c.name;
    router.Channel().BeginCommand(c.next);
    for (const auto& chunk : c.after) feed(chunk);
    EXPECT_EQ(router.Channel().PendingCommand(), c.wantState) << c.name;
  }
}

// A zero byte in the raw stream (a line break on a real line) hides no marker behind it, in one
// peek or behind a backlog longer than one.
TEST_F(RouterChannelTest, FlashMarkersAreFoundBehindAZeroByte) {
  FRouter.Channel().SetFlashing(true);
  const std::string zero(1, '\0');
  FRouter.Channel().BeginCommand(pcFlashStart);
  Feed("x" + zero + "yFLASH START\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().QueuedBytes(), 0);

  FRouter.Channel().BeginCommand(pcFlashDone);
  Feed(zero + "FLASH DONE\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().QueuedBytes(), 1);
  Feed("");

  // More than one peek queued: the window drop must not take the marker with it.
  std::string replies;
  while (replies.size() < 320) replies += "F3CN";
  FRouter.Channel().BeginCommand(pcFlashStart);
  Feed("\r" + zero + "F3CNF3CNFLASH START\r" + replies);
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().QueuedBytes(), static_cast<int>(replies.size()));
}

TEST_F(RouterChannelTest, FlashingModeRejectsALineState) {
  FRouter.Channel().SetFlashing(true);
  FRouter.Channel().BeginCommand(pcRouterMemory);
  try {
    Feed("RM 01\r");
    FAIL() << "no exception";
  } catch (const ERouterError& e) {
    EXPECT_STREQ(e.what(), "Bad pending command state in flashing mode");
  }
  // Leaving flashing mode, the queued line is parsed with the next chunk.
  FRouter.Channel().SetFlashing(false);
  Feed("");
  Feed("\r");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
  EXPECT_EQ(FRouter.Channel().ReplyText(), " 01");
}

// ---------------------------------------------------------------------------------------------
// Waiting.

TEST_F(RouterChannelTest, WaitTimesOutAfterItsTimeout) {
  FRouter.Channel().BeginCommand(pcRouterVersion);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(FRouter.Channel().WaitForReply(pcRouterVersion, 500));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 490ms);
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcTimedOut);
  EXPECT_EQ(FRouter.Channel().ReplyText(), "");
}

// The same waits on the virtual clock: a time-out and a pause take exactly their length of it, a
// reply that comes while the router waits (from a pumped event) ends the wait where it stands.
TEST(RouterChannelVirtualClock, WaitsTakeTheirLengthOfVirtualTime) {
  testing::TVirtualTiming timing;
  testing::TVirtualPump clock(timing);
  testing::THookPump pump(clock);
  TRouterInterface router(timing, pump);
  router.Channel().BeginCommand(pcRouterVersion);
  EXPECT_FALSE(router.Channel().WaitForReply(pcRouterVersion, 500));
  EXPECT_EQ(timing.Elapsed(), 500ms);
  EXPECT_EQ(router.Channel().PendingCommand(), pcTimedOut);

  router.Channel().Pause(2000);
  EXPECT_EQ(timing.Elapsed(), 2500ms);

  pump.OnPump = [&] {
    const std::string reply = "HQ 2.0.3\r";
    router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                               static_cast<int>(reply.size()));
  };
  router.Channel().BeginCommand(pcRouterVersion);
  EXPECT_TRUE(router.Channel().WaitForReply(pcRouterVersion, 5000));
  EXPECT_EQ(router.Channel().ReplyText(), "HQ 2.0.3");
  EXPECT_EQ(timing.Elapsed(), 2500ms) << "the reply ended the wait before the clock moved";
}

TEST_F(RouterChannelTest, WaitReturnsAtOnceForACompletedState) {
  FRouter.Channel().BeginCommand(pcRouterMemory);
  Feed("RM 01\r");
  EXPECT_TRUE(FRouter.Channel().WaitForReply(pcRouterMemory, 60000));
}

TEST_F(RouterChannelTest, WaitEndsWhenTheReaderThreadCompletes) {
  FRouter.Channel().BeginCommand(pcConnectStatus);
  std::thread reader([this] {
    std::this_thread::sleep_for(20ms);
    Feed(">CS 1111\r");
  });
  EXPECT_TRUE(FRouter.Channel().WaitForReply(pcConnectStatus, 60000));
  reader.join();
  EXPECT_EQ(FRouter.Channel().ReplyText(), "1111");
}

// The line goes while a reply is awaited: the wait fails now, not at its time-out; every wait
// fails until a fresh line is opened, and the loss is reported once.
TEST_F(RouterChannelTest, ALostLineFailsTheWaitAtOnceUntilAFreshLineOpens) {
  std::vector<std::string> statuses;
  FRouter.OnStatusMessage = [&](const std::string& m) { statuses.push_back(m); };
  FRouter.Channel().BeginCommand(pcRouterVersion);
  std::thread reader([this] {
    std::this_thread::sleep_for(20ms);
    FRouter.LineLost("COM1: connection lost");
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(FRouter.Channel().WaitForReply(pcRouterVersion, 60000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 60s) << "ended by its time-out";
  reader.join();
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcTimedOut);
  EXPECT_TRUE(FRouter.LineIsLost());

  FRouter.Channel().BeginCommand(pcRouterMemory);
  EXPECT_FALSE(FRouter.Channel().WaitForReply(pcRouterMemory, 60000));
  FRouter.ReportLineLost();
  EXPECT_EQ(statuses, std::vector<std::string>{"COM1: connection lost"});
  EXPECT_EQ(FRouter.Channel().LastStatus(), "COM1: connection lost");

  FRouter.LineOpened();
  EXPECT_FALSE(FRouter.LineIsLost());
  FRouter.Channel().BeginCommand(pcRouterMemory);
  Feed("RM 01\r");
  EXPECT_TRUE(FRouter.Channel().WaitForReply(pcRouterMemory, 60000));
  FRouter.ReportLineLost();  // nothing to report on a line that is up
  EXPECT_EQ(statuses.size(), 1u);
}

// A reply racing the time-out: either it completed the state (true, its text) or the time-out won
// (false, state 1, reset result) — never a completed reply reported as a time-out, never a
// time-out that carries a reply.
// ---------------------------------------------------------------------------------------------
// One command at a time: an event handled while a wait pumps (a click, a timer) must not put a
// second command on the line, and the waiting transaction must end with its own reply.

class OneCommandAtATimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FRouter.OnProtocolWrite = [this](const char* bytes, int len) {
      const std::string text(bytes, static_cast<size_t>(len));
      FWritten += text;
      // The router answers a mode request at once, as it would on the line.
      if (text.starts_with("~FQ")) Feed(">Q1 200\r");
    };
  }
  void Feed(const std::string& bytes) {
    FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  }
  // Runs `nested` from the first pumped event, keeping what it raised, then `after`.
  void NestOnce(const std::function<void()>& nested, const std::function<void()>& after = {}) {
    FPump.OnPump = [this, nested, after] {
      if (FNestedDone) return;
      FNestedDone = true;
      try {
        nested();
      } catch (const ERouterError& e) {
        FRefusals.push_back(e.what());
      }
      if (after) after();
    };
  }

  testing::TRecordingTiming FTiming;
  testing::TVirtualPump FClock{FTiming};
  testing::THookPump FPump{FClock};
  TRouterInterface FRouter{FTiming, FPump};
  std::string FWritten;
  bool FNestedDone = false;
  std::vector<std::string> FRefusals;
};

TEST_F(OneCommandAtATimeTest, ACommandFromAPumpedEventIsRefusedAndTheWaitKeepsItsOwnReply) {
  // The router's version reply arrives after the nested attempt.
  NestOnce([this] { FRouter.Status().ReadControllerMode(TVOKID::VOKA); },
           [this] { Feed("HQ 2.0.3\r"); });
  FRouter.Channel().BeginCommand(pcRouterVersion);
  FRouter.Channel().SendCommand("~V\r");
  EXPECT_TRUE(FRouter.Channel().WaitForReply(pcRouterVersion, 5000));
  EXPECT_EQ(FRouter.Channel().ReplyText(), "HQ 2.0.3");
  EXPECT_EQ(FWritten, "~V\r");  // nothing of the refused command reached the line
  EXPECT_EQ(FRefusals, (std::vector<std::string>{TRouterChannel::kCommandWhileWaiting}));
  EXPECT_FALSE(FRouter.Channel().Waiting());

  // Once the wait is over, the next command goes out as usual.
  FPump.OnPump = nullptr;
  EXPECT_EQ(FRouter.Status().ReadControllerMode(TVOKID::VOKA), 0x200);
}

TEST_F(OneCommandAtATimeTest, PausesRefuseSendsAndBeginsAlike) {
  const std::vector<std::function<void()>> attempts = {
      [this] { FRouter.Channel().SendCommand("~X0000\r"); },
      [this] { FRouter.Channel().BeginCommand(pcConnectStatus); },
      [this] { FRouter.Channel().Pause(10); },  // a pause may pump inside a pause: it sends nothing
  };
  for (size_t i = 0; i < attempts.size(); ++i) {
    SCOPED_TRACE(i);
    FNestedDone = false;
    FRefusals.clear();
    NestOnce(attempts[i]);
    FRouter.Channel().Pause(50);
    EXPECT_EQ(FRefusals.size(), i < 2 ? 1u : 0u);
  }
  EXPECT_EQ(FWritten, "");
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);
}

TEST(RouterChannelRace, CompletionAndTimeOutNeverMix) {
  TBlockingPump pump;
  TScaledTiming timing(0.001);  // 5 ms time-out
  TRouterInterface router(timing, pump);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> delayUs(0, 10000);
  int completed = 0, timedOut = 0;
  for (int i = 0; i < 300; ++i) {
    router.Channel().BeginCommand(pcConnectStatus);
    const int delay = delayUs(rng);
    std::thread reader([&router, delay] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      const std::string reply = ">CS 10101010\r";
      router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                 static_cast<int>(reply.size()));
    });
    const bool ok = router.Channel().WaitForReply(pcConnectStatus, 5000);
    reader.join();
    if (ok) {
      ++completed;
      ASSERT_EQ(router.Channel().PendingCommand(), pcNone);
      ASSERT_EQ(router.Channel().ReplyText(), "10101010");
    } else {
      ++timedOut;
      ASSERT_EQ(router.Channel().PendingCommand(), pcTimedOut);
      ASSERT_EQ(router.Channel().ReplyText(), "");
    }
  }
  EXPECT_GT(completed, 0);
  EXPECT_GT(timedOut, 0);
}

// ---------------------------------------------------------------------------------------------

struct NumberCase {
  std::string text;
  bool decimalOk;
  int32_t decimal;
  bool hexOk;
  int32_t hex;
};

TEST(ReplyNumbers, DecimalAndHexadecimalRules) {
  const NumberCase cases[] = {
      {"12", true, 12, true, 0x12},        {"  -7", true, -7, false, 0},
      {"+3", true, 3, false, 0},           {"", false, 0, false, 0},
      {" ", false, 0, false, 0},           {"12 ", false, 0, false, 0},
      {"1A", false, 0, true, 0x1A},        {"ff", false, 0, true, 0xFF},
      {"FFFFFFFF", false, 0, true, -1},    {"123456789", true, 123456789, false, 0},
      {"99999999999", false, 0, false, 0}, {"-", false, 0, false, 0},
      {"+-1", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(ParseReplyDecimal(c.text, v), c.decimalOk) << '"' << c.text << '"';
    if (c.decimalOk) {
      EXPECT_EQ(v, c.decimal) << c.text;
    }
    EXPECT_EQ(ParseReplyHex(c.text, v), c.hexOk) << '"' << c.text << '"';
    if (c.hexOk) {
      EXPECT_EQ(v, c.hex) << c.text;
    }
  }
}

}  // namespace
}  // namespace kel
