// The window program's command line where there is no display (over SSH, on a server, in a
// script): --help and --version answer, a wrong option is told, and none of them needs a
// platform plugin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace kel {
namespace {

#ifdef KELCONFIG_PATH

// kelconfig with no display at all: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset.
clitest::TRun RunWithoutDisplay(std::vector<std::string> args) {
  std::vector<std::string> envArgs = {"-u", "DISPLAY",         "-u",          "WAYLAND_DISPLAY",
                                      "-u", "QT_QPA_PLATFORM", KELCONFIG_PATH};
  envArgs.insert(envArgs.end(), args.begin(), args.end());
  clitest::TChild child("/usr/bin/env", std::move(envArgs));
  clitest::TRun run;
  EXPECT_TRUE(child.Started());
  run.Status = child.Wait(std::chrono::seconds(60));
  run.Out = child.Out;
  run.Err = child.Err;
  return run;
}

TEST(KelconfigCommandLine, HelpAndVersionAnswerWithoutADisplay) {
  const std::string version = std::string("kelconfig ") + KEL_PROJECT_VERSION + "\n";
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::vector<std::string> Says;  // in the standard output, or for a failure the error
  } cases[] = {
      {{"--help"}, 0, {"--data-dir", "--version", "[FILE.SCF]", "NOUPGRADE"}},
      {{"-h"}, 0, {"--quit-after-connect"}},
      {{"--version"}, 0, {version, "data-folder: "}},
      {{"--data-dir", "/nowhere", "--version"}, 0, {version, "data-folder: /nowhere (given"}},
      {{"--version", "--no-such-option"}, 1, {"no-such-option"}},
  };
  for (const auto& c : cases) {
    const clitest::TRun run = RunWithoutDisplay(c.Args);
    SCOPED_TRACE(c.Args.front() + "\n" + run.Out + run.Err);
    EXPECT_EQ(run.Status, c.Status);
    const std::string& text = c.Status == 0 ? run.Out : run.Err;
    for (const auto& part : c.Says) EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

// kelconfig and kelcfg carry the one version the build was configured with.
TEST(KelconfigCommandLine, BothProgramsGiveTheProjectVersion) {
  clitest::TChild kelcfg(KELCFG_PATH, {"--version"});
  ASSERT_EQ(kelcfg.Wait(std::chrono::seconds(60)), 0);
  const clitest::TRun kelconfig = RunWithoutDisplay({"--version"});
  ASSERT_EQ(kelconfig.Status, 0);
  const auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
  EXPECT_EQ(firstLine(kelcfg.Out), std::string("kelcfg ") + KEL_PROJECT_VERSION);
  EXPECT_EQ(firstLine(kelconfig.Out), std::string("kelconfig ") + KEL_PROJECT_VERSION);
}

#endif

}  // namespace
}  // namespace kel
