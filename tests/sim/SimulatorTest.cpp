// The simulator core in-process: replies, strict command parsing, framing, faults, threads.
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimTestUtil.h"

namespace kelsim {
namespace {

using namespace std::chrono_literals;
using test::TCollector;

// Drives the simulator in-process: bytes go in through Receive, output comes back through the sink
// into a collector, and the tests compare it with exact text and with the command and error logs.
// Unless a delay is armed, a reply has been sent by the time Receive returns, so Ask can send and
// collect in one call. Delayed output has to be waited for, or released by moving an injected
// clock. Faults are armed on the simulator and used up by replies, so the order of arming and
// asking matters. Tests of lifetime and threads build their own simulator instead of using the
// fixture.
class SimulatorTest : public ::testing::Test {
 protected:
  // Default options behave like router kind 2, which is why tests that never call Make expect "HQ
  // 2.0.3".
  void SetUp() override { Make({}); }

  void Make(TSimOptions options) {
    // The old simulator goes first, so that nothing it still had queued can reach the collector
    // after Take has emptied it.
    FSim.reset();
    FOut.Take();
    FSim = std::make_unique<TSimulator>(std::move(options));
    FSim->SetOutput(FOut.Sink());
  }

  // Everything answered at once is delivered from inside Receive.
  std::string Ask(std::string_view bytes) {
    // An empty result means only that nothing has been sent yet; a delayed reply may still follow.
    FSim->Receive(bytes);
    return FOut.Take();
  }

  // Members are destroyed in reverse order, so this has to stay declared before FSim: the sink
  // keeps a pointer to the collector.
  TCollector FOut;  // outlives the simulator
  std::unique_ptr<TSimulator> FSim;
};

// --- Version replies --------------------------------------------------------------------------

struct VersionCase {
  const char* Name;
  TSimOptions Options;
  const char* Command;
  // Includes the line end, since that is what the CR LF case changes; Command is given without its
  // CR.
  const char* Reply;
};

TEST_F(SimulatorTest, VersionRepliesPerRouterKindAndOption) {
  auto kind = [](int k) {
    TSimOptions o;
    o.RouterKind = k;
    return o;
  };
  TSimOptions custom = kind(2);
  custom.RouterVersion = "HQ 2.1.0";
  TSimOptions oldComm = kind(1);
  oldComm.CommVersion = "1.0.3";
  TSimOptions silent = kind(2);
  silent.CommSilent = true;
  TSimOptions crlf = kind(2);
  crlf.CrLf = true;
  const VersionCase cases[] = {
      {"v2 router", kind(2), "~V", "HQ 2.0.3\r"},
      {"v2 comm", kind(2), "~FV", ">V 2.0.1\r"},
      {"v1 router", kind(1), "~V", "HQ 1.6.5\r"},
      {"v1 comm", kind(1), "~FV", ">V 1.0.5\r"},
      {"custom router text", custom, "~V", "HQ 2.1.0\r"},
      {"custom comm text", oldComm, "~FV", ">V 1.0.3\r"},
      {"comm silent", silent, "~FV", ""},
      {"router still answers with comm silent", silent, "~V", "HQ 2.0.3\r"},
      {"CR LF line end", crlf, "~V", "HQ 2.0.3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Make(c.Options);
    EXPECT_EQ(Ask(std::string(c.Command) + "\r"), c.Reply);
    // Holds for the silent case too: a command that gets no answer is still logged as seen, and is
    // not a protocol error.
    EXPECT_EQ(FSim->CommandsSeen(), std::vector<std::string>{c.Command});
    EXPECT_TRUE(FSim->ProtocolErrors().empty());
  }
}

TEST_F(SimulatorTest, RouterKindDecidesWhereTheApplicationFindsTwoPoint) {
  for (int k : {1, 2}) {
    TSimOptions o;
    o.RouterKind = k;
    Make(o);
    const std::string v = FSim->Router().Version();
    // Guards the substr below, which needs two characters from index 3: "HQ 2.0.3" gives "2." and
    // "HQ 1.6.5" gives "1.".
    ASSERT_GE(v.size(), 5u);
    EXPECT_EQ(v.substr(3, 2) == "2.", k == 2) << v;
  }
}

TEST_F(SimulatorTest, RejectsUnknownRouterKind) {
  TSimOptions o;
  o.RouterKind = 3;
  EXPECT_THROW(TSimulator{o}, std::invalid_argument);
}

// --- Memory reads -----------------------------------------------------------------------------

TEST_F(SimulatorTest, MemoryReadRepliesByteExact) {
  // 0x0C is there to show that small values keep their leading zero in the reply.
  const uint8_t written[] = {0xAB, 0x0C, 0x7F};
  FSim->Router().WriteMemory(0x1234, written);
  // ReadMemory throws on a range past 0xFFFF, so the command has to shorten the count itself: 16
  // bytes asked from 0xFFFE come back as 2.
  const uint8_t atEnd[] = {0x12, 0x34};
  FSim->Router().WriteMemory(0xFFFE, atEnd);
  struct {
    const char* Command;
    const char* Reply;
  } const cases[] = {
      // VOK A table: source count 8, then entry 1 = code 0x4001 "CD PLAYER".
      {"~RE800 16", "RM 08 00 01 40 43 44 20 50 4C 41 59 45 52 00 00 00"},
      {"~RC800 6", "RM 51 4A 03 00 0A 00"},  // "QJ", page options 3, format 10
      {"~R1234 3", "RM AB 0C 7F"},           // what was written reads back
      {"~R0000 1", "RM FF"},                 // nothing stored there
      {"~R0E800 1", "RM 08"},                // more than four digits is still four or more
      {"~RFFFE 16", "RM 12 34"},             // stops at the end of memory
      {"~RFFFF 1", "RM 34"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    EXPECT_EQ(Ask(std::string(c.Command) + "\r"), std::string(c.Reply) + "\r");
  }
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

// Reads a block the way the configuration tool does, 16 bytes per request.
std::vector<uint8_t> ReadOverTheLine(TSimulator& sim, TCollector& out, uint32_t address,
                                     size_t count) {
  std::vector<uint8_t> bytes;
  char cmd[32];
  while (count > 0) {
    // The last request takes the remainder: 470 bytes make 29 requests of 16 and one of 6.
    const size_t n = std::min<size_t>(count, 16);
    // The parser insists on upper-case hexadecimal, at least four digits and a count without
    // leading zeros, and this format yields all three.
    std::snprintf(cmd, sizeof cmd, "~R%.4X %zu\r", static_cast<unsigned>(address), n);
    sim.Receive(cmd);
    const std::string reply = out.Take();
    EXPECT_EQ(reply.size(), 2 + 3 * n + 1) << reply;
    // ASSERT cannot be used in a function that returns a value. Returning early keeps the parsing
    // below off a malformed reply, and the short result then fails the caller's comparison.
    if (reply.size() != 2 + 3 * n + 1) return bytes;
    // After "RM" each byte takes a space and two digits, so byte 0 has its digits at index 3 and
    // byte 1 at index 6.
    for (size_t k = 0; k < n; ++k)
      bytes.push_back(static_cast<uint8_t>(std::stoi(reply.substr(3 + 3 * k, 2), nullptr, 16)));
    address += static_cast<uint32_t>(n);
    count -= n;
  }
  return bytes;
}

TEST_F(SimulatorTest, WholeTablesReadOverTheLineMatchMemory) {
  const struct {
    uint32_t Address;
    size_t Size;
  } tables[] = {{0xE800, 470}, {0xEC00, 492}, {0xC800, 1690}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.Address);
    EXPECT_EQ(ReadOverTheLine(*FSim, FOut, t.Address, t.Size),
              FSim->Router().ReadMemory(t.Address, t.Size));
  }
}

// --- Strict parsing ---------------------------------------------------------------------------

TEST_F(SimulatorTest, MalformedCommandsGetNoReplyAndAreLogged) {
  const char* const cases[] = {
      "~Re800 16",   // lower-case hexadecimal
      "~RE80 16",    // three digits
      "~RG800 1",    // not hexadecimal
      "~R E800 1",   // space before the address
      "~RE80016",    // no space
      "~RE800  16",  // two spaces
      "~RE800\t16",  // not a space
      "~RE800 ",     // no count
      "~RE800 0",    // count 0
      "~RE800 17",   // count above 16
      "~RE800 016",  // leading zero
      "~RE800 -1",   // sign
      "~RE800 +1",
      "~RE800 1x",   // extra characters
      "~RE800 16 ",  // trailing space
      "~R10000 1",   // address above FFFF
      "~R",          // nothing
      "~V ",         // version queries take nothing after them
      "~VX",        "~FV2",
      "~v",  // unknown: commands are upper case
      "~rE800 16",  "~Q",   "~",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    // Clears the error of the previous case, so that exactly one is expected each time.
    FSim->ClearLogs();
    EXPECT_EQ(Ask(std::string(c) + "\r"), "");
    const auto errors = FSim->ProtocolErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The quotes around the escaped text make sure the whole command is logged, with a trailing
    // space or a tab still visible.
    EXPECT_NE(errors[0].find("\"" + EscapeForLog(c) + "\""), std::string::npos) << errors[0];
    EXPECT_TRUE(FSim->CommandsSeen().empty());
  }
}

// --- Framing ----------------------------------------------------------------------------------

TEST_F(SimulatorTest, CommandSplitAcrossReceivesIsAnsweredWhenItsCrArrives) {
  const std::string command = "~RC800 2\r";
  // Stops before the CR, so each byte sent here must leave the command waiting without a reply.
  for (size_t i = 0; i + 1 < command.size(); ++i) {
    FSim->Receive(command.substr(i, 1));
    EXPECT_EQ(FOut.Take(), "") << "after byte " << i;
  }
  EXPECT_EQ(Ask("\r"), "RM 51 4A\r");
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(SimulatorTest, SeveralCommandsInOneReceiveAreAnsweredInOrder) {
  // The last "~V" has no CR, so it is neither answered nor logged as seen until the next Receive
  // completes it.
  EXPECT_EQ(Ask("~V\r~FV\r~RC800 2\r~V"), "HQ 2.0.3\r>V 2.0.1\rRM 51 4A\r");
  EXPECT_EQ(FSim->CommandsSeen(), (std::vector<std::string>{"~V", "~FV", "~RC800 2"}));
  EXPECT_EQ(Ask("\r"), "HQ 2.0.3\r");  // the unfinished one completes later
}

TEST_F(SimulatorTest, LineNoiseOutsideCommandsIsIgnored) {
  // Noise in front of a tilde on the same line is dropped silently, and so are stray line feeds
  // and empty lines. Only text that reaches a CR with no tilde is an error, as the next test
  // shows.
  EXPECT_EQ(Ask(std::string("\n\x01\xff zz\x7f~V\r\n") + "\r\n\r~FV\r\n"), "HQ 2.0.3\r>V 2.0.1\r");
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(SimulatorTest, TextEndedByCrWithoutTildeIsLoggedNotAnswered) {
  EXPECT_EQ(Ask("RE800 16\r~V\r"), "HQ 2.0.3\r");
  const auto errors = FSim->ProtocolErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("RE800 16"), std::string::npos) << errors[0];
}

TEST_F(SimulatorTest, OverLongCommandIsDiscardedUpToItsCr) {
  // The limit counts the tilde but not the CR, so this line is exactly at it and is judged as a
  // command, though an unknown one.
  const std::string longest = "~" + std::string(TSimLineSplitter::kMaxCommandLength - 1, 'A');
  EXPECT_EQ(Ask(longest + "\r"), "");
  auto errors = FSim->ProtocolErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("unknown command", 0), 0u) << "300 bytes are still a command";

  FSim->ClearLogs();
  // One character more tips it over the limit. The first 200 fit, so the overflow happens only in
  // the second chunk.
  const std::string tooLong = longest + "A";
  // The CR arrives in a later chunk, and a "~V" inside the discarded part must not count.
  EXPECT_EQ(Ask(tooLong.substr(0, 200)), "");
  EXPECT_EQ(Ask(tooLong.substr(200) + "~V"), "");
  // The first CR ends the discarding and is itself not answered; the "~V" after it is an ordinary
  // command again.
  EXPECT_EQ(Ask("\r~V\r"), "HQ 2.0.3\r");
  errors = FSim->ProtocolErrors();
  // The whole discarded run leaves a single error, however many chunks it came in.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("over-long command", 0), 0u) << errors[0];
  EXPECT_EQ(FSim->CommandsSeen(), std::vector<std::string>{"~V"});
}

// --- Push-to-talk -----------------------------------------------------------------------------

TEST_F(SimulatorTest, PushToTalkLine) {
  FSim->PushPTT(5);
  EXPECT_EQ(FOut.Take(), "P5\r");
  FSim->PushPTT(0);
  EXPECT_EQ(FOut.Take(), "P0\r");
  TSimOptions crlf;
  crlf.CrLf = true;
  Make(crlf);
  FSim->PushPTT(15);
  EXPECT_EQ(FOut.Take(), "P15\r\n");
}

TEST_F(SimulatorTest, PushToTalkIsNotAReplyForFaults) {
  FSim->Faults().DropNext(1);
  // A push is no answer to a command, so it passes through and leaves the armed drop for the next
  // real reply.
  FSim->PushPTT(1);
  EXPECT_EQ(FOut.Take(), "P1\r");
  EXPECT_EQ(Ask("~V\r"), "");  // the drop was still armed
  EXPECT_EQ(Ask("~V\r"), "HQ 2.0.3\r");
}

// --- Faults -----------------------------------------------------------------------------------

TEST_F(SimulatorTest, DropsTheNextRepliesOnly) {
  FSim->Faults().DropNext(2);
  EXPECT_EQ(Ask("~V\r"), "");
  EXPECT_EQ(Ask("~RC800 1\r"), "");
  EXPECT_EQ(Ask("~V\r"), "HQ 2.0.3\r");
  EXPECT_EQ(FSim->CommandsSeen().size(), 3u);  // the commands themselves were fine
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
  // The count falls with each dropped reply, so after two nothing is armed any more.
  EXPECT_FALSE(FSim->Faults().Armed());
}

TEST_F(SimulatorTest, DelayedReplyArrivesLaterAndKeepsItsPlaceBeforeLaterReplies) {
  FSim->Faults().DelayNext(150ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask("~V\r"), "");
  EXPECT_EQ(Ask("~FV\r"), "");  // waits behind the delayed reply
  // Both replies are queued, although only the first was given a delay; sending the second at once
  // would swap their order.
  EXPECT_EQ(FSim->PendingOutput(), 2u);
  const std::string expected = "HQ 2.0.3\r>V 2.0.1\r";
  EXPECT_EQ(FOut.TakeAtLeast(expected.size(), 5s), expected);
  // The start was taken before the command, so a slow machine can only lengthen the measured time.
  // The 5 s above merely limits how long a failure takes.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  EXPECT_EQ(FSim->PendingOutput(), 0u);
  EXPECT_EQ(Ask("~V\r"), "HQ 2.0.3\r");  // used up: the next reply is immediate again
}

// On a clock of its own nothing goes out by itself: a delayed reply waits, with those behind it,
// until that clock has reached it and the owner asks for what is due.
TEST_F(SimulatorTest, OnItsOwnClockADelayedReplyWaitsForThatClock) {
  std::atomic<std::chrono::steady_clock::rep> now{0};
  // Captures now by reference, so storing a new value moves the simulator's clock without touching
  // the simulator.
  const auto at = [&now] {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(now.load()));
  };
  TSimOptions options;
  options.Clock = at;
  Make(options);
  FSim->Faults().DelayNext(30ms);
  EXPECT_EQ(Ask("~V\r"), "");
  EXPECT_EQ(Ask("~FV\r"), "");
  ASSERT_TRUE(FSim->NextOutputDue().has_value());
  // The due time counts from the moment of the reply, which is 0 on this clock, so it falls at 30
  // ms.
  EXPECT_EQ(*FSim->NextOutputDue(), at() + 30ms);
  std::this_thread::sleep_for(80ms);  // real time alone sends nothing
  FSim->DeliverDue();
  EXPECT_EQ(FOut.Take(), "");
  // One millisecond short must still hold everything back; at exactly 30 ms the reply is due.
  now = std::chrono::steady_clock::duration(29ms).count();
  FSim->DeliverDue();
  EXPECT_EQ(FOut.Take(), "");
  now = std::chrono::steady_clock::duration(30ms).count();
  FSim->DeliverDue();
  // A single DeliverDue sends the delayed reply and also the one that was only waiting behind it.
  EXPECT_EQ(FOut.Take(), "HQ 2.0.3\r>V 2.0.1\r");
  EXPECT_FALSE(FSim->NextOutputDue().has_value());
  EXPECT_EQ(Ask("~V\r"), "HQ 2.0.3\r");  // an immediate reply still goes out from Receive
}

TEST_F(SimulatorTest, GarbledReplyKinds) {
  // LowerCase changes the hexadecimal digits but not "RM", Cut keeps the first four of the eight
  // characters, and Corrupt replaces the last character with a question mark. The CR survives in
  // all three, so a receiver still sees a complete line.
  struct {
    TSimGarble Kind;
    const char* Command;
    const char* Reply;
  } const cases[] = {
      {TSimGarble::LowerCase, "~RE800 16", "RM 08 00 01 40 43 44 20 50 4c 41 59 45 52 00 00 00\r"},
      {TSimGarble::Cut, "~V", "HQ 2\r"},
      {TSimGarble::Corrupt, "~RC800 2", "RM 51 4?\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    FSim->Faults().GarbleNext(c.Kind);
    EXPECT_EQ(Ask(std::string(c.Command) + "\r"), c.Reply);
    EXPECT_EQ(Ask("~FV\r"), ">V 2.0.1\r") << "only one reply is garbled";
  }
}

TEST_F(SimulatorTest, GarbageBeforeTheNextReply) {
  const std::string reply = "HQ 2.0.3\r";

  FSim->Faults().GarbageBeforeNext({20, true, false});
  std::string out = Ask("~V\r");
  // 20 bytes of noise, one CR and the 9 bytes of the reply make 30. The noise itself contains no
  // CR, so it forms one line of its own.
  ASSERT_EQ(out.size(), 20 + 1 + reply.size());
  EXPECT_EQ(out.substr(0, 20).find('\r'), std::string::npos);
  EXPECT_EQ(out[20], '\r');
  EXPECT_EQ(out.substr(21), reply);

  // Without a closing CR the noise runs straight into the reply, and a receiver gets both as one
  // line.
  FSim->Faults().GarbageBeforeNext({5, false, false});
  out = Ask("~V\r");
  ASSERT_EQ(out.size(), 5 + reply.size());
  EXPECT_EQ(out.substr(0, 5).find('\r'), std::string::npos);
  EXPECT_EQ(out.substr(5), reply);

  // The third flag asks for an over-long line of noise, even with a count of 0.
  FSim->Faults().GarbageBeforeNext({0, true, true});
  out = Ask("~V\r");
  const size_t firstCr = out.find('\r');
  EXPECT_GT(firstCr, 255u) << "a line longer than a receiver holds";
  EXPECT_EQ(out.substr(firstCr + 1), reply);

  EXPECT_EQ(Ask("~V\r"), reply);
}

TEST_F(SimulatorTest, DroppedReplyLeavesTheOtherFaultsForTheNextOne) {
  FSim->Faults().DropNext(1);
  FSim->Faults().GarbleNext(TSimGarble::Corrupt);
  EXPECT_EQ(Ask("~V\r"), "");
  // A dropped reply uses up the drop alone, so the garbling armed with it lands on the second
  // reply.
  EXPECT_EQ(Ask("~V\r"), "HQ 2.0.?\r");
  EXPECT_EQ(Ask("~V\r"), "HQ 2.0.3\r");
}

TEST_F(SimulatorTest, MalformedCommandUsesUpNoFault) {
  FSim->Faults().DropNext(1);
  EXPECT_EQ(Ask("~Rxx\r"), "");
  // Still empty because the malformed command produced no reply and so left the drop armed; had it
  // used the drop, the version would appear here.
  EXPECT_EQ(Ask("~V\r"), "");
  EXPECT_EQ(Ask("~V\r"), "HQ 2.0.3\r");
}

// --- Lifetime and threads ---------------------------------------------------------------------

TEST(SimulatorLifetimeTest, NoOutputAfterDestructionEvenWithADelayedReplyPending) {
  std::atomic<int> calls{0};
  {
    TSimulator sim;
    sim.SetOutput([&](const uint8_t*, size_t) { ++calls; });
    sim.Faults().DelayNext(50ms);
    sim.Receive("~V\r");
    // Proves that a reply really was queued when the simulator is destroyed; otherwise the silence
    // afterwards would mean nothing.
    EXPECT_EQ(sim.PendingOutput(), 1u);
  }
  // Well past the 50 ms delay, so a late delivery would be counted.
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(calls.load(), 0);
}

TEST(SimulatorLifetimeTest, SinkMayAnswerFromInsideTheCallback) {
  // An application wired straight to the simulator sends its next command from the reply.
  TSimulator sim;
  std::string seen;
  bool asked = false;
  sim.SetOutput([&](const uint8_t* data, size_t len) {
    seen.append(reinterpret_cast<const char*>(data), len);
    if (!asked) {
      // Set before the nested Receive, because that call enters this sink again and would
      // otherwise ask without end.
      asked = true;
      sim.Receive("~FV\r");
    }
  });
  sim.Receive("~V\r");
  EXPECT_EQ(seen, "HQ 2.0.3\r>V 2.0.1\r");
}

TEST(SimulatorThreadTest, CommandsAndPushToTalkFromTwoThreadsKeepTheirLinesAndOrder) {
  TSimulator sim;
  TCollector out;
  sim.SetOutput(out.Sink());
  constexpr int kEach = 200;
  sim.Faults().DelayNext(20ms);  // sends the replies through the delivery thread for a while

  std::thread talker([&] {
    for (int i = 0; i < kEach; ++i) sim.Receive("~RC800 2\r");
  });
  std::thread ptt([&] {
    for (int i = 0; i < kEach; ++i) sim.PushPTT(i);
  });
  talker.join();
  ptt.join();

  const std::string reply = "RM 51 4A\r";
  size_t expected = kEach * reply.size();
  // A push line is "P", the digits and a CR. Numbers 0 to 199 give 30 + 360 + 500 = 890 bytes, and
  // with 200 replies of 9 bytes the total is 2690.
  for (int i = 0; i < kEach; ++i) expected += 2 + std::to_string(i).size();
  const std::string all = out.TakeAtLeast(expected, 5s);
  ASSERT_EQ(all.size(), expected);

  int replies = 0, nextPtt = 0;
  size_t pos = 0;
  while (pos < all.size()) {
    const size_t cr = all.find('\r', pos);
    ASSERT_NE(cr, std::string::npos);
    const std::string line = all.substr(pos, cr - pos);
    // Whole lines are compared, so two lines mixed together would fail. The two kinds may
    // alternate in any way.
    if (line == "RM 51 4A") {
      ++replies;
    } else {
      // Pushes must come in the order sent, without gaps; the replies are all alike, so they can
      // only be counted.
      ASSERT_EQ(line, "P" + std::to_string(nextPtt));
      ++nextPtt;
    }
    pos = cr + 1;
  }
  EXPECT_EQ(replies, kEach);
  EXPECT_EQ(nextPtt, kEach);
  EXPECT_EQ(sim.CommandsSeen().size(), static_cast<size_t>(kEach));
}

}  // namespace
}  // namespace kelsim
