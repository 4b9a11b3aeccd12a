// The window program's command line where there is no display (over SSH, on a server, in a
// script): --help and --version answer, a wrong option is told, and none of them needs a
// platform plugin.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "support/SyntheticFirmware.h"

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

// Settings and backups under the names of earlier versions are moved into the kelconfig folders
// before the window reads a setting: the run says so, and the moved settings are the ones used
// (the port that last connected is tried).
TEST(KelconfigCommandLine, OldSettingsAndBackupsAreMovedOverAndUsed) {
  TScratchDir home;
  const std::string config = home.Path() + "/config", data = home.Path() + "/data";
  std::filesystem::create_directories(config + "/KEL Audio");
  std::ofstream(config + "/KEL Audio/KEL Config.conf")
      << "[General]\nLastPort=/nonexistent/ttyOLD\n";
  std::filesystem::create_directories(data + "/KEL AUDIO/KEL CONFIG/backups");
  std::ofstream(data + "/KEL AUDIO/KEL CONFIG/backups/backups.idx")
      << "# KEL Config backups, format 1\n";
  const auto run = [&] {
    clitest::TChild child(
        "/usr/bin/env",
        {"XDG_CONFIG_HOME=" + config, "XDG_DATA_HOME=" + data,
         "XDG_CACHE_HOME=" + home.Path() + "/cache", "XDG_STATE_HOME=" + home.Path() + "/state",
         "QT_QPA_PLATFORM=offscreen", KELCONFIG_PATH, "--connect", "--quit-after-connect"});
    clitest::TRun r;
    r.Status = child.Wait(std::chrono::seconds(120));
    r.Out = child.Out;
    r.Err = child.Err;
    return r;
  };

  const clitest::TRun first = run();
  SCOPED_TRACE(first.Err);
  EXPECT_EQ(first.Status, 1) << "no router on that port";
  EXPECT_NE(first.Err.find("kelconfig: Moved \"" + config + "/KEL Audio/KEL Config.conf\" to \"" +
                           config + "/kelconfig/kelconfig.conf\""),
            std::string::npos);
  EXPECT_NE(first.Err.find("kelconfig: Moved \"" + data + "/KEL AUDIO/KEL CONFIG/backups\" to \"" +
                           data + "/kelconfig/backups\""),
            std::string::npos);
  EXPECT_NE(first.Err.find("/nonexistent/ttyOLD"), std::string::npos)
      << "the moved setting is used";
  EXPECT_TRUE(std::filesystem::exists(data + "/kelconfig/backups/backups.idx"));
  EXPECT_FALSE(std::filesystem::exists(config + "/KEL Audio"));

  const clitest::TRun second = run();
  EXPECT_EQ(second.Err.find("Moved"), std::string::npos) << second.Err;
}

#endif

}  // namespace
}  // namespace kel
