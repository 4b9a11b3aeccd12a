// kelsim's replay of a line traffic log: its own reading of the log, the commands compared byte
// by byte however they are cut into chunks, the replies sent as long after their command as they
// came, and the first difference reported at its command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "sim/SimReplay.h"
#include "sim/SimReplayLog.h"

namespace kelsim {
namespace {

using Clock = TSimReplay::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Lines 1-4 the header; the records from line 5 on.
const std::string kLog =
    "# KEL line traffic, format 1\n"
    "# program: kelcfg 1.0\n"
    "# started: 2026-12-14 20:00:00 UTC\n"
    "# seconds since the start, kind, then for tx/rx: count, bytes in hex | as text\n"
    "    0.000010 rx 3 50 31 0D | P1.\n"                                // 5: before any command
    "    0.000020 op Connecting...\n"                                   // 6
    "    1.000000 tx 3 7E 56 0D | ~V.\n"                                // 7: command 1
    "    1.050000 rx 4 48 51 20 32 | HQ 2\n"                            // 8: 50 ms after it
    "    1.060000 rx 5 2E 30 2E 33 0D | .0.3.\n"                        // 9
    "    1.070000 status Retrieving communication processor status.\n"  // 10
    "    2.000000 tx 4 7E 46 56 0D | ~FV.\n"                            // 11: command 2
    "    7.000000 timeout state 11 after 5000 ms\n"                     // 12
    "    7.000100 op Sending Router Options...\n"                       // 13
    "    7.000200 tx 3 7E 43 53 | ~CS\n"                                // 14: command 3
    "    7.000300 tx 1 0D | .\n"                                        // 15: command 4
    "    7.020300 rx 4 3E 43 53 0D | >CS.\n"                            // 16
    "    8.000000 end\n";

// Reads kLog once and checks how records become a script: tx records turn into numbered steps, and
// rx records attach to the tx before them with their time counted from it. The op, status and
// timeout records in between add neither steps nor replies.
TEST(SimReplayLog, ReadsCommandsWithTheirRepliesRelativeToThem) {
  const TReplayScript script = ReadReplayScript(kLog);
  EXPECT_EQ(script.Error, "");
  EXPECT_TRUE(script.Warnings.empty());
  // An rx record ahead of the first tx has no command to count from, so it goes to Opening rather
  // than to a step.
  ASSERT_EQ(script.Opening.size(), 1u);
  EXPECT_EQ(script.Opening[0].Bytes, "P1\r");
  ASSERT_EQ(script.Steps.size(), 4u);
  const TReplayStep& version = script.Steps[0];
  EXPECT_EQ(version.Number, 1u);
  // Line counts from the top of the log with the four header lines included, while Number counts
  // only tx records, from 1.
  EXPECT_EQ(version.Line, 7u);
  EXPECT_EQ(version.Operation, "Connecting...");
  EXPECT_EQ(version.Command, "~V\r");
  ASSERT_EQ(version.Replies.size(), 2u);
  EXPECT_EQ(version.Replies[0].After, milliseconds(50));
  // Counted from the command and not from the previous reply: 1.060 - 1.000 s gives 60 ms, not 10.
  EXPECT_EQ(version.Replies[1].After, milliseconds(60));
  // The final CR comes from the hex column (0D); the text column shows it as a dot, like the real
  // dots.
  EXPECT_EQ(version.Replies[1].Bytes, ".0.3\r");
  EXPECT_TRUE(script.Steps[1].Replies.empty()) << "the recorded time-out: nothing to send";
  EXPECT_EQ(script.Steps[2].Operation, "Sending Router Options...");
  // "~CS" and its CR were logged as two tx records and stay two steps. The reply belongs to the
  // later one: 7.0203 - 7.0003 s is 20 ms.
  EXPECT_EQ(script.Steps[3].Replies[0].After, milliseconds(20));
}

TEST(SimReplayLog, ACutOrDamagedLogIsPlayedUpToTheFault) {
  const struct {
    std::string Text;
    size_t Steps;
    const char* Warning;
  } cases[] = {
      {kLog.substr(0, kLog.find("    2.000000 tx") + 20), 1, "cut off in line 11"},
      {kLog.substr(0, kLog.find("    7.020300")) + "    7.020300 rx 4 3E 43\n", 4,
       "line 16 is not a record"},
      {kLog.substr(0, kLog.find("    7.000200")) + "    7.000200 xx 3 7E 43 53\n", 2,
       "line 14 is not a record"},
      {kLog.substr(0, kLog.find("    2.000000")) + "    2.000000 note 3 record(s) left out here\n",
       1, "line 11: 3 record(s) left out here"},
  };
  for (const auto& c : cases) {
    const TReplayScript script = ReadReplayScript(c.Text);
    SCOPED_TRACE(c.Text);
    // Damage after a valid start is a warning, not an error, and the steps read before it stay
    // usable.
    EXPECT_EQ(script.Error, "");
    EXPECT_EQ(script.Steps.size(), c.Steps);
    ASSERT_EQ(script.Warnings.size(), 1u);
    EXPECT_NE(script.Warnings[0].find(c.Warning), std::string::npos) << script.Warnings[0];
  }
  // Without a complete header there is nothing to play, so these set Error instead of a warning.
  for (const std::string text : {"", "not a log\n", "# KEL line traffic, format 1"})
    EXPECT_NE(ReadReplayScript(text).Error, "") << text;
}

// Commands are compared byte by byte, whatever the chunks; each reply goes out when its time after
// the completed command has come, and never before it.
TEST(SimReplay, AnswersEachCommandAsRecordedAfterItsRecordedDelay) {
  TSimReplay replay(ReadReplayScript(kLog));
  const Clock::time_point t0 = Clock::now();
  replay.Start(t0);
  EXPECT_EQ(replay.TakeDue(t0 + microseconds(9)), "");
  EXPECT_EQ(replay.TakeDue(t0 + microseconds(10)), "P1\r");

  // Command 1 arrives 500 ms after the start though the log has it at 1 s; replies depend only on
  // when their command is completed.
  const auto t1 = t0 + milliseconds(500);
  EXPECT_TRUE(replay.Receive("~", t1));
  EXPECT_TRUE(replay.Receive("V", t1));
  EXPECT_FALSE(replay.NextDue()) << "nothing before the command is complete";
  EXPECT_TRUE(replay.Receive("\r", t1 + milliseconds(5)));
  // The CR completed the command at 5 ms, and the first reply was recorded 50 ms after it, hence
  // 55.
  EXPECT_EQ(replay.NextDue(), t1 + milliseconds(55));
  EXPECT_EQ(replay.TakeDue(t1 + milliseconds(54)), "");
  // By 100 ms both replies, due at 55 and 65 ms, have come, and one call returns them joined in
  // order.
  EXPECT_EQ(replay.TakeDue(t1 + milliseconds(100)), "HQ 2.0.3\r");

  // One chunk may finish several steps: this completes command 2, which has no reply, and command
  // 3, leaving only the lone CR of command 4.
  EXPECT_TRUE(replay.Receive("~FV\r~CS", t1 + milliseconds(200)));
  EXPECT_FALSE(replay.Complete());
  EXPECT_TRUE(replay.Receive("\r", t1 + milliseconds(300)));
  EXPECT_EQ(replay.TakeDue(t1 + milliseconds(319)), "");
  EXPECT_EQ(replay.TakeDue(t1 + milliseconds(320)), ">CS\r");
  EXPECT_TRUE(replay.Complete());
  EXPECT_EQ(replay.CommandsMatched(), 4u);
}

// Byte positions in the message count from 1 within the command, and the text got is put together
// across chunks: "~F" then "X" is reported as "~FX".
TEST(SimReplay, TheFirstDifferenceNamesItsCommandExpectedAndGot) {
  const struct {
    std::vector<std::string> Chunks;
    const char* Says;
  } cases[] = {
      {{"~V\r~FW\r"},
       "command 2 of 4 (log line 11, during \"Connecting...\") differs at byte 3: expected "
       "\"~FV\\r\", got \"~FW\\r\""},
      {{"~V\r~F", "X"}, "differs at byte 3: expected \"~FV\\r\", got \"~FX\""},
      {{"~v\r"},
       "command 1 of 4 (log line 7, during \"Connecting...\") differs at byte 2: expected "
       "\"~V\\r\", got \"~v\\r\""},
      {{"~V\r~FV\r~CS\r~V\r"},
       "the application sent more than the recording: after its 4 command(s) came \"~V\\r\""},
  };
  for (const auto& c : cases) {
    TSimReplay replay(ReadReplayScript(kLog));
    const Clock::time_point now = Clock::now();
    // Everything arrives at one instant and no reply is taken, so the comparison does not wait for
    // earlier replies to go out.
    replay.Start(now);
    bool same = true;
    // Receive stands left of && so that later chunks are still delivered after a mismatch, while
    // same stays false once it was false.
    for (const auto& chunk : c.Chunks) same = replay.Receive(chunk, now) && same;
    EXPECT_FALSE(same);
    EXPECT_TRUE(replay.Differs());
    EXPECT_NE(replay.Difference().find(c.Says), std::string::npos) << replay.Difference();
    EXPECT_FALSE(replay.Complete());
  }
}

}  // namespace
TEST(SimReplayLogFileTest, ReadsARegularLogWholeAndRefusesWhatIsTooLargeOrChanging) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char folder[] = "/tmp/kelsim-log-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/Küche.log";
  // The temporary stream is closed at the end of this statement, so the whole log is on disk
  // before it is read back.
  std::ofstream(path, std::ios::binary) << kLog;
  std::string text, error;
  EXPECT_TRUE(ReadReplayLogFile(path, text, error)) << error;
  EXPECT_EQ(text, kLog);

  const struct {
    std::string Path;
    uint64_t Limit;
    std::string Error;
  } cases[] = {
      {path, kLog.size() - 1,
       "cannot read \"" + path + "\": it holds " + std::to_string(kLog.size()) +
           " bytes, more than the limit of " + std::to_string(kLog.size() - 1) + " bytes"},
      // The kernel gives its size as 0, then text: as a log that grew while it was read.
      {"/proc/self/status", kReplayLogLimit,
       "cannot read \"/proc/self/status\": it grew while it was read"},
      {"/dev/null", kReplayLogLimit,
       "cannot read \"/dev/null\": it is a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    // Set again for each case, to show that a refused file leaves the caller's text as it was.
    text = "untouched";
    EXPECT_FALSE(ReadReplayLogFile(c.Path, text, error, c.Limit)) << c.Path;
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(text, "untouched");
  }
  ::unlink(path.c_str());
  ::rmdir(folder);
}

}  // namespace kelsim
