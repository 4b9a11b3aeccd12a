// kelcfg report as an installer runs it: on a machine without a display, from the simulated
// system (its RAX-232 holds three devices) or from a configuration file and a module file, the
// installer's name from the command line or from the window's setting. The PDF's text is what a
// reader extracts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CliTestUtil.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using clitest::Describe;
using clitest::Has;
using clitest::RunKelcfg;
using clitest::TRun;

std::vector<std::string> OnSim(std::vector<std::string> rest) {
  std::vector<std::string> args = {"--sim=--bay A=rax", "--time-scale", "0.01"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

class KelcfgReport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "pdftotext is missing: install poppler-utils";
    // No display of any kind, and the user's settings in a folder of the test's own.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
    ::setenv("XDG_CONFIG_HOME", FDir.Path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (FDir.Path() + "/data").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
  }
  std::string PdfText(const std::string& pdf) {
    const std::string text = FDir.Path() + "/pack.txt";
    EXPECT_EQ(std::system(("pdftotext '" + pdf + "' '" + text + "'").c_str()), 0) << pdf;
    return clitest::Slurp(text);
  }

  TScratchDir FDir;
};

TEST_F(KelcfgReport, FromTheRouterWithoutADisplayAndTheWindowsInstallerName) {
  std::filesystem::create_directories(FDir.Path() + "/kelconfig");
  std::ofstream(FDir.Path() + "/kelconfig/kelconfig.conf")
      << "[HandoverPack]\nInstaller=J\xC3\xBCrgen Ma\xC3\x9F\n";
  const std::string pdf = FDir.Path() +
                          "/K\xC3\xBC"
                          "che.pdf";
  const TRun run = RunKelcfg(OnSim({"report", "-o", pdf}));
  ASSERT_EQ(run.Status, 0) << Describe(run);
  EXPECT_TRUE(Has(run.Out, "saved: " + pdf)) << Describe(run);
  const std::string text = PdfText(pdf);
  for (const char* words :
       {"Hand-over Pack", "J\xC3\xBCrgen Ma\xC3\x9F", "Rooms", "Sources", "Remote control pages",
        "Living Room TV", "DVD Player", "Tuner", "POWER", "Key: Power", "Expansion modules", "RAX",
        "KEL SYSTEM CONFIGURATION SUMMARY"})
    EXPECT_TRUE(Has(text, words)) << words;
}

TEST_F(KelcfgReport, FromAConfigurationFileAndItsModuleFileWithoutALine) {
  const std::string scf = FDir.Path() + "/house.SCF";
  const std::string mcf = FDir.Path() + "/house.MCF";
  ASSERT_EQ(RunKelcfg(OnSim({"read", "-o", scf})).Status, 0);
  ASSERT_EQ(RunKelcfg(OnSim({"ir", "read", "A", "-o", mcf})).Status, 0);
  const std::string pdf = FDir.Path() + "/pack.pdf";
  const TRun run = RunKelcfg({"report", "-o", pdf, "--from", scf, "--ir", mcf, "--installer",
                              "K\xC3\xBC"
                              "che & Co"});
  ASSERT_EQ(run.Status, 0) << Describe(run);
  const std::string text = PdfText(pdf);
  for (const char* words : {"K\xC3\xBC"
                            "che & Co",
                            "Made from the file", "Not connected", "Living Room TV", "DVD Player",
                            "POWER", "does not say which modules are fitted"})
    EXPECT_TRUE(Has(text, words)) << words;

  // Without --ir the pack has no remote pages; a file that is no configuration is refused and
  // writes nothing.
  ASSERT_EQ(RunKelcfg({"report", "-o", pdf, "--from", scf}).Status, 0);
  EXPECT_FALSE(Has(PdfText(pdf), "Remote control pages"));
  // With -o - the PDF's bytes go to standard output, and nothing else does.
  const TRun piped = RunKelcfg({"report", "-o", "-", "--from", scf});
  ASSERT_EQ(piped.Status, 0) << Describe(piped);
  ASSERT_EQ(piped.Out.rfind("%PDF-", 0), 0u) << Describe(piped);
  const std::string fromPipe = FDir.Path() + "/piped.pdf";
  std::ofstream(fromPipe, std::ios::binary) << piped.Out;
  EXPECT_TRUE(Has(PdfText(fromPipe), "Made from the file"));
  EXPECT_FALSE(std::filesystem::exists("-"));

  const std::string other = FDir.Path() + "/other.pdf";
  const TRun refused = RunKelcfg({"report", "-o", other, "--from", mcf});
  EXPECT_EQ(refused.Status, 1) << Describe(refused);
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST(KelcfgReportArguments, UsageErrors) {
  struct Case {
    std::vector<std::string> Args;
    const char* Says;
  };
  const Case cases[] = {
      {{"report"}, "report needs -o FILE.pdf"},
      {{"--sim", "report", "-o", "x.pdf", "--ir", "x.MCF"}, "--ir belongs to a report made --from"},
      {{"--sim", "report", "-o", "x.pdf", "--from", "x.SCF"}, "needs no line"},
      {{"report", "-o", "x.pdf", "--installer"}, "--installer needs a name"},
  };
  for (const Case& c : cases) {
    const TRun run = RunKelcfg(c.Args);
    EXPECT_EQ(run.Status, 2) << Describe(run);
    EXPECT_TRUE(Has(run.Err, c.Says)) << Describe(run);
  }
}

}  // namespace
}  // namespace kel
