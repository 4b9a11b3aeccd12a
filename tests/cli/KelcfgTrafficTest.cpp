// The line traffic log end to end: kelcfg --log records a session against kelsim, kelsim
// --replay plays the router's side of it back to kelcfg, kelcfg log show summarises it, and the
// log keeps its tail however kelcfg ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "flows/SystemTransfers.h"
#include "router/TrafficLogFormat.h"
#include "support/ScopedDataHome.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using clitest::Describe;
using clitest::Has;
using clitest::RunKelcfg;
using clitest::Slurp;
using clitest::TKelsim;
using clitest::TRun;
using clitest::TTestLine;

constexpr const char* kScale = "0.1";

std::vector<std::string> Read(const std::string& port, const std::string& log,
                              const std::string& output) {
  return {"--port", port, "--time-scale", kScale, "--log", log, "read", "-o", output};
}

// A full read against kelsim, recorded; shared by the tests that play it back.
class KelcfgTraffic : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TScratchDir();
    TKelsim kelsim({});
    ASSERT_FALSE(kelsim.Path().empty());
    const TRun run = RunKelcfg(Read(kelsim.Path(), Path("recorded.log"), Path("recorded.SCF")));
    ASSERT_EQ(run.Status, 0) << Describe(run);
  }
  static void TearDownTestSuite() { delete Dir; }
  static std::string Path(const std::string& name) { return Dir->Path() + "/" + name; }
  static TScratchDir* Dir;
};
TScratchDir* KelcfgTraffic::Dir = nullptr;

TEST_F(KelcfgTraffic, TheLogHoldsTheWholeSessionWithItsOperations) {
  const TTrafficLogRead log = ReadTrafficLog(Slurp(Path("recorded.log")));
  ASSERT_EQ(log.Error, "");
  EXPECT_TRUE(log.Ended());
  EXPECT_EQ(log.Records.back().Data, "") << "a normal end";
  std::vector<std::string> operations, sent;
  for (const auto& r : log.Records) {
    if (r.Kind == TTrafficKind::Operation) operations.push_back(r.Data);
    if (r.Kind == TTrafficKind::Sent) sent.push_back(r.Data);
  }
  EXPECT_EQ(operations, (std::vector<std::string>{"kelcfg read", "Connecting..."}));
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "~V\r");
  EXPECT_GT(sent.size(), 100u) << "every table read, 16 bytes a request";
}

// Support's path: the recording played back by kelsim to kelcfg gives the same file, and kelsim
// says every command came as recorded.
TEST_F(KelcfgTraffic, AReadReplayedFromItsLogGivesTheSameConfigurationFile) {
  TKelsim replay({"--replay", Path("recorded.log")});
  ASSERT_FALSE(replay.Path().empty());
  const TRun run = RunKelcfg(Read(replay.Path(), Path("replayed.log"), Path("replayed.SCF")));
  ASSERT_EQ(run.Status, 0) << Describe(run);
  EXPECT_EQ(Slurp(Path("replayed.SCF")), Slurp(Path("recorded.SCF")));
  EXPECT_TRUE(
      replay.LogShows("command(s) came as recorded and were answered", std::chrono::seconds(5)));
  EXPECT_EQ(replay.Stop(), 0) << replay.Log();
}

// One reply altered in the log: the router's connection status now shows controller A alone, so
// kelcfg asks fewer controllers for their versions; kelsim names the first command that differs,
// the version request for the controller after A.
TEST_F(KelcfgTraffic, AReplayWithOneReplyAlteredIsReportedAtTheCommandThatDiffers) {
  std::string text = Slurp(Path("recorded.log"));
  const TTrafficLogRead log = ReadTrafficLog(text);
  // The connect status reply, and the second controller version request after it.
  size_t statusLine = 0, commandNumber = 0, expectedLine = 0, sentSoFar = 0, requests = 0;
  for (size_t k = 0; k < log.Records.size(); ++k) {
    const auto& r = log.Records[k];
    if (r.Kind == TTrafficKind::Received && r.Data.starts_with(">CS") && statusLine == 0)
      statusLine = log.LineNumbers[k];
    if (r.Kind != TTrafficKind::Sent) continue;
    ++sentSoFar;
    if (statusLine == 0 || expectedLine != 0) continue;
    if ((r.Data.starts_with("~F#Z") || r.Data.starts_with("~FD")) && ++requests == 2) {
      commandNumber = sentSoFar;
      expectedLine = log.LineNumbers[k];
    }
  }
  ASSERT_NE(statusLine, 0u) << text;
  ASSERT_NE(expectedLine, 0u) << text;
  // The eight connection flags become controller A's alone.
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at + 1));
    at = end + 1;
  }
  std::string& reply = lines[statusLine - 1];
  const TTrafficLogRead one = ReadTrafficLog(lines[0] + reply);
  ASSERT_EQ(one.Records.size(), 1u) << reply;
  std::string data = one.Records[0].Data;
  const size_t mask = data.find_first_not_of("> CS");
  ASSERT_NE(mask, std::string::npos) << data;
  ASSERT_GE(data.size(), mask + 8) << data;
  data.replace(mask, 8, "10000000");
  reply = FormatTrafficRecord({one.Records[0].Micros, TTrafficKind::Received, data});
  std::string altered;
  for (const auto& line : lines) altered += line;
  std::ofstream(Path("altered.log"), std::ios::binary) << altered;

  TKelsim replay({"--replay", Path("altered.log")});
  ASSERT_FALSE(replay.Path().empty());
  const TRun run = RunKelcfg(Read(replay.Path(), Path("altered-run.log"), Path("altered.SCF")));
  EXPECT_EQ(replay.Stop(), 1) << replay.Log();
  EXPECT_TRUE(
      Has(replay.Log(), "kelsim: replay: command " + std::to_string(commandNumber) + " of "))
      << replay.Log();
  EXPECT_TRUE(Has(replay.Log(), "(log line " + std::to_string(expectedLine) + ", during "))
      << replay.Log();
  EXPECT_TRUE(Has(replay.Log(), "expected \"~F")) << replay.Log();
}

TEST_F(KelcfgTraffic, ACutLogIsSummarisedAndReplayedUpToTheCut) {
  const std::string text = Slurp(Path("recorded.log"));
  const size_t middle = text.find(" rx ", text.size() / 2) + 10;  // inside a received chunk
  std::ofstream(Path("cut.log"), std::ios::binary) << text.substr(0, middle);
  const TTrafficLogRead whole = ReadTrafficLog(text);
  const TTrafficLogRead cut = ReadTrafficLog(text.substr(0, middle));
  ASSERT_TRUE(cut.Cut);

  const TRun show = RunKelcfg({"log", "show", Path("cut.log")});
  EXPECT_EQ(show.Status, 0) << Describe(show);
  EXPECT_TRUE(Has(show.Out, "records: " + std::to_string(cut.Records.size()) + " over "))
      << show.Out;
  EXPECT_TRUE(Has(show.Out, "read: cut off in line " + std::to_string(cut.CutLine))) << show.Out;
  EXPECT_LT(cut.Records.size(), whole.Records.size());

  TKelsim replay({"--replay", Path("cut.log")});
  ASSERT_FALSE(replay.Path().empty());
  EXPECT_TRUE(replay.LogShows(
      "cut off in line " + std::to_string(cut.CutLine) + "; it is played up to there",
      std::chrono::seconds(5)))
      << replay.Log();
}

TEST_F(KelcfgTraffic, LogShowSummarisesOperationsStepsAndTrouble) {
  const TRun show = RunKelcfg({"log", "show", Path("recorded.log")});
  ASSERT_EQ(show.Status, 0) << Describe(show);
  for (const char* part :
       {"op     \"kelcfg read\"", "op     \"Connecting...\"", "status \"Reading VOK B Table\"",
        "total: ", "time-out: state 17 after 500 ms (during \"Connecting...\")"})
    EXPECT_TRUE(Has(show.Out, part)) << part << "\n" << show.Out;

  const TRun notALog = RunKelcfg({"log", "show", Path("recorded.SCF")});
  EXPECT_EQ(notALog.Status, 1);
  EXPECT_TRUE(Has(notALog.Err, "not a KEL line traffic log")) << notALog.Err;
  const TRun withLine = RunKelcfg({"--port", "/dev/null", "log", "show", Path("recorded.log")});
  EXPECT_EQ(withLine.Status, 2) << Describe(withLine);
}

// ---- The tail of a session that ends badly -------------------------------------------------

std::string LastRecords(const TTrafficLogRead& log, size_t count) {
  std::string text;
  for (size_t k = log.Records.size() > count ? log.Records.size() - count : 0;
       k < log.Records.size(); ++k)
    text += FormatTrafficRecord(log.Records[k]);
  return text;
}

// A router that stops answering mid-read: kelcfg fails, and the log holds the unanswered command,
// its time-out and an end that says why.
TEST(KelcfgTrafficTail, AFailedRunEndsTheLogWithTheLastCommandAndWhy) {
  TScratchDir dir;
  const std::string command = "~RE800 16\r";
  TTestLine line({}, [command, stalled = false, seen = std::string()](std::string& bytes) mutable {
    if (stalled || (seen += bytes).find(command) != std::string::npos) {
      stalled = true;
      bytes.clear();
    }
  });
  const TRun run = RunKelcfg(Read(line.Path(), dir.Path() + "/stall.log", dir.Path() + "/x.SCF"));
  ASSERT_EQ(run.Status, 1) << Describe(run);
  const TTrafficLogRead log = ReadTrafficLog(Slurp(dir.Path() + "/stall.log"));
  ASSERT_EQ(log.Error, "");
  ASSERT_TRUE(log.Ended());
  EXPECT_TRUE(log.Records.back().Data.starts_with("kelcfg failed: Could not read the VOK A Table"))
      << LastRecords(log, 8);
  bool sent = false, timedOut = false;
  for (const auto& r : log.Records) {
    sent = sent || (r.Kind == TTrafficKind::Sent && r.Data == command);
    timedOut = timedOut || (sent && r.Kind == TTrafficKind::Timeout);
  }
  EXPECT_TRUE(sent && timedOut) << LastRecords(log, 8);
}

// Stopped by a signal mid-read: kelcfg stops before the next table and exits with status 1; a
// second signal ends it at once, by that signal. Either way the log holds what went over the line
// up to the stop and says how it ended.
TEST(KelcfgTrafficTail, ASignalStillLeavesTheWholeLog) {
  const struct {
    int Sig;
    bool Twice;
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}, {SIGINT, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Sig) + (c.Twice ? " twice" : " once"));
    TScratchDir dir;
    TKelsim kelsim({"--pace"});
    ASSERT_FALSE(kelsim.Path().empty());
    const std::string file = dir.Path() + "/stopped.log";
    clitest::TChild kelcfg(KELCFG_PATH, Read(kelsim.Path(), file, dir.Path() + "/x.SCF"));
    ASSERT_TRUE(kelcfg.Started());
    kelcfg.ReadUntil([&] { return Has(kelcfg.Err, "Reading VOK A"); }, std::chrono::seconds(30));
    ASSERT_TRUE(Has(kelcfg.Err, "Reading VOK A")) << kelcfg.Err;
    kelcfg.Signal(c.Sig);
    if (c.Twice) {
      // Two signals sent together would be one: the second goes once the first was taken.
      kelcfg.ReadUntil([&] { return Has(kelcfg.Err, "stopping at the next safe point"); },
                       std::chrono::seconds(10));
      ASSERT_TRUE(Has(kelcfg.Err, "stopping at the next safe point")) << kelcfg.Err;
      kelcfg.Signal(c.Sig);
      EXPECT_EQ(kelcfg.WaitForSignal(std::chrono::seconds(30)), c.Sig);
    } else {
      EXPECT_EQ(kelcfg.Wait(std::chrono::seconds(30)), 1) << kelcfg.Err;
      EXPECT_TRUE(Has(kelcfg.Err, std::string("kelcfg: stopped by ") +
                                      (c.Sig == SIGTERM ? "SIGTERM" : "SIGINT") + ".\n"))
          << kelcfg.Err;
      EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/x.SCF"));
    }
    const TTrafficLogRead log = ReadTrafficLog(Slurp(file));
    ASSERT_EQ(log.Error, "");
    ASSERT_TRUE(log.Ended()) << LastRecords(log, 5);
    EXPECT_EQ(log.Records.back().Data,
              std::string("stopped by ") + (c.Sig == SIGTERM ? "SIGTERM" : "SIGINT"));
    bool readingA = false;
    for (const auto& r : log.Records)
      readingA =
          readingA || (r.Kind == TTrafficKind::Status && r.Data.starts_with("Reading VOK A Table"));
    EXPECT_TRUE(readingA) << LastRecords(log, 5);
  }
}

// SIGINT in the middle of a write: the table under way is finished, the next is never begun, and
// kelcfg tells what the router now holds and how to put the old tables back.
TEST(KelcfgTrafficTail, SigintMidWriteStopsBetweenTablesWithTheAccount) {
  TScratchDir dir;
  TScopedDataHome home(dir.Path());
  const std::string house = dir.Path() + "/house.SCF";
  const TRun read = RunKelcfg({"--sim", "--time-scale", "0.01", "read", "-o", house});
  ASSERT_EQ(read.Status, 0) << Describe(read);
  TKelsim kelsim({});
  ASSERT_FALSE(kelsim.Path().empty());
  const std::string file = dir.Path() + "/write.log";
  clitest::TChild kelcfg(KELCFG_PATH, {"--port", kelsim.Path(), "--time-scale", kScale, "--log",
                                       file, "write", house});
  ASSERT_TRUE(kelcfg.Started());
  kelcfg.ReadUntil([&] { return Has(kelcfg.Err, "Sending Controller B Data..."); },
                   std::chrono::seconds(60));
  ASSERT_TRUE(Has(kelcfg.Err, "Sending Controller B Data...")) << kelcfg.Err;
  kelcfg.Signal(SIGINT);
  EXPECT_EQ(kelcfg.Wait(std::chrono::seconds(60)), 1) << kelcfg.Err;
  EXPECT_TRUE(Has(kelcfg.Err, std::string("kelcfg: ") + kWriteStopped)) << kelcfg.Err;
  EXPECT_TRUE(Has(kelcfg.Err,
                  "kelcfg: Written (the router confirmed each sector), not verified "
                  "by reading back: VOK A Source Table, VOK B Source Table"))
      << kelcfg.Err;
  EXPECT_TRUE(Has(kelcfg.Err, "kelcfg: Not written: ")) << kelcfg.Err;
  EXPECT_TRUE(Has(kelcfg.Err,
                  "Router Options Table.\nkelcfg: The router now holds new tables "
                  "beside old ones.\n"))
      << kelcfg.Err;
  EXPECT_FALSE(Has(kelcfg.Err, "Interrupted while being written")) << kelcfg.Err;
  EXPECT_TRUE(Has(kelcfg.Err, "restore it with 'kelcfg backup restore ")) << kelcfg.Err;
  EXPECT_TRUE(Has(kelcfg.Err, "kelcfg: stopped by SIGINT.\n")) << kelcfg.Err;
  // Which table was under way when the signal landed depends on the machine's load (the output
  // is read through a pipe); that the one under way was finished and none begun after it is what
  // the account above says: nothing interrupted, the rest not written.
  const TTrafficLogRead log = ReadTrafficLog(Slurp(file));
  ASSERT_TRUE(log.Ended()) << LastRecords(log, 5);
  EXPECT_EQ(log.Records.back().Data, "stopped by SIGINT");
  // The router took every transfer it was given whole.
  EXPECT_FALSE(Has(kelsim.Log(), "protocol error")) << kelsim.Log();
  const TRun list = RunKelcfg({"backup", "list"});
  EXPECT_TRUE(Has(list.Out, "before master source table (the write failed) | site unassigned\n"))
      << list.Out;
}

TEST(KelcfgTrafficTail, ALogThatCannotBeCreatedStopsTheRunBeforeTheLine) {
  TScratchDir dir;
  TTestLine line;
  const TRun run = RunKelcfg({"--port", line.Path(), "--time-scale", kScale, "--log",
                              dir.Path() + "/no/such/folder.log", "info"});
  EXPECT_EQ(run.Status, 1) << Describe(run);
  EXPECT_TRUE(Has(run.Err, "kelcfg: Cannot create the traffic log " + dir.Path() +
                               "/no/such/folder.log: No such file or directory."))
      << run.Err;
  EXPECT_EQ(line.Seen("~"), 0u) << "nothing was sent";
}

}  // namespace
}  // namespace kel
