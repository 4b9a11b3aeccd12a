// kelcfg's command-line conventions: short options beside the long ones, the port from
// KELCFG_PORT, "-o -" for standard output, and diff's exit statuses (equal, different, bad
// arguments, could not compare).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "CliArgs.h"
#include "CliTestUtil.h"
#include "support/ScopedDataHome.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using clitest::Describe;
using clitest::Has;
using clitest::RunKelcfg;
using clitest::Slurp;
using clitest::TRun;
using clitest::TTestLine;

// KELCFG_PORT for the kelcfg runs of one test.
class TScopedPortVariable {
 public:
  // The 1 lets setenv replace a value that is already there, so an object made while another is
  // alive puts its own port in place.
  explicit TScopedPortVariable(const std::string& value) {
    ::setenv("KELCFG_PORT", value.c_str(), 1);
  }
  // Removes the variable instead of restoring an earlier value, so after the inner of two
  // overlapping objects ends, the outer one's port is gone too.
  ~TScopedPortVariable() { ::unsetenv("KELCFG_PORT"); }
  // A copy's destructor would unset the variable while the original still counts on it.
  TScopedPortVariable(const TScopedPortVariable&) = delete;
  TScopedPortVariable& operator=(const TScopedPortVariable&) = delete;
};

// Calls the parser directly, so the device names are only text here and need not exist.
TEST(KelcfgOptions, ShortAndLongSpellingsReadAlike) {
  using V = std::vector<std::string>;
  // An empty Port means no port was given. Words keeps what is left once the global options are
  // taken out, wherever they stood: info -p ttyUSB0 -q leaves just info.
  const struct {
    V Args;
    std::string Port;
    bool Quiet, Version;
    V Words;
  } cases[] = {
      {{"--port", "/dev/ttyUSB0", "info"}, "/dev/ttyUSB0", false, false, {"info"}},
      {{"--port=/dev/ttyUSB0", "info"}, "/dev/ttyUSB0", false, false, {"info"}},
      {{"-p", "/dev/ttyUSB0", "info"}, "/dev/ttyUSB0", false, false, {"info"}},
      {{"-p/dev/ttyUSB0", "info"}, "/dev/ttyUSB0", false, false, {"info"}},
      {{"-pCOM3", "info"}, "COM3", false, false, {"info"}},
      {{"info", "-p", "ttyUSB0", "-q"}, "ttyUSB0", true, false, {"info"}},
      {{"--quiet", "ports"}, "", true, false, {"ports"}},
      {{"-q", "ports"}, "", true, false, {"ports"}},
      {{"--version"}, "", false, true, {}},
      {{"-V"}, "", false, true, {}},
  };
  for (const auto& c : cases) {
    const TCliCommandLine line = ParseCliCommandLine(c.Args);
    EXPECT_EQ(line.Global.Port, c.Port) << c.Args[0];
    EXPECT_EQ(line.Global.Quiet, c.Quiet) << c.Args[0];
    EXPECT_EQ(line.Global.Version, c.Version) << c.Args[0];
    EXPECT_EQ(line.Words, c.Words) << c.Args[0];
  }
  // The simulator's option text never swallows kelcfg's own short options.
  const TCliCommandLine sim = ParseCliCommandLine({"--sim", "-q", "info"});
  EXPECT_TRUE(sim.Global.Quiet);
  EXPECT_TRUE(sim.Global.SimArgs.empty());

  // Says is a part of the message. A missing value is reported under the spelling typed, -p, while
  // the other refusals use the long name; -p a --port b is one option given twice.
  const struct {
    V Args;
    const char* Says;
  } refused[] = {
      {{"-p"}, "-p needs a value"},
      {{"-p", "--quiet", "info"}, "--port needs a device"},
      {{"-p", "a", "--port", "b", "info"}, "--port given twice"},
      {{"-p", "a", "--sim", "info"}, "give either --port or --sim"},
  };
  for (const auto& c : refused) {
    // ADD_FAILURE is reached only when parsing returns normally. An exception of another type is
    // not caught here and fails the test as well.
    try {
      ParseCliCommandLine(c.Args);
      ADD_FAILURE() << "accepted: " << c.Args[0];
    } catch (const ECliUsage& e) {
      EXPECT_TRUE(Has(e.what(), c.Says)) << e.what();
    }
  }
}

class KelcfgConventions : public ::testing::Test {
 protected:
  // The data home lies in the scratch folder, so it is made after FDir and released in TearDown,
  // while that folder still exists.
  void SetUp() override { FDataHome.emplace(FDir.Path()); }
  void TearDown() override { FDataHome.reset(); }
  // Only joins the names and creates nothing, which lets tests use it for files and devices that
  // must be missing.
  std::string Path(const std::string& name) const { return FDir.Path() + "/" + name; }

  TScratchDir FDir;
  std::optional<TScopedDataHome> FDataHome;
};

TEST_F(KelcfgConventions, ShortOptionsWorkOnTheProgram) {
  TTestLine line;
  const TRun quiet = RunKelcfg({"-p", line.Path(), "-q", "--time-scale", "0.1", "info"});
  EXPECT_EQ(quiet.Status, 0) << Describe(quiet);
  // Standard error must be empty while the router's data still arrives on standard output: -q
  // silences the one and not the other.
  EXPECT_EQ(quiet.Err, "") << "-q: no status lines";
  EXPECT_TRUE(Has(quiet.Out, "router-version: ")) << quiet.Out;

  const TRun longVersion = RunKelcfg({"--version"});
  const TRun shortVersion = RunKelcfg({"-V"});
  EXPECT_EQ(shortVersion.Status, 0);
  EXPECT_TRUE(shortVersion.Out.starts_with("kelcfg ")) << shortVersion.Out;
  EXPECT_EQ(shortVersion.Out, longVersion.Out);
}

TEST_F(KelcfgConventions, KelcfgPortIsThePortWhenNoLineIsGiven) {
  TTestLine line;
  {
    // The block ends this object before the next one is made; otherwise its destructor could not
    // run first and would clear the variable only at the end of the test.
    TScopedPortVariable port(line.Path());
    const TRun run = RunKelcfg({"--time-scale", "0.1", "info"});
    EXPECT_EQ(run.Status, 0) << Describe(run);
    EXPECT_TRUE(Has(run.Out, "router-version: ")) << run.Out;
  }
  // Nothing creates this device, so opening it fails, and its path in standard error shows that
  // the variable was used.
  const std::string gone = Path("ttyGONE");
  TScopedPortVariable port(gone);
  struct TCase {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    std::string Says;  // in standard error; empty: nothing said of the variable's port
  };
  // The first row proves that the variable takes effect. Without it the other rows would also pass
  // if kelcfg never looked at KELCFG_PORT.
  const TCase cases[] = {
      {"the variable's port is used", {"info"}, 1, gone},
      {"--port overrides it", {"-p", line.Path(), "--time-scale", "0.1", "info"}, 0, ""},
      {"--sim overrides it", {"--sim", "--time-scale", "0.01", "info"}, 0, ""},
      {"a command without a line ignores it", {"ports"}, 0, ""},
      {"backup list ignores it", {"backup", "list"}, 0, ""},
  };
  for (const auto& c : cases) {
    const TRun run = RunKelcfg(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << Describe(run);
    if (!c.Says.empty())
      EXPECT_TRUE(Has(run.Err, c.Says)) << c.Name << "\n" << Describe(run);
    else
      EXPECT_FALSE(Has(run.Err, gone)) << c.Name << "\n" << Describe(run);
  }
  // Overwrites the missing device's path. The value is taken as a device name and not as an
  // option, so --sim here gives a usage error, status 2, and starts no simulator.
  TScopedPortVariable option("--sim");
  const TRun bad = RunKelcfg({"info"});
  EXPECT_EQ(bad.Status, 2) << Describe(bad);
  EXPECT_TRUE(Has(bad.Err, "KELCFG_PORT needs a device")) << bad.Err;
}

TEST_F(KelcfgConventions, DashAsTheOutputIsStandardOutput) {
  const std::string file = Path("house.SCF");
  const TRun saved = RunKelcfg({"--sim", "--time-scale", "0.01", "read", "-o", file});
  ASSERT_EQ(saved.Status, 0) << Describe(saved);

  // A program that took the dash for a plain file name would leave a file called "-" in the
  // working directory, so that path is checked before and after.
  const auto dash = std::filesystem::current_path() / "-";
  ASSERT_FALSE(std::filesystem::exists(dash)) << "left over from elsewhere";
  const TRun read = RunKelcfg({"--sim", "--time-scale", "0.01", "read", "-o", "-"});
  EXPECT_EQ(read.Status, 0) << Describe(read);
  EXPECT_EQ(read.Out, Slurp(file)) << "the file's bytes, and nothing else";
  // The status lines go to standard error; on standard output they would mix with the file's bytes
  // and break the comparison above.
  EXPECT_TRUE(Has(read.Err, "inputs: ")) << read.Err;
  EXPECT_FALSE(std::filesystem::exists(dash)) << "no file named \"-\"";

  const TRun summary = RunKelcfg({"--sim", "--time-scale", "0.01", "summary"});
  const TRun summaryDash = RunKelcfg({"--sim", "--time-scale", "0.01", "summary", "-o", "-"});
  EXPECT_EQ(summaryDash.Status, 0) << Describe(summaryDash);
  // Two empty reports would compare equal below, so the plain one must have content.
  EXPECT_FALSE(summary.Out.empty());
  // The same report, but for the second it was made in.
  const auto undated = [](std::string report) {
    // Cuts the date and time after the heading: "GENERATED ON 01/02/03 10:11:12" becomes
    // "GENERATED ON". Everything else in the two reports must match.
    return std::regex_replace(report, std::regex("GENERATED ON [0-9/]+ [0-9:]+"), "GENERATED ON");
  };
  EXPECT_EQ(undated(summaryDash.Out), undated(summary.Out));
  EXPECT_FALSE(std::filesystem::exists(dash));

  const TRun ir = RunKelcfg({"--sim", "--bay A=rax", "ir", "read", "A", "-o", "-"});
  EXPECT_EQ(ir.Status, 2) << Describe(ir);
  EXPECT_TRUE(Has(ir.Err, "-o - cannot hold them")) << ir.Err;
}

// For diff, status 1 means the files differ, so failures to read either side need 3, although an
// unreachable port gives info status 1.
TEST_F(KelcfgConventions, DiffTellsDifferentFromCouldNotCompare) {
  const std::string house = Path("house.SCF");
  ASSERT_EQ(RunKelcfg({"--sim", "--time-scale", "0.01", "read", "-o", house}).Status, 0);
  const std::string other = Path("other.SCF");
  {
    std::string text = Slurp(house);
    const auto at = text.find("NAME=");
    // Must stop the test here: npos + 5 wraps round to 4, and the X would land near the start of
    // the file.
    ASSERT_NE(at, std::string::npos);
    // "NAME=" has five characters, so at + 5 is the first place of the value: NAME=Den would
    // become NAME=XDen.
    text.insert(at + 5, "X");
    // The unnamed stream closes at the end of the statement, so the text is on disk before kelcfg
    // reads it. Binary mode keeps the line ends as they were.
    std::ofstream(other, std::ios::binary) << text;
  }
  const std::string notAFile = Path("folder.SCF");
  // A folder with a file's name exists but has no contents to read, a different failure from the
  // missing file.
  std::filesystem::create_directory(notAFile);
  struct TCase {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
  };
  // The last row finds no difference because house.SCF was itself read from a simulator started
  // with the same options.
  const TCase cases[] = {
      {"equal", {"diff", house, house}, 0},
      {"different", {"diff", house, other}, 1},
      {"bad arguments", {"diff", house}, 2},
      {"a file missing", {"diff", house, Path("missing.SCF")}, 3},
      {"not a file", {"diff", notAFile, house}, 3},
      {"the router unreachable", {"-p", Path("ttyGONE"), "diff", "router", house}, 3},
      {"the router read", {"--sim", "--time-scale", "0.01", "diff", "router", house}, 0},
  };
  for (const auto& c : cases) {
    const TRun run = RunKelcfg(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << Describe(run);
  }
  // check keeps its own statuses: a file it cannot read is a failure, 1.
  EXPECT_EQ(RunKelcfg({"check", Path("missing.SCF")}).Status, 1);
}

}  // namespace
}  // namespace kel
