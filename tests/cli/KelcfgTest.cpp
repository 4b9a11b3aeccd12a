// The built kelcfg program, run as an installer's script would run it: against kelsim on a
// pseudo-terminal, against a simulator on a pseudo-terminal inside the test (which the test can
// look into and which can damage bytes on the line), and with the simulator inside kelcfg.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "base/Bytes.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "sim/SimRAX.h"
#include "sim/SimRAXTables.h"
#include "sim/SimRouterMemory.h"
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
using Bytes = std::vector<uint8_t>;

// Pseudo-terminal runs at a tenth of real time: short enough to stay quick, long enough for a
// busy machine to answer within every time-out.
constexpr const char* kPtyScale = "0.1";
constexpr const char* kSimScale = "0.01";  // the simulator inside kelcfg answers at once

// The same sentence is expected from a silent kelsim on a pseudo-terminal and from a silent
// simulator inside kelcfg, so it is kept in one place.
constexpr const char* kNoResponse =
    "Router not connected or not responding, check your connection and try again.";

// The line options go first and the command with its own options follows, so rest starts with the
// command word or with a global option such as --quiet. The pseudo-terminal time scale is added
// here; a test that needs the real time-outs has to build its arguments itself.
std::vector<std::string> OnPort(const std::string& device, std::vector<std::string> rest) {
  std::vector<std::string> args = {"--port", device, "--time-scale", kPtyScale};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// The simulator options are joined to --sim with '=' so that they travel as one argument, spaces
// and quotes included. An empty string still gives a well-formed word, "--sim=", which stands for
// the default house.
std::vector<std::string> OnSim(const std::string& simOptions, std::vector<std::string> rest) {
  std::vector<std::string> args = {"--sim=" + simOptions, "--time-scale", kSimScale};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// Gives the image as the flash is expected to hold it, with the unused end of the last sector
// filled with 0x88. For example 1100 bytes padded to 1536 (three sectors of 512) get 436 fill
// bytes. resize would cut an image longer than size, so callers pass a size already rounded up.
Bytes PaddedTo(Bytes bytes, size_t size) {
  bytes.resize(size, 0x88);
  return bytes;
}

// ---- Arguments ---------------------------------------------------------------------------------

TEST(KelcfgArguments, BadArgumentsExitWithStatus2AndSayWhy) {
  // Each row is a complete command line without the program name, and Says is a fragment of the
  // message, not the whole of it. The rows cover the line options, the commands, the simulator's
  // options passed through --sim, and the log command, which needs no line.
  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } cases[] = {
      {{}, "no command given"},
      {{"info"}, "the command needs a line: --port DEVICE or --sim"},
      {{"--port", "/dev/null", "--sim", "info"}, "either --port or --sim"},
      {{"--port", "--quiet", "info"}, "--port needs a device"},
      {{"--sim", "frobnicate"}, "unknown command: frobnicate"},
      {{"--sim", "read"}, "read needs -o FILE.SCF"},
      {{"--sim", "write"}, "usage: kelcfg LINE write FILE.SCF"},
      {{"--sim", "info", "--bogus"}, "unknown option: --bogus"},
      {{"--sim", "firmware", "rax", "E", "x.rax"}, "a bay is A, B, C or D"},
      {{"--sim", "firmware", "eprom", "x"}, "firmware needs router, fpga, rax or controller"},
      {{"--sim", "volume", "E-Sub"}, "a controller is A to D or A-Sub to D-Sub"},
      {{"--sim", "--time-scale", "0", "info"}, "--time-scale needs a number above 0"},
      {{"--sim", "--router-kind 3", "info"}, "--sim: --router-kind needs 1 or 2"},
      {{"--sim=--link /tmp/kelcfg-link", "info"}, "--link, --pace, --ptt-every and --replay"},
      {{"--sim", "--router-version 'HQ 2.0.3", "info"}, "unclosed quote"},
      {{"--sim", "--log", "a.log", "--log", "b.log", "info"}, "--log given twice"},
      {{"--sim", "info", "--log"}, "--log needs a value"},
      {{"log", "list", "a.log"}, "log needs show"},
      {{"log", "show"}, "usage: kelcfg log show FILE"},
      {{"--sim", "--log", "b.log", "log", "show", "a.log"}, "log show needs no line and no --log"},
      {{"--sim=--replay a.log", "info"}, "--link, --pace, --ptt-every and --replay"},
      {{"--sim=--replay a.log --drop 1", "info"}, "--replay plays the recorded router back"},
  };
  for (const auto& c : cases) {
    const TRun run = RunKelcfg(c.Args);
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(Has(run.Err, c.Says));
    EXPECT_TRUE(Has(run.Err, "Try 'kelcfg --help'."));
    // Standard output stays empty on a usage error, so a script that captures it can't mistake the
    // message for a result.
    EXPECT_EQ(run.Out, "");
  }
}

TEST(KelcfgArguments, HelpDescribesTheToolAndEachCommand) {
  const TRun help = RunKelcfg({"--help"});
  EXPECT_EQ(help.Status, 0);
  // The help text is searched for fragments instead of being compared whole, so its layout may
  // change as long as these words remain. The streamed part names the fragment that is missing.
  for (const char* part :
       {"--port DEVICE", "--sim [SIMOPTIONS]", "--data-dir DIR", "--quiet", "--no-upgrade",
        "--time-scale F", "info", "read -o FILE.SCF", "write FILE.SCF [--update-controllers]",
        "summary [-o FILE]", "firmware router FILE.QRF", "firmware fpga FILE.FPW",
        "firmware rax BAY FILE.RAX", "firmware controller ID FILE.VOK", "volume ID",
        "Exit status: 0 success; 1"})
    EXPECT_TRUE(Has(help.Out, part)) << part;
  // What a configuration file leaves out, and what write does without asking: an installer
  // must not learn these from a lost setting.
  for (const char* part :
       {"It does not hold the custom EQ choices, the IR modulation",
        "the RAX-232's data: keep a RAX-232's configuration\nwith 'ir read BAY -o FILE.MCF'",
        "write overwrites the router's tables without asking",
        "only with --update-controllers or when the system is power cycled"})
    EXPECT_TRUE(Has(help.Out, part)) << part;

  // Help for a command can be asked for in three ways: --help or -h after the command, or "help"
  // before it. It wins over the checks for a missing line or a missing file name, which is why
  // "info --help" and "write -h" end with status 0 here.
  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } commands[] = {
      {{"info", "--help"}, "Usage: kelcfg LINE info"},
      {{"--sim", "read", "--help"}, "Usage: kelcfg LINE read -o FILE.SCF"},
      {{"write", "-h"}, "--update-controllers"},
      {{"firmware", "rax", "--help"}, "kelcfg LINE firmware rax BAY FILE.RAX"},
      {{"help", "volume"}, "default.vtb"},
  };
  for (const auto& c : commands) {
    const TRun run = RunKelcfg(c.Args);
    EXPECT_EQ(run.Status, 0) << Describe(run);
    EXPECT_TRUE(Has(run.Out, c.Says)) << Describe(run);
  }
}

// ---- info
// ----------------------------------------------------------------------------------------

TEST(KelcfgInfo, ReportsTheSameSystemOverAPseudoTerminalAndInProcess) {
  // One list of words describes the house for both runs: passed to kelsim as separate arguments,
  // and joined below into the option string of --sim. Comparing the two reports makes sense only
  // while both are built from it.
  const std::vector<std::string> house = {"--router-kind", "1",     "--bay",      "A=rax,C=pgx",
                                          "--controllers", "A,B,D", "--subzones", "B"};
  TKelsim kelsim(house);
  ASSERT_FALSE(kelsim.Path().empty());
  const TRun pty = RunKelcfg(OnPort(kelsim.Path(), {"info"}));
  ASSERT_EQ(pty.Status, 0) << Describe(pty);
  // The whole report is compared, so the order of the lines counts too. A controller that is not
  // connected, such as C, gets no line at all, whereas an empty bay is listed with type none.
  EXPECT_EQ(pty.Out,
            "router-version: HQ 1.6.5\n"
            "comm-version: 1.0.5\n"
            "router-kind: 1\n"
            "controller-A: 2.05 01\n"
            "controller-B: 1.98 00\n"
            "controller-B-Sub: 119\n"
            "controller-D: 2.05 01\n"
            "bay-A-type: RAX-232 Device Commander\n"
            "bay-A-name: RAX-232\n"
            "bay-A-version: 1.3.2\n"
            "bay-B-type: none\n"
            "bay-C-type: PGX-11 Page Interface Module\n"
            "bay-C-name: PGX-11\n"
            "bay-C-version: 2.1.0\n"
            "bay-D-type: none\n");
  // Progress goes to the error stream, which leaves standard output holding nothing but the report
  // compared above.
  EXPECT_TRUE(Has(pty.Err, "Retrieving Expansion Module info.")) << "status lines on stderr";
  EXPECT_FALSE(Has(kelsim.Log(), "protocol error"));

  // Joining with spaces is enough because none of these words contains one; a value such as 'HQ
  // 1.0.4' would need quotes to stay together.
  std::string options;
  for (const auto& word : house) options += word + " ";
  const TRun inProcess = RunKelcfg(OnSim(options, {"info"}));
  EXPECT_EQ(inProcess.Status, 0) << Describe(inProcess);
  EXPECT_EQ(inProcess.Out, pty.Out);

  // --quiet has to silence the status lines without changing a byte of the report.
  const TRun quiet = RunKelcfg(OnSim(options, {"--quiet", "info"}));
  EXPECT_EQ(quiet.Out, pty.Out);
  EXPECT_EQ(quiet.Err, "");
}

// ---- Line failures
// --------------------------------------------------------------------------------

// An output in a folder of its own that the failing command must not create.
std::string NeverWritten() {
  // The folder object is static so that it lives until the program ends. The function returns a
  // bare path, and a plain local object would already be destroyed when the command runs.
  static const TScratchDir dir;
  return dir.Path() + "/never.SCF";
}

TEST(KelcfgFailures, ASilentOrMissingLineExitsWithStatus1) {
  TKelsim silent({"--drop", "100000"});
  ASSERT_FALSE(silent.Path().empty());
  // The rows mix the ways a line can fail: one that opens but stays silent, and one that can't be
  // opened. COM numbers start at 1 and the ttyS devices at 0, so COM250 is expected as
  // /dev/ttyS249.
  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } cases[] = {
      {OnPort(silent.Path(), {"info"}), kNoResponse},
      {OnSim("--drop 1000", {"read", "-o", NeverWritten()}), kNoResponse},
      {{"--port", "/nonexistent/ttyKEL0", "info"},
       "Could not open serial port /nonexistent/ttyKEL0. The device /nonexistent/ttyKEL0 does "
       "not exist"},
      // A COM number is told with the device it stands for.
      {{"--port", "COM250", "info"},
       "Could not open serial port COM250. The device /dev/ttyS249 does not exist"},
  };
  for (const auto& c : cases) {
    const TRun run = RunKelcfg(c.Args);
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.Status, 1);
    // The prefix is joined to the message before the search, so the program's name must stand
    // directly in front of it.
    EXPECT_TRUE(Has(run.Err, std::string("kelcfg: ") + c.Says));
    EXPECT_EQ(run.Out, "");
  }
}

// The in-process simulator takes kelsim's fault plan; kelcfg tells each fault it applied.
TEST(KelcfgFailures, AFaultPlacedInTheSimulatorIsAppliedAndTold) {
  const TRun run = RunKelcfg(OnSim("--fault hangup@~RC8#1", {"read", "-o", NeverWritten()}));
  EXPECT_EQ(run.Status, 1) << Describe(run);
  EXPECT_TRUE(Has(run.Err, "kelcfg: warning: simulator: fault: reply ")) << Describe(run);
  EXPECT_TRUE(Has(run.Err, "hangup@~RC8#1: the line is cut before \"RM ")) << Describe(run);
  EXPECT_FALSE(std::filesystem::exists(NeverWritten()));
}

// kelsim killed in the middle of a read: kelcfg names the port and says the line was lost, and
// in which step, rather than quoting the system's "Input/output error".
TEST(KelcfgFailures, ALineLostMidReadSaysConnectionLostWithThePort) {
  TKelsim kelsim({"--pace"});
  ASSERT_FALSE(kelsim.Path().empty());
  TScratchDir dir;
  clitest::TChild kelcfg(KELCFG_PATH,
                         OnPort(kelsim.Path(), {"read", "-o", dir.Path() + "/house.SCF"}));
  ASSERT_TRUE(kelcfg.Started());
  kelcfg.ReadUntil([&] { return Has(kelcfg.Err, "Reading VOK A"); }, std::chrono::seconds(30));
  ASSERT_TRUE(Has(kelcfg.Err, "Reading VOK A")) << kelcfg.Err;
  kelsim.Kill();
  const int status = kelcfg.Wait(std::chrono::seconds(60));
  EXPECT_EQ(status, 1) << kelcfg.Err;
  EXPECT_TRUE(Has(kelcfg.Err, "kelcfg: " + kelsim.Path() + ": connection lost\n")) << kelcfg.Err;
  // And which step it cut: a table of the read, not the loss's own text.
  EXPECT_TRUE(Has(kelcfg.Err, "kelcfg: the line was lost during: Reading ")) << kelcfg.Err;
  EXPECT_FALSE(Has(kelcfg.Err, "during: " + kelsim.Path())) << kelcfg.Err;
  EXPECT_FALSE(Has(kelcfg.Err, "Input/output error")) << kelcfg.Err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/house.SCF"));
}

// A line that goes quiet once this command has been sent, as a router that stalls there: from
// that byte on nothing reaches the simulator.
TTestLine::TFilter StallAt(const std::string& command) {
  // The state lives in the closure and survives between calls, so a command split over several
  // chunks is still recognised. It also means that a filter stays stalled once it has triggered;
  // every line needs a fresh one from StallAt.
  return [command, seen = std::string(), stalled = false](std::string& bytes) mutable {
    std::string passed;
    for (char b : bytes) {
      if (stalled) continue;
      seen += b;
      // Keeps a sliding window as long as the command. With "~RC800 16\r" that is the last ten
      // characters, so the comparison matches the command wherever it begins in the stream.
      if (seen.size() > command.size()) seen.erase(0, seen.size() - command.size());
      // The byte that completes the command is swallowed too. The ones before it have already gone
      // through, so the simulator is left with a command that lacks its final carriage return and
      // has nothing to answer.
      if (seen == command) {
        stalled = true;
        continue;
      }
      passed += b;
    }
    // The filter hands back its result by replacing the chunk in place; after the stall that is an
    // empty string.
    bytes = passed;
  };
}

// A read that fails partway must never leave a file of defaults or send anything: every command
// that reads the system exits 1 and says which table could not be read.
TEST(KelcfgFailures, AReadThatStopsMidwayFailsEveryCommandThatReadsTheSystem) {
  TScratchDir dir;
  const std::string house = dir.Path() + "/house.SCF";
  // The write case below needs a file that passes its own checks, otherwise it would fail on the
  // file and not on the stalled read. It is made in process, away from the line that stalls.
  const TRun read = RunKelcfg(OnSim("", {"read", "-o", house}));
  ASSERT_EQ(read.Status, 0) << Describe(read);
  const std::string output = dir.Path() + "/out";
  const std::string says =
      "kelcfg: Could not read the Master Source Table from the router (Unable to read memory from "
      "main processor.). Nothing was loaded from this router.";
  // The four commands differ in what they would leave behind: three would create an output, and
  // write would change the router. Write belongs here because it also reads the system before it
  // sends anything.
  const std::vector<std::string> commands[] = {
      {"read", "-o", output + ".SCF"},
      {"summary", "-o", output + ".txt"},
      {"ir", "read", "A", "-o", output + ".MCF"},
      {"write", house},
  };
  for (const auto& command : commands) {
    // A new simulator and a new filter for each command, since the previous filter lets nothing
    // more through.
    TTestLine line({}, StallAt("~RC800 16\r"));
    const TRun run = RunKelcfg(OnPort(line.Path(), command));
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Has(run.Err, says));
    EXPECT_EQ(run.Out, "");
    // Seen counts the commands that start with this prefix, and "~L" is how each table upload
    // begins: a complete write gives nine of them.
    EXPECT_EQ(line.Seen("~L"), 0u) << "nothing was flashed";
    for (const char* extension : {".SCF", ".txt", ".MCF"})
      EXPECT_FALSE(std::filesystem::exists(output + extension)) << extension;
  }
}

// The same at the real time-outs and pauses, stalled on the first table.
TEST(KelcfgFailures, AReadThatStopsAtTheRealTimeOutFails) {
  TScratchDir dir;
  const std::string output = dir.Path() + "/house.SCF";
  TTestLine line({}, StallAt("~RE800 16\r"));
  // The arguments are spelled out because OnPort would add --time-scale.
  const TRun run = RunKelcfg({"--port", line.Path(), "read", "-o", output});
  EXPECT_EQ(run.Status, 1) << Describe(run);
  EXPECT_TRUE(Has(run.Err, "kelcfg: Could not read the VOK A Table from the router")) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(KelcfgRead, AnOutputThatCannotBeWrittenIsToldBeforeTheRead) {
  TScratchDir dir;
  // The first output lies in a folder that doesn't exist, the second is itself a folder. Both
  // reasons are the system's own wording, quoted after the path.
  const struct {
    std::string Output;
    const char* Says;
  } cases[] = {
      {dir.Path() + "/no-such-folder/house.SCF", "No such file or directory."},
      {dir.Path(), "Is a directory."},
  };
  for (const auto& c : cases) {
    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), {"read", "-o", c.Output}));
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Has(run.Err, "kelcfg: Cannot write \"" + c.Output + "\": " + c.Says));
    // The simulator has received no command at all, which shows that the output was checked before
    // the long read and not after it.
    EXPECT_TRUE(line.Sim().CommandsSeen().empty());
  }
}

TEST(KelcfgFailures, TheForcedUpgradeChainStopsEveryCommandButTheRouterLoader) {
  // The versions contain a space, so they are quoted inside the option string. With both versions
  // at 1.0.4 the command stops and names the next step and its file, and --no-upgrade lets it go
  // on. A missing communications processor alone gives only a warning, and the version is reported
  // as Unknown.
  const struct {
    const char* Sim;
    std::vector<std::string> Args;
    int Status;
    const char* Says;
  } cases[] = {
      {"--router-version 'HQ 1.0.4' --comm-version 1.0.4",
       {"info"},
       1,
       "You must upgrade to version 1.0.6 before upgrading further."},
      {"--router-version 'HQ 1.0.4' --comm-version 1.0.4", {"info"}, 1, "QRF_1-0-6.QRF"},
      {"--router-version 'HQ 1.0.4' --comm-version 1.0.4",
       {"--no-upgrade", "info"},
       0,
       "router-version: HQ 1.0.4"},
      // A silent communications processor is expected mid-upgrade: no warning, step 4.
      {"--router-version 'HQ 1.0.4' --no-comm",
       {"info"},
       1,
       "The final required upgrade is to version 1.0.6B."},
      {"--no-comm", {"info"}, 0, "comm-version: Unknown"},
      {"--no-comm", {"info"}, 0, "[Communication Failure, Continue Anyway?]"},
  };
  for (const auto& c : cases) {
    const TRun run = RunKelcfg(OnSim(c.Sim, c.Args));
    SCOPED_TRACE(c.Sim + std::string("\n") + Describe(run));
    EXPECT_EQ(run.Status, c.Status);
    // Refusals and warnings come on the error stream and the report on standard output, so one
    // search over both serves all the rows.
    EXPECT_TRUE(Has(run.Out + run.Err, c.Says));
  }
  // The same silent processor that gives a warning on a current router must not give one in the
  // middle of the chain, where the upgrade message takes its place.
  const TRun midUpgrade = RunKelcfg(OnSim("--router-version 'HQ 1.0.4' --no-comm", {"info"}));
  EXPECT_FALSE(Has(midUpgrade.Err, "Communication Failure")) << Describe(midUpgrade);
}

// ---- read and summary
// -------------------------------------------------------------------------------

TEST(KelcfgRead, SavesAConfigurationFileThatLoadsBackAsTheHouse) {
  TKelsim kelsim({});
  ASSERT_FALSE(kelsim.Path().empty());
  TScratchDir dir;
  const std::string file = dir.Path() + "/house.SCF";
  const TRun run = RunKelcfg(OnPort(kelsim.Path(), {"read", "-o", file}));
  ASSERT_EQ(run.Status, 0) << Describe(run);
  EXPECT_TRUE(Has(run.Out, "saved: " + file + "\n")) << run.Out;
  EXPECT_TRUE(Has(run.Err, "Reading VOK D Expansion Table")) << "sub-zone tables of firmware 203";

  // The file is loaded with the configuration readers into an empty model, so the check is on what
  // a later user of the file gets, not on its text.
  TAppState state;
  TSystemModel model(state);
  const TIniFile ini(file);
  ReadSources(ini, model);
  ReadControllers(ini, model);
  const auto house = kelsim::DefaultInstallation();
  std::vector<std::string> names, want;
  for (size_t i = 0; i < house.Sources.size(); ++i) {
    want.push_back(house.Sources[i].Name);
    // The guard avoids reading past the end when the file holds too few sources. The two lists
    // then differ in length, and the failure prints both.
    if (i < model.FInputs.size()) names.push_back(model.FInputs[i]->Name);
  }
  EXPECT_EQ(names, want);
  // Four zones and four sub-zones. This must be an assertion, because index 7 is read below.
  ASSERT_EQ(model.FControllers.size(), 8u);
  EXPECT_EQ(model.FControllers[0]->Name, "KITCHEN");
  EXPECT_EQ(model.FControllers[0]->Bass, 28);
  EXPECT_EQ(model.FControllers[7]->Name, "POOL HOUSE");
}

// --verify reads every table until two reads agree: on a quiet line twice each, the same file.
// A write's own read is its backup, so it is read so too.
TEST(KelcfgRead, VerifyReadsEveryTableTwice) {
  TScratchDir dir;
  const std::string plainFile = dir.Path() + "/plain.SCF";
  const std::string verifiedFile = dir.Path() + "/verified.SCF";
  size_t plain = 0, verified = 0, written = 0;
  {
    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), {"read", "-o", plainFile}));
    ASSERT_EQ(run.Status, 0) << Describe(run);
    plain = line.Seen("~R");
  }
  {
    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), {"read", "--verify", "-o", verifiedFile}));
    ASSERT_EQ(run.Status, 0) << Describe(run);
    verified = line.Seen("~R");
  }
  {
    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), {"write", plainFile}));
    ASSERT_EQ(run.Status, 0) << Describe(run);
    written = line.Seen("~R");
  }
  const size_t tablePieces = 4 * 30 + 4 * 31 + 106;
  EXPECT_EQ(verified, plain + tablePieces);
  EXPECT_EQ(Slurp(verifiedFile), Slurp(plainFile));
  // The write: its read twice (for the backup), then the read-back of what it sent.
  EXPECT_EQ(written, plain + tablePieces + tablePieces);
}

// The report of the simulated house, with the time it was generated masked.
std::string Masked(std::string report) {
  // Replaces the text from "GENERATED ON " up to the carriage return, which stays, so the line
  // still ends in "\r\n". A report without the line comes back unchanged. If no carriage return
  // followed, everything to the end of the report would be replaced.
  const size_t line = report.find("GENERATED ON ");
  if (line != std::string::npos) report.replace(line, report.find('\r', line) - line, "<time>");
  return report;
}

TEST(KelcfgSummary, ReportMatchesTheGoldenFileOnStandardOutputAndInAFile) {
  const std::string golden = Masked(Slurp(KEL_TEST_DATA_DIR "/summary_default_system.txt"));
  // Confirms that the golden file was found, has the time line and kept its "\r\n" endings.
  // Without the carriage returns the mask would swallow the rest of the report and the comparison
  // would prove little.
  ASSERT_TRUE(Has(golden, "<time>\r\n"));

  TKelsim kelsim({});
  ASSERT_FALSE(kelsim.Path().empty());
  const TRun out = RunKelcfg(OnPort(kelsim.Path(), {"--quiet", "summary"}));
  ASSERT_EQ(out.Status, 0) << Describe(out);
  EXPECT_EQ(Masked(out.Out), golden);

  TScratchDir dir;
  const std::string file = dir.Path() + "/summary.txt";
  const TRun toFile = RunKelcfg(OnSim("", {"summary", "-o", file}));
  ASSERT_EQ(toFile.Status, 0) << Describe(toFile);
  // With -o the report goes to the file alone, and standard output carries just the confirmation.
  EXPECT_EQ(toFile.Out, "saved: " + file + "\n");
  EXPECT_EQ(Masked(Slurp(file)), golden);
}

// ---- write
// ---------------------------------------------------------------------------------------

class KelcfgWrite : public ::testing::Test {
 protected:
  // The house as read, with a renamed first source and more bass in zone A.
  std::string EditedHouse() {
    const std::string file = FDir.Path() + "/edited.SCF";
    const TRun read = RunKelcfg(OnSim("", {"read", "-o", file}));
    EXPECT_EQ(read.Status, 0) << Describe(read);
    TIniFile ini(file);
    ini.WriteString("SOURCE0", "NAME", "VINYL");
    ini.WriteInteger("CONTROL0", "BASSLEVEL", 40);
    ini.Save();
    return file;
  }
  static std::string MasterName(TTestLine& line, int k) {
    const auto entry = line.Memory(kRouterOptionsAddress + kOffsetMasterSources +
                                       k * kMasterSourceEntrySize + kMasterSourceNameOffset,
                                   kMasterSourceNameFieldSize);
    return std::string(entry.begin(), std::find(entry.begin(), entry.end(), 0));
  }
  static uint16_t Word(TTestLine& line, uint32_t address) {
    const auto bytes = line.Memory(address, 2);
    return GetU16(bytes.data());
  }

  TScratchDir FDir;
};

TEST_F(KelcfgWrite, SendsTheFileAndTheReadBackAgrees) {
  const std::string file = EditedHouse();
  TTestLine line;
  const TRun run = RunKelcfg(OnPort(line.Path(), {"write", file}));
  ASSERT_EQ(run.Status, 0) << Describe(run);
  EXPECT_EQ(run.Out, "sent: 9 tables\nverified: 9 tables\n");
  EXPECT_TRUE(Has(run.Err, "The Master Source Table was saved successfully."));
  // Progress lines carry the percentage and the transfer's status text.
  EXPECT_TRUE(Has(run.Err, "\n[ 50%] Sending VOK C Expansion Device Source Table.\n"));
  // And the whole write's share, on lines of their own at each tenth: nine tables, rising.
  std::vector<int> wholes;
  std::istringstream lines(run.Err);
  for (std::string l; std::getline(lines, l);)
    if (l.starts_with("progress: ")) {
      EXPECT_NE(l.find("% of the whole, 0:"), std::string::npos) << l;
      wholes.push_back(std::stoi(l.substr(10)));
    }
  ASSERT_GE(wholes.size(), 5u) << run.Err;
  EXPECT_TRUE(std::is_sorted(wholes.begin(), wholes.end())) << run.Err;
  EXPECT_EQ(std::adjacent_find(wholes.begin(), wholes.end(),
                               [](int a, int b) { return a / 10 == b / 10; }),
            wholes.end())
      << "one line per tenth";
  EXPECT_GE(wholes.back(), 90);

  EXPECT_EQ(MasterName(line, 0), "VINYL");
  EXPECT_EQ(Word(line, kVOKTableAddress[0] + kOffsetBass), 40);
  // What the file does not carry stays as the router had it.
  const uint32_t options = kRouterOptionsAddress;
  EXPECT_EQ(Word(line, options + kOffsetIRModulation), 26);
  EXPECT_EQ(Word(line, options + kOffsetCustomEQBlocks + kCustomEQMarkerOffset), kCustomEQAssigned);
  EXPECT_EQ(Word(line, options + kOffsetCustomEQBlocks + kCustomEQIdOffset), 101);
  EXPECT_EQ(line.Seen("~L"), 9u);
  EXPECT_TRUE(line.Sim().ProtocolErrors().empty());
}

// A reply cut or lost while VOK B's table is read back. A cut reply is asked again and the write
// verifies; a lost one leaves the check not completed, and kelcfg says so instead of naming a
// difference nobody saw.
TEST_F(KelcfgWrite, AFaultyReadBackReplyIsNotADifference) {
  const std::string file = EditedHouse();
  const struct {
    const char* Name;
    bool Cut;
    int Status;
    const char* Out;
    const char* Says;
  } cases[] = {
      {"cut", true, 0, "sent: 9 tables\nverified: 9 tables\n",
       "Malformed reply from main processor. Retrying, #1"},
      {"lost", false, 1, "sent: 9 tables\nread-back: not completed\n",
       "kelcfg: Read-back check could not be completed: the router's VOK B Source Table could "
       "not be read back (Unable to read memory from main processor.)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set once the line exists; read on the line's thread.
    std::atomic<kelsim::TSimulator*> sim{nullptr};
    // Once the router options table was uploaded, the reply to VOK B's first read-back request.
    TTestLine line({},
                   [&sim, cut = c.Cut, step = 0, seen = std::string()](std::string& bytes) mutable {
                     if (step == 2) return;
                     seen += bytes;
                     const std::string want = step == 0 ? "~LR\r" : "~RE000 16\r";
                     if (const size_t at = seen.find(want); at != std::string::npos) {
                       seen.erase(0, at + want.size());
                       if (++step == 2) {
                         if (cut)
                           sim.load()->Faults().GarbleNext(kelsim::TSimGarble::Cut);
                         else
                           sim.load()->Faults().DropNext(1);
                       }
                     }
                     if (seen.size() > 64) seen.erase(0, seen.size() - 16);
                   });
    sim.store(&line.Sim());
    const TRun run = RunKelcfg(OnPort(line.Path(), {"write", file}));
    EXPECT_EQ(run.Status, c.Status) << Describe(run);
    EXPECT_EQ(run.Out, c.Out) << Describe(run);
    EXPECT_TRUE(Has(run.Err, c.Says)) << Describe(run);
    EXPECT_FALSE(Has(run.Err, "differs")) << Describe(run);
  }
}

// The simulated house has inactive inputs. A file read from it, compared with the router, written
// back and read again: the diff finds nothing and the second file is the first, byte for byte.
TEST_F(KelcfgWrite, AFileReadWrittenAndReadAgainIsTheSameFile) {
  TTestLine line;
  const std::string first = FDir.Path() + "/first.SCF";
  const std::string second = FDir.Path() + "/second.SCF";
  ASSERT_EQ(RunKelcfg(OnPort(line.Path(), {"read", "-o", first})).Status, 0);
  ASSERT_TRUE(Has(Slurp(first), "ACTIVE=0")) << "the house has inactive inputs";
  const TRun before = RunKelcfg(OnPort(line.Path(), {"diff", first, "router"}));
  EXPECT_EQ(before.Status, 0) << Describe(before);
  EXPECT_EQ(before.Out, "");

  const TRun write = RunKelcfg(OnPort(line.Path(), {"write", first}));
  ASSERT_EQ(write.Status, 0) << Describe(write);
  ASSERT_EQ(RunKelcfg(OnPort(line.Path(), {"read", "-o", second})).Status, 0);
  EXPECT_EQ(Slurp(second), Slurp(first));
  const TRun after = RunKelcfg(OnPort(line.Path(), {"diff", first, "router"}));
  EXPECT_EQ(after.Status, 0) << Describe(after);
  EXPECT_EQ(after.Out, "");
  EXPECT_TRUE(line.Sim().ProtocolErrors().empty());
}

TEST_F(KelcfgWrite, ReadBackCatchesASectorDamagedOnTheLine) {
  const std::string file = EditedHouse();
  // VOK B's table is damaged on its way. A flipped bit changes the sector's sum and the upload
  // itself fails; damage that keeps the sum (one byte up, the next down) passes the checksum and
  // is caught by reading the table back.
  const struct {
    const char* Name;
    bool KeepSum;
    std::string Says;
    const char* Out;
  } cases[] = {
      {"one bit flipped", false,
       "The error message was \"Sector 1 did not reach the router intact: the router's checksum "
       "is ",
       ""},
      {"sum kept", true,
       "kelcfg: Read-back check failed: the router's VOK B Source Table differs from what was "
       "sent in 2 bytes, first at offset 30",
       "sent: 9 tables\nread-back: differs\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestLine line(
        {}, [keepSum = c.KeepSum, state = std::string(), data = -1](std::string& bytes) mutable {
          for (char& b : bytes) {
            if (data >= 0) {
              if (data == 30) b = static_cast<char>(keepSum ? b + 1 : b ^ 0x01);
              if (data == 31 && keepSum) b = static_cast<char>(b - 1);
              ++data;
              continue;
            }
            state += b;
            if (state.ends_with("~LB\rF")) data = 0;
            if (state.size() > 16) state.erase(0, state.size() - 16);
          }
        });
    const TRun run = RunKelcfg(OnPort(line.Path(), {"write", file}));
    EXPECT_EQ(run.Status, 1) << Describe(run);
    EXPECT_TRUE(Has(run.Err, c.Says)) << Describe(run);
    EXPECT_EQ(run.Out, c.Out);
  }
}

TEST_F(KelcfgWrite, RefusesABadFileBeforeTouchingTheLine) {
  const std::string text = FDir.Write("notes.SCF", {'h', 'i', '\n'});
  std::string bad = "[SOURCE0]\r\nKIND=NIV\r\nNUMBER=1\r\n[CONTROL1]\r\nNUMBER=9\r\n";
  const std::string badNumber = FDir.Write("bad.SCF", Bytes(bad.begin(), bad.end()));
  const std::string fifo = FDir.Path() + "/pipe.SCF";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string File;
    std::string Says;
  } cases[] = {
      {FDir.Path() + "/missing.SCF", "does not exist."},
      // Each by what it is, with its name, at once.
      {FDir.Path(), "The file \"" + FDir.Path() + "\" cannot be read: it is a folder, not a file."},
      {fifo,
       "The file \"" + fifo + "\" cannot be read: it is a FIFO (named pipe), not a regular file."},
      {"/dev/zero", "\"/dev/zero\" cannot be read: it is a character device, not a regular file."},
      {text, "holds no system configuration (no SOURCE or CONTROL section)."},
      {badNumber, "Invalid VOK Controller Number."},
  };
  for (const auto& c : cases) {
    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), {"write", c.File}));
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Has(run.Err, c.Says));
    EXPECT_TRUE(line.Sim().CommandsSeen().empty());
  }
}

// A file that check calls an error is refused, its findings printed, before the line is touched;
// --force writes it with the findings as warnings. check names the same findings.
TEST_F(KelcfgWrite, RefusesWhatCheckCallsAnErrorUnlessForced) {
  const std::string full = EditedHouse();
  std::string whole = Slurp(full);
  const std::string cut = FDir.Write("cut.SCF", Bytes(whole.begin(), whole.begin() + 1500));
  TIniFile named(full);
  named.WriteString("CONTROL0", "NAME", "K\u00fcche");
  named.SaveAs(FDir.Path() + "/named.SCF");
  const std::string longName = FDir.Path() + "/named.SCF";
  // Printable ASCII, but not a character the controllers show.
  TIniFile hashed(full);
  hashed.WriteString("SOURCE0", "NAME", "DVD#1");
  hashed.SaveAs(FDir.Path() + "/hashed.SCF");
  const struct {
    std::string File;
    const char* Finding;
  } cases[] = {
      {cut, "ends without"},
      {cut, "The file holds no controller section (CONTROL or C30)"},
      // The name of an older build's file, read as UTF-8 and printed as UTF-8.
      {longName, "\"K\u00fcche\": name has characters the controllers cannot display: \u00fc"},
      {FDir.Path() + "/hashed.SCF",
       "\"DVD#1\": name has characters the controllers cannot "
       "display: #"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const TRun check = RunKelcfg({"check", c.File});
    EXPECT_EQ(check.Status, 1) << Describe(check);
    EXPECT_TRUE(Has(check.Out, c.Finding)) << Describe(check);

    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), {"write", c.File}));
    EXPECT_EQ(run.Status, 1) << Describe(run);
    EXPECT_TRUE(Has(run.Err, c.Finding)) << Describe(run);
    EXPECT_TRUE(Has(run.Err, "is not written: check finds errors in it")) << Describe(run);
    EXPECT_TRUE(line.Sim().CommandsSeen().empty());
  }
  // Forced: the name goes out with the findings printed as warnings.
  TTestLine line;
  const TRun forced = RunKelcfg(OnPort(line.Path(), {"write", longName, "--force"}));
  EXPECT_EQ(forced.Status, 0) << Describe(forced);
  EXPECT_TRUE(Has(forced.Err, "all the same (--force)")) << Describe(forced);
  EXPECT_EQ(forced.Out, "sent: 9 tables\nverified: 9 tables\n");
  // The whole file is written without a word of it.
  TTestLine clean;
  const TRun run = RunKelcfg(OnPort(clean.Path(), {"write", full}));
  EXPECT_EQ(run.Status, 0) << Describe(run);
  EXPECT_FALSE(Has(run.Err, "error: ")) << Describe(run);
}

TEST_F(KelcfgWrite, UpdateControllersPushesTheSettingsIntoEveryConnectedController) {
  const std::string file = EditedHouse();
  kelsim::TSimOptions options;
  // One bit per zone with A lowest: bits 0, 1 and 3 are set. SubZones counts the same way, so its
  // bit 1 is B's sub-zone.
  options.Controllers = 0b1011;  // A, B and D
  options.SubZones = 0b0010;     // B's
  TTestLine line(options);
  const TRun run = RunKelcfg(OnPort(line.Path(), {"write", file, "--update-controllers"}));
  ASSERT_EQ(run.Status, 0) << Describe(run);
  // The updates go zone by zone, with a sub-zone right after its zone. B-Sub therefore comes
  // before D, although its id is the higher one.
  EXPECT_TRUE(Has(run.Out, "updated: A\nupdated: B\nupdated: B-Sub\nupdated: D\n")) << run.Out;
  for (int id = 0; id < 8; ++id) {
    // Ids 0 to 3 are zones A to D and 4 to 7 their sub-zones, so B-Sub is 4 + 1 = 5. A connected
    // controller must be updated exactly once and the other ids not at all.
    const bool connected = id == 0 || id == 1 || id == 3 || id == 5;
    EXPECT_EQ(line.Sim().Controllers().Update(id).SettingsUpdates, connected ? 1 : 0) << id;
  }
  // What zone A's controller received must equal the router's table after the write, so the push
  // comes after the new table is in place and carries the edited bass.
  EXPECT_EQ(line.Sim().Controllers().Update(0).Settings,
            line.Memory(kVOKTableAddress[0], kVOKTableSize));
  EXPECT_TRUE(Has(run.Err, "Controller updates complete."));
}

// ---- firmware and volume
// --------------------------------------------------------------------------

class KelcfgFirmware : public ::testing::Test {
 protected:
  TScratchDir FDir;
};

TEST_F(KelcfgFirmware, EachKindReachesItsDevice) {
  const Bytes fpga = SyntheticImage(1100, 1);
  const Bytes rax = SyntheticImage(700, 2);
  const Bytes comm = SyntheticImage(768, 3);
  const Bytes primary = SyntheticImage(1300, 4);
  const Bytes vok = SyntheticImage(40448, 6);
  const Bytes volume = SyntheticImage(512, 7);
  TScratchDir data;
  data.Write("default.vtb", volume);
  // The router firmware loader writes the first 256 bytes of each processor's image into a
  // sector of their own.
  Bytes wantPrimary = PaddedTo(Bytes(primary.begin(), primary.begin() + 256), 512);
  wantPrimary.insert(wantPrimary.end(), primary.begin() + 256, primary.end());

  const struct {
    const char* Name;
    std::vector<std::string> Args;
    std::function<void(TTestLine&)> Check;
  } cases[] = {
      {"fpga",
       {"firmware", "fpga", FDir.Write("a.FPW", ModuleFile(kModuleTypeXilinx, fpga))},
       [&](TTestLine& line) {
         EXPECT_EQ(line.Sim().FlashLoader().FPGAImage(), PaddedTo(fpga, 1536));
         EXPECT_EQ(line.Sim().Router().FpgaStarts(), 1);
       }},
      {"rax",
       {"firmware", "rax", "A", FDir.Write("a.RAX", ModuleFile(kModuleTypeRAX, rax))},
       [&](TTestLine& line) {
         EXPECT_EQ(line.Sim().FlashLoader().ModuleFirmware(1), PaddedTo(rax, 1024));
       }},
      {"router",
       {"firmware", "router", FDir.Write("a.QRF", QRFFile(comm, primary))},
       [&](TTestLine& line) {
         EXPECT_EQ(line.Sim().FlashLoader().PrimaryControllerImage(),
                   PaddedTo(wantPrimary, 512 * 4));
         EXPECT_FALSE(line.Sim().FlashLoader().CommControllerImage().empty());
       }},
      {"controller",
       {"firmware", "controller", "B-Sub", FDir.Write("a.VOK", vok)},
       [&](TTestLine& line) { EXPECT_EQ(line.Sim().Controllers().Update(5).Firmware, vok); }},
      {"volume",
       {"--data-dir", data.Path(), "volume", "D"},
       [&](TTestLine& line) { EXPECT_EQ(line.Sim().Controllers().Update(3).VolumeTable, volume); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), c.Args));
    EXPECT_EQ(run.Status, 0) << Describe(run);
    EXPECT_TRUE(Has(run.Out, "loaded: ")) << Describe(run);
    c.Check(line);
    EXPECT_TRUE(line.Sim().ProtocolErrors().empty());
  }
}

TEST_F(KelcfgFirmware, RefusalsStopBeforeTheLoad) {
  TScratchDir emptyData;
  const std::string rax = FDir.Write("a.RAX", ModuleFile(kModuleTypeRAX, SyntheticImage(700)));
  const std::string vok = FDir.Write("a.VOK", SyntheticImage(40448));
  const std::string big = FDir.Write("big.VOK", Bytes(131071, 0));
  const struct {
    std::vector<std::string> Args;
    std::string Says;
    const char* NeverSent;  // a command prefix; "~" for nothing at all
  } cases[] = {
      {{"firmware", "router", FDir.Write("QRF_1-0-6.QRF", QRFFile({}, SyntheticImage(600)))},
       "is an earlier version than your current firmware, and cannot be re-loaded",
       "~LM"},
      // Refused unsent: no word of a transmission or a reboot.
      {{"firmware", "fpga", rax},
       "a.RAX\" does not appear to be a valid FPGA firmware file.",
       "~FLX"},
      {{"firmware", "rax", "B", rax}, "There is no RAX-232 module in Expansion Bay B.", "~EBL"},
      {{"firmware", "controller", "C-Sub", vok}, "Controller C-Sub is not connected.", "~F#F"},
      {{"firmware", "controller", "A", FDir.Path() + "/none.VOK"},
       "does not exists. Select a new filename and try again.",
       "~"},
      // Not "does not exist": what is wrong with it, named, and nothing sent.
      {{"firmware", "controller", "A", FDir.Path()},
       "The file \"" + FDir.Path() + "\" cannot be read: it is a folder, not a file.",
       "~"},
      {{"firmware", "router", "/dev/zero"},
       "The file \"/dev/zero\" cannot be read: it is a character device, not a regular file.",
       "~"},
      {{"firmware", "controller", "A", big},
       "The file \"" + big +
           "\" cannot be read: it holds 131071 bytes, more than the limit of "
           "131070 bytes for this kind of file.",
       "~"},
      {{"--data-dir", emptyData.Path(), "volume", "A"},
       "The volume file does not exist. Re-installing the latest KEL Config version may fix "
       "this.",
       "~"},
  };
  for (const auto& c : cases) {
    TTestLine line;
    const TRun run = RunKelcfg(OnPort(line.Path(), c.Args));
    SCOPED_TRACE(Describe(run));
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Has(run.Err, c.Says));
    EXPECT_FALSE(Has(run.Err, "Reboot"));
    EXPECT_EQ(line.Seen(c.NeverSent), 0u);
  }
}

TEST_F(KelcfgFirmware, ARouterInTheUpgradeChainIsLoadedWithTheChainsLayout) {
  const Bytes primary = SyntheticImage(1300, 4);
  const std::string file = FDir.Write("QRF_1-0-6A.QRF", QRFFile({}, primary));
  const auto load = [&](const char* routerVersion, const char* commVersion) {
    kelsim::TSimOptions options;
    options.RouterKind = 1;
    options.RouterVersion = routerVersion;
    options.CommVersion = commVersion;
    TTestLine line(options);
    const TRun run = RunKelcfg(OnPort(line.Path(), {"firmware", "router", file}));
    EXPECT_EQ(run.Status, 0) << Describe(run);
    // A router in the chain cannot be read: backups are on, yet nothing is read for one.
    if (std::string(routerVersion) == "HQ 1.0.3") {
      EXPECT_EQ(line.Seen("~R"), 0u);
      EXPECT_TRUE(Has(run.Err + run.Out,
                      "No backup before this firmware load: the router (HQ 1.0.3 / 2.0.1) must be "
                      "upgraded before its tables can be read."))
          << Describe(run);
    } else {
      EXPECT_GT(line.Seen("~R"), 0u) << "the backup reads a router that can be read";
    }
    return std::make_pair(run, line.Sim().FlashLoader().PrimaryControllerImage());
  };
  const auto [chainRun, chainImage] = load("HQ 1.0.3", "2.0.1");  // step 3: the legacy layout
  EXPECT_TRUE(Has(chainRun.Err, "You must upgrade to version 1.0.6A before upgrading further."));
  const auto [plainRun, plainImage] = load("HQ 1.0.6B", "1.0.6");
  ASSERT_FALSE(plainImage.empty());
  EXPECT_NE(chainImage, plainImage);
}

// ---- ir
// ------------------------------------------------------------------------------------------

TEST(KelcfgIR, ModuleConfigurationRoundTripAndControllerData) {
  kelsim::TSimOptions options;
  // Bays A and B each hold a RAX-232, so that a configuration read from one can be written to the
  // other.
  options.Bays = {kelsim::TSimModuleKind::RAX232, kelsim::TSimModuleKind::RAX232,
                  kelsim::TSimModuleKind::None, kelsim::TSimModuleKind::None};
  TTestLine line(options);
  // Bay B starts blank, so only what is written can make it hold bay A's configuration.
  kelsim::TSimRAX& blank = *line.Sim().Bays().RAX(2);
  blank.WriteMemory(kelsim::kRAXTablesAddress, Bytes(kelsim::kRAXTablesSize, 0xFF));
  TScratchDir dir;
  const std::string mcf = dir.Path() + "/living.MCF";
  // This name is not given to the command: ir read derives it from the .MCF name and saves the
  // controllers' data next to the module's.
  const std::string rcf = dir.Path() + "/living.RCF";

  const TRun read = RunKelcfg(OnPort(line.Path(), {"ir", "read", "A", "-o", mcf}));
  ASSERT_EQ(read.Status, 0) << Describe(read);
  EXPECT_EQ(read.Out, "saved: " + mcf + "\nsaved: " + rcf + "\n");
  const std::string module = Slurp(mcf);
  // The file is a 16-byte header followed by the module's tables. The size must be certain before
  // the header is skipped below.
  ASSERT_EQ(module.size(), 16u + kelsim::kRAXTablesSize);
  const Bytes image(module.begin() + 16, module.end());
  EXPECT_NE(image, Bytes(kelsim::kRAXTablesSize, 0xFF)) << "the module's devices were read";
  // Each device in the slot of its input: one source entry per IR input, in slot order, the
  // module's three devices on theirs (TV on input 1, DVD player on input 3, tuner on the router's
  // input), the TV with its library device from the shipped code file.
  const std::string names[9] = {"Living Room TV",   "Undefined Device", "DVD Player",
                                "Undefined Device", "Undefined Device", "Undefined Device",
                                "Undefined Device", "Undefined Device", "Tuner"};
  for (size_t k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    // Entries are 50 bytes long. Each starts with a low-byte-first number that counts up from
    // 0x4001, so the ninth (k = 8) holds 0x4009 at offset 400. The name begins 14 bytes into the
    // entry.
    const uint8_t* entry = image.data() + 50 * k;
    EXPECT_EQ(entry[0] | entry[1] << 8, 0x4001 + static_cast<int>(k));
    // Compares as many bytes as the expected name has; what follows it in the field is not looked
    // at.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry) + 14, names[k].size()), names[k]);
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 6, 6), "001075");
  // Nine entries of 50 bytes end at offset 450, where the blank filling begins.
  EXPECT_EQ(image[50 * 9], 0xFF) << "no tenth device";

  const TRun write = RunKelcfg(OnPort(line.Path(), {"ir", "write", "B", mcf}));
  ASSERT_EQ(write.Status, 0) << Describe(write);
  // The module must hold the tables exactly as read from bay A, without the file's header.
  EXPECT_EQ(blank.ReadMemory(kelsim::kRAXTablesAddress, kelsim::kRAXTablesSize), image);

  const TRun send = RunKelcfg(OnPort(line.Path(), {"ir", "send", "C", rcf}));
  ASSERT_EQ(send.Status, 0) << Describe(send);
  const std::string commands = Slurp(rcf);
  // Controller C has id 2 and must receive the .RCF file byte for byte.
  EXPECT_EQ(line.Sim().Controllers().Update(2).IRData, Bytes(commands.begin(), commands.end()));

  // At 100 bytes the file is far shorter than a header and its tables, so it is refused.
  const std::string notMcf = dir.Write("short.MCF", Bytes(100, 0));
  const TRun refused = RunKelcfg(OnPort(line.Path(), {"ir", "write", "B", notMcf}));
  EXPECT_EQ(refused.Status, 1) << Describe(refused);
  EXPECT_TRUE(Has(refused.Err, "is not a module configuration file.")) << Describe(refused);
  // Covers every command sent over this one line, from the first read to the refused write.
  EXPECT_TRUE(line.Sim().ProtocolErrors().empty());
}

// An output named like the controller file keeps the module file in its ".MCF" form beside it.
// Nothing on the line checks the module's tables: one digit changed in a reply goes into the file
// unseen, unless the tables are read until two reads agree.
TEST(KelcfgIR, ReadWithVerifyKeepsADigitChangedOnTheLineOutOfTheFile) {
  TScratchDir dir;
  const std::string mcf = dir.Path() + "/living.MCF";
  ASSERT_EQ(RunKelcfg(OnSim("--bay A=rax", {"ir", "read", "A", "-o", mcf})).Status, 0);
  const std::string clean = Slurp(mcf);
  // A device's name, and a script entry.
  for (const char* fault : {"garble@~EAR#2", "garble@~EAR#30"}) {
    SCOPED_TRACE(fault);
    const std::string sim = std::string("--bay A=rax --fault ") + fault;
    const TRun plain = RunKelcfg(OnSim(sim, {"ir", "read", "A", "-o", mcf}));
    ASSERT_EQ(plain.Status, 0) << Describe(plain);
    ASSERT_TRUE(Has(plain.Err, std::string(fault) + ": \"#RM ")) << Describe(plain);
    EXPECT_NE(Slurp(mcf), clean) << "the fault reached the file: the case shows what it should";
    const TRun verified = RunKelcfg(OnSim(sim, {"ir", "read", "A", "-o", mcf, "--verify"}));
    ASSERT_EQ(verified.Status, 0) << Describe(verified);
    EXPECT_TRUE(Has(verified.Err, std::string(fault) + ": \"#RM ")) << Describe(verified);
    EXPECT_EQ(Slurp(mcf), clean);
  }
}

TEST(KelcfgIR, OutputNamedAsTheControllerFileKeepsBothFiles) {
  TTestLine line;
  TScratchDir dir;
  const std::string rcf = dir.Path() + "/living.RCF";
  const std::string mcf = dir.Path() + "/living.MCF";
  const TRun read = RunKelcfg(OnPort(line.Path(), {"ir", "read", "A", "-o", rcf}));
  ASSERT_EQ(read.Status, 0) << Describe(read);
  EXPECT_EQ(read.Out, "saved: " + mcf + "\nsaved: " + rcf + "\n");
  EXPECT_EQ(Slurp(mcf).size(), 16u + kelsim::kRAXTablesSize);
  EXPECT_EQ(Slurp(rcf).size(), 12288u);  // the controllers' IR data
  const TRun write = RunKelcfg(OnPort(line.Path(), {"ir", "write", "A", mcf}));
  EXPECT_EQ(write.Status, 0) << Describe(write);
  EXPECT_TRUE(line.Sim().ProtocolErrors().empty());
}

}  // namespace
}  // namespace kel
