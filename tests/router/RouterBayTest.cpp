// Expansion bay commands: the command texts, and each operation's transaction against a scripted
// module that answers on the caller's thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "router/CommandText.h"
#include "router/RouterInterface.h"
#include "support/TestServices.h"

namespace kel {
namespace {

using TR = TRouterInterface;

// --- Command texts ----------------------------------------------------------------------------

struct TextCase {
  const char* Name;
  // Rows call the builder while the table is being filled, so the text is ready before the loop
  // starts. An empty Want means that the builder refuses its arguments and gives no command at
  // all.
  std::string Got;
  std::string Want;
};

TEST(BayCommandTexts, BuildersGiveTheModuleCommands) {
  // Key ids go out as four hex digits (30 becomes 001E), delays as plain decimal. A serial text's
  // line end becomes a letter: C when it ends in CR, L in CR LF, N otherwise. Every trailing CR
  // and LF is then stripped and the command's own CR added, so "A\r\r\n" gives L, "A" and one CR.
  // A text that is only a line end still makes a command, an empty text does not.
  const TextCase cases[] = {
      {"key, id 30, bay A", BuildKeyCommand(30, 1), "~EAISK00000000A0001E\r"},
      {"key, id 0xABCD, bay D", BuildKeyCommand(0xABCD, 4), "~EDISK00000000A0ABCD\r"},
      {"library code", BuildCodeCommand("04", "0037", 1, "09"), "~EAISK040037098000\r"},
      {"library code, bay C", BuildCodeCommand("11", "a1B2", 3, "0c"), "~ECISK11a1B20c8000\r"},
      {"delay", BuildDelayCommand(1500, 1), "~EACD1500\r"},
      {"delay 0, bay B", BuildDelayCommand(0, 2), "~EBCD0\r"},
      {"serial, CR", BuildSerialCommand("HELLO\r", 1), "~EACSCHELLO\r"},
      {"serial, CR LF", BuildSerialCommand("HELLO\r\n", 1), "~EACSLHELLO\r"},
      {"serial, none", BuildSerialCommand("HELLO", 1), "~EACSNHELLO\r"},
      {"serial, lone CR", BuildSerialCommand("\r", 1), "~EACSC\r"},
      {"serial, lone LF", BuildSerialCommand("\n", 1), "~EACSN\r"},
      {"serial, lone CR LF", BuildSerialCommand("\r\n", 2), "~EBCSL\r"},
      {"serial, ends in LF only", BuildSerialCommand("PWR\n", 1), "~EACSNPWR\r"},
      {"serial, every line end stripped", BuildSerialCommand("A\r\r\n", 1), "~EACSLA\r"},
      {"serial, LF then CR", BuildSerialCommand("A\n\r", 1), "~EACSCA\r"},
      {"serial, line end inside kept", BuildSerialCommand("A\nB", 1), "~EACSNA\nB\r"},
      {"serial, empty", BuildSerialCommand("", 1), ""},
      {"serial wait, no CR added", BuildSerialWaitCommand("READY", 4), "~EDCWREADY"},
      {"serial wait keeps the text", BuildSerialWaitCommand("OK\r", 1), "~EACWOK\r"},
      {"bay 0", BuildKeyCommand(1, 0), ""},
      {"bay 5", BuildDelayCommand(10, 5), ""},
      {"bay 5 serial", BuildSerialCommand("X", 5), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Want) << c.Name;
  EXPECT_EQ(BayPrefix(1), "~EA");
  EXPECT_EQ(BayPrefix(4), "~ED");
  // Bays run from 1 to 4. An empty prefix marks a bad bay, and the builders above answer it with
  // an empty command rather than one without a bay letter.
  EXPECT_EQ(BayPrefix(0), "");
}

// --- Transactions -----------------------------------------------------------------------------

class BayTest : public ::testing::Test {
 protected:
  BayTest() {
    // The reply is fed back while the write call is still running. An operation must therefore set
    // its pending state before it sends: a reply that meets no matching state is dropped, and the
    // wait would run to its time-out.
    FRouter.OnProtocolWrite = [this](const char* pc, int len) {
      // Copied by length, not up to a terminator, because a command may hold a zero byte, as the
      // VOX write of 57600 ms does.
      const std::string command(pc, static_cast<size_t>(len));
      FSent.push_back(command);
      for (const auto& line : FReply(command)) Deliver(line);
    };
  }
  void Deliver(const std::string& line) {
    // The CR is what completes a line in the channel, so scripted replies are written without it.
    const std::string bytes = line + "\r";
    FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  }
  void Reply(std::vector<std::string> lines) {
    // The lines are captured by value because the parameter is gone when the handler runs. The
    // script stays in force for every later command until the next Reply.
    FReply = [lines](const std::string&) { return lines; };
  }

  // The pump refers to the timing and the router to both, so these three must stay declared in
  // this order.
  testing::TVirtualTiming FTiming{0.001};  // a 5 s time-out takes 5 ms (of virtual time)
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  // The default module stays silent, which is what the time-out tests rely on.
  std::function<std::vector<std::string>(const std::string&)> FReply = [](const std::string&) {
    return std::vector<std::string>{};
  };
  std::vector<std::string> FSent;
};

struct OpCase {
  const char* Name;
  std::function<int(TR&)> Run;  // a boolean result counts as 0 / 1
  // TimeOutResults leaves this and Reply empty and does not compare them.
  std::string Command;
  std::vector<std::string> Reply;
  int Result;
};

TEST_F(BayTest, EachOperationSendsItsCommandAndReadsItsReply) {
  // Operations with a number return the one in the reply; the boolean clear and trigger succeed
  // only on 0. A level read is the L command with 40 where a write puts the level. In the VOX rows
  // '#' is code 35, so (35 - 31) * 256 = 1024 ms, and 768 ms is step 3, code 34, the quote
  // character.
  const OpCase cases[] = {
      {"learn",
       [](TR& r) { return r.Bays().StartLearnKey(30, 1); },
       "~EAILS001E\r",
       {"#IRUC 0"},
       0},
      {"learn, module error",
       [](TR& r) { return r.Bays().StartLearnKey(0x7530, 2); },
       "~EBILS7530\r",
       {"#IRUC 4"},
       4},
      {"send learned key",
       [](TR& r) { return r.Bays().SendIRKey(1, 1); },
       "~EAISK00000000A00001\r",
       {"#IRUC 0"},
       0},
      {"send learned key, unknown",
       [](TR& r) { return r.Bays().SendIRKey(99, 3); },
       "~ECISK00000000A00063\r",
       {"#IRUC 2"},
       2},
      {"send library code",
       [](TR& r) { return r.Bays().SendIRCode("04", "0037", 4, "09"); },
       "~EDISK040037098000\r",
       {"#IRUC 0"},
       0},
      {"delay", [](TR& r) { return r.Bays().ExecuteDelay(500, 1); }, "~EACD500\r", {"#IRCD 0"}, 0},
      {"serial string",
       [](TR& r) { return r.Bays().SendSerialString("PWR ON\r", 2); },
       "~EBCSCPWR ON\r",
       {"#IRCS"},
       0},
      {"clear learned keys",
       [](TR& r) { return r.Bays().ClearLearnedKeys(1) ? 1 : 0; },
       "~EAIMR3\r",
       {"#IRUC 0"},
       1},
      {"clear learned keys, module error",
       [](TR& r) { return r.Bays().ClearLearnedKeys(1) ? 1 : 0; },
       "~EAIMR3\r",
       {"#IRUC 5"},
       0},
      {"read VOX delay", [](TR& r) { return r.Bays().ReadVoxDelay(2); }, "~EBR\r", {"#VR #"}, 1024},
      {"write VOX delay",
       [](TR& r) { return r.Bays().WriteVoxDelay(768, 2) ? 1 : 0; },
       "~EBW\"\r",
       {"#VW"},
       1},
      {"read level",
       [](TR& r) { return r.Bays().ReadPlaybackLevel(3); },
       "~ECL40\r",
       {"#MP3L 12"},
       12},
      {"write level",
       [](TR& r) { return r.Bays().WritePlaybackLevel(7, 3) ? 1 : 0; },
       "~ECL7\r",
       {"#MP3L 7"},
       1},
      {"write level, reply without a number",
       [](TR& r) { return r.Bays().WritePlaybackLevel(7, 3) ? 1 : 0; },
       "~ECL7\r",
       {"#MP3L x"},
       0},
      {"trigger",
       [](TR& r) { return r.Bays().TriggerPlayback(3, 3) ? 1 : 0; },
       "~ECP3\r",
       {"#MP3T 0"},
       1},
      {"trigger, module error",
       [](TR& r) { return r.Bays().TriggerPlayback(5, 3) ? 1 : 0; },
       "~ECP5\r",
       {"#MP3T 1"},
       0},
      // A reply of another kind does not complete the transaction.
      {"trigger answered as a level",
       [](TR& r) { return r.Bays().TriggerPlayback(1, 3) ? 1 : 0; },
       "~ECP1\r",
       {"#MP3L 0"},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FSent.clear();
    // The script has to be in place before Run, since the answer comes from inside the send.
    Reply(c.Reply);
    EXPECT_EQ(c.Run(FRouter), c.Result);
    // Comparing the whole list also catches a command sent twice.
    EXPECT_EQ(FSent, std::vector<std::string>{c.Command});
  }
}

TEST_F(BayTest, TimeOutResults) {
  // A missing reply gives -1, distinct from the module's own codes in the table above, where 0 is
  // success. Boolean operations give false, the same as for a module error.
  const OpCase cases[] = {
      {"learn", [](TR& r) { return r.Bays().StartLearnKey(1, 1); }, "", {}, -1},
      {"send key", [](TR& r) { return r.Bays().SendIRKey(1, 1); }, "", {}, -1},
      {"send code", [](TR& r) { return r.Bays().SendIRCode("04", "0037", 1, "09"); }, "", {}, -1},
      {"delay", [](TR& r) { return r.Bays().ExecuteDelay(0, 1); }, "", {}, -1},
      {"serial", [](TR& r) { return r.Bays().SendSerialString("X", 1); }, "", {}, -1},
      {"clear", [](TR& r) { return r.Bays().ClearLearnedKeys(1) ? 1 : 0; }, "", {}, 0},
      {"VOX read", [](TR& r) { return r.Bays().ReadVoxDelay(1); }, "", {}, -1},
      {"VOX write", [](TR& r) { return r.Bays().WriteVoxDelay(256, 1) ? 1 : 0; }, "", {}, 0},
      {"level read", [](TR& r) { return r.Bays().ReadPlaybackLevel(1); }, "", {}, -1},
      {"level write", [](TR& r) { return r.Bays().WritePlaybackLevel(0, 1) ? 1 : 0; }, "", {}, 0},
      {"trigger", [](TR& r) { return r.Bays().TriggerPlayback(1, 1) ? 1 : 0; }, "", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FSent.clear();
    EXPECT_EQ(c.Run(FRouter), c.Result);
    EXPECT_EQ(FSent.size(), 1u);
    // The timed-out state remains until the next command begins, so each following row also shows
    // that the router recovers from it.
    EXPECT_EQ(FRouter.Channel().PendingCommand(), pcTimedOut);
  }
}

TEST_F(BayTest, BadBaySendsNothingButStillWaits) {
  struct Case {
    const char* Name;
    std::function<int(TR&, int)> Run;
    int Result;
  };
  // A bad bay yields an empty command text, but the transaction has already begun, so the caller
  // still spends the full time-out before getting the failure result.
  const Case cases[] = {
      {"learn", [](TR& r, int b) { return r.Bays().StartLearnKey(1, b); }, -1},
      {"upload",
       [](TR& r, int b) { return static_cast<int>(r.Bays().ReadLearnedKeyUpload(b).size()); }, 0},
      {"send key", [](TR& r, int b) { return r.Bays().SendIRKey(1, b); }, -1},
      {"serial", [](TR& r, int b) { return r.Bays().SendSerialString("X\r", b); }, -1},
      {"clear", [](TR& r, int b) { return r.Bays().ClearLearnedKeys(b) ? 1 : 0; }, 0},
      {"VOX read", [](TR& r, int b) { return r.Bays().ReadVoxDelay(b); }, -1},
      {"VOX write", [](TR& r, int b) { return r.Bays().WriteVoxDelay(512, b) ? 1 : 0; }, 0},
      {"level read", [](TR& r, int b) { return r.Bays().ReadPlaybackLevel(b); }, -1},
      {"trigger", [](TR& r, int b) { return r.Bays().TriggerPlayback(2, b) ? 1 : 0; }, 0},
  };
  Reply({"#IRUC 0"});  // a module that would answer anything it were asked
  for (const auto& c : cases) {
    // 0 and 5 are the nearest values outside the range 1 to 4.
    for (int bay : {0, 5, -2}) {
      SCOPED_TRACE(std::string(c.Name) + ", bay " + std::to_string(bay));
      const auto start = FTiming.Now();
      EXPECT_EQ(c.Run(FRouter, bay), c.Result);
      // The 5 s time-out scaled by 0.001 is 5000 microseconds on the virtual clock.
      EXPECT_GE(FTiming.Now() - start, std::chrono::microseconds(5000));
      EXPECT_EQ(FRouter.Channel().PendingCommand(), pcTimedOut);
    }
  }
  // FSent is not cleared in the loops, so this one check covers every row with every bay.
  EXPECT_TRUE(FSent.empty());
}

TEST_F(BayTest, TriggerOutsideOneToFiveSendsNothing) {
  Reply({"#MP3T 0"});
  // Unlike a bad bay, a bad trigger number is turned away before the transaction begins, so the
  // call fails without waiting.
  for (int n : {0, 6, -1}) EXPECT_FALSE(FRouter.Bays().TriggerPlayback(n, 1)) << n;
  EXPECT_TRUE(FSent.empty());
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);  // no transaction was started
}

TEST_F(BayTest, SerialStringWithoutTextSendsNothingAndTimesOut) {
  Reply({"#IRCS"});
  // The reply is scripted, so -1 can only mean that no command reached the module.
  EXPECT_EQ(FRouter.Bays().SendSerialString("", 1), -1);
  EXPECT_TRUE(FSent.empty());
}

TEST_F(BayTest, WaitForSerialStringIsANoOp) {
  Reply({"#IRCS"});
  EXPECT_EQ(FRouter.Bays().WaitForSerialString("READY\r", 1), 0);
  EXPECT_TRUE(FSent.empty());
}

// The VOX delay travels as one character, step s (256 ms each) being code s + 31.
TEST_F(BayTest, VoxDelayCharacterEncoding) {
  // The step is ms / 256 rounded down: 255 gives step 0, code 31, and 768 gives step 3, code 34.
  // 57344 is step 224, code 255, the last that fits a byte; 57600 would be code 256 and wraps to
  // 0.
  const std::pair<int, int> writes[] = {
      {0, 31}, {255, 31}, {256, 32}, {768, 34}, {1024, 35}, {8192, 63}, {57344, 255}, {57600, 0},
  };
  Reply({"#VW"});
  for (const auto& [ms, code] : writes) {
    FSent.clear();
    EXPECT_TRUE(FRouter.Bays().WriteVoxDelay(ms, 1));
    // Must be an ASSERT, because the next line reads element 0.
    ASSERT_EQ(FSent.size(), 1u);
    // Appending a char to a std::string keeps a zero byte, so the 57600 row compares the full
    // command.
    EXPECT_EQ(FSent[0], std::string("~EAW") + static_cast<char>(code) + "\r") << ms;
  }
  // Reading reverses the formula, (code - 31) * 256. Code 255 has to be taken as unsigned: as a
  // signed char it would be -1 and give a negative delay. Code 32 is a space, so the end of the
  // line must not be trimmed.
  const std::pair<int, int> reads[] = {{31, 0}, {32, 256}, {35, 1024}, {63, 8192}, {255, 57344}};
  for (const auto& [code, ms] : reads) {
    Reply({std::string("#VR ") + static_cast<char>(code)});
    EXPECT_EQ(FRouter.Bays().ReadVoxDelay(1), ms) << code;
  }
}

TEST_F(BayTest, LearnedKeyUploadJoinsTheDataLines) {
  Reply({"#IRUD 0000 006D ", "#IRUD 0022 0002 ", "#IRUD 0155 00AA", "#IRUF"});
  // The text after "#IRUD " is joined as it stands, with no separator added; the spaces between
  // the groups come from the ends of the data lines themselves.
  EXPECT_EQ(FRouter.Bays().ReadLearnedKeyUpload(2), "0000 006D 0022 0002 0155 00AA");
  EXPECT_EQ(FSent, std::vector<std::string>{"~EBILU0001\r"});
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcNone);

  // Without the closing line the data that came is still returned, after the time-out.
  Reply({"#IRUD AB", "#IRUD CD", "#IRUD EF"});
  EXPECT_EQ(FRouter.Bays().ReadLearnedKeyUpload(1), "ABCDEF");
  // A partial upload looks like a complete one in the returned text. Only the pending state tells
  // them apart: pcNone after the closing line, pcTimedOut without it.
  EXPECT_EQ(FRouter.Channel().PendingCommand(), pcTimedOut);

  Reply({"#IRUF"});
  // The empty result also shows that nothing of the previous upload, "ABCDEF", is carried over.
  EXPECT_EQ(FRouter.Bays().ReadLearnedKeyUpload(1), "");
}

TEST(BayDelay, WaitsForTheDelayPlusTwoSeconds) {
  // This test waits in real time. No write handler is set, so the command goes nowhere and the
  // wait must run out.
  TBlockingPump pump;
  TScaledTiming timing(0.002);
  TRouterInterface router(timing, pump);
  for (int ms : {0, 10000}) {
    const auto start = std::chrono::steady_clock::now();
    // At a scale of 0.002 the waits last at least 4 ms and 24 ms, while the default time-out would
    // end after 10 ms. Only a lower bound is checked, since a busy machine may wake later.
    EXPECT_EQ(router.Bays().ExecuteDelay(ms, 1), -1);
    // (ms + 2000) scaled; the default 5 s time-out would end a 10 s delay too early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds((ms + 2000) * 2))
        << ms;
  }
}

// A delay read back from a module or a file may be near the largest number: the wait for its reply
// still lasts the delay and the grace, capped at the longest wait the clock takes, and never
// wraps round to a wait that ends at once.
TEST(BayDelay, LongDelaysWaitForTheReplyInsteadOfEndingAtOnce) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // kMax - 2000 is the largest delay whose sum with the grace still fits an int. 2147483000 + 2000
  // would exceed it, so the wait is capped at kMax.
  const std::pair<int, int> cases[] = {
      {10000, 12000}, {kMax - 2000, kMax}, {2147483000, kMax}, {kMax, kMax}};
  for (const auto& [ms, wait] : cases) {
    SCOPED_TRACE(ms);
    // Records the length of each wait asked for, so a wait of some 24 days can be checked without
    // living through it.
    testing::TRecordingTiming timing;
    testing::TVirtualPump clock(timing);
    testing::THookPump pump(clock);
    TRouterInterface router(timing, pump);
    // The reply arrives from the first pumped event, when the operation is already waiting, and so
    // ends the wait at once.
    pump.OnPump = [&router] {
      const std::string reply = "#IRCD 0\r";
      router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                 static_cast<int>(reply.size()));
    };
    EXPECT_EQ(router.Bays().ExecuteDelay(ms, 1), 0);
    // Timing and router are new for each row, so the list must hold exactly this operation's
    // single wait.
    EXPECT_EQ(timing.Requested, std::vector<int>{wait});
  }
}

}  // namespace
}  // namespace kel
