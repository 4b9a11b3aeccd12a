// The configuration summary report: its exact bytes, and what a write leaves and raises.
#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/Bytes.h"
#include "router/ConfigurationSummary.h"
#include "router/RouterInterface.h"

namespace kel {
namespace {

// Shared by Write() and FreshReport(), so a report can be compared byte for byte whatever the
// clock says.
constexpr const char* kStamp = "6/11/2024 10:42:07 AM";

// Each test gets a fresh directory of its own, so Entries() shows exactly what a write left there,
// stray temporary files included.
class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string, and afterwards it holds the real directory name.
    std::string pattern = ::testing::TempDir() + "kelsummaryXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FDir = pattern;
    FFile = FDir + "/descfile.txt";
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the files have to go first.
    for (const auto& name : Entries()) ::unlink((FDir + "/" + name).c_str());
    ::rmdir(FDir.c_str());
  }

  // Names come in the order readdir gives them, unsorted. A directory that cannot be opened yields
  // an empty list, the same as an empty one.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(FDir.c_str())) {
      while (dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          names.push_back(e->d_name);
      ::closedir(d);
    }
    return names;
  }
  // Binary mode keeps the CR LF pairs as written. A file that cannot be opened reads as an empty
  // string.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Write() {
    WriteConfigurationSummary(FImage, FFile, kStamp);
    return Slurp(FFile);
  }

  TRouterInterface FRouter;
  TRouterImage FImage;
  std::string FDir;
  std::string FFile;
};

// The report of a freshly constructed image, written out line by line.
std::string FreshReport() {
  std::string r;
  auto line = [&](const std::string& text) { r += text + "\r\n"; };
  line("KEL SYSTEM CONFIGURATION SUMMARY");
  line(std::string("GENERATED ON ") + kStamp);
  line("");
  line("ROUTER PAGE SETTINGS:");
  line("     ROUTE PAGES: NO");
  line("     RECEIVE PAGES: NO");
  line("");
  line("MASTER SOURCE TABLE:");
  // NO is followed by four spaces where YES has three, so the TRIM column stays aligned.
  for (int k = 0; k < 9; ++k) line("     " + std::string(18, ' ') + "   ACTIVE: NO    TRIM: 0");
  line("");
  for (char z : {'A', 'B', 'C', 'D'}) {
    line(std::string("VOK ") + z + " CONFIGURATION");
    line("     DEFAULT BASS POSITION (0-48): 0");
    line("     DEFAULT TREBLE POSITION (0-48): 0");
    line("     DEFAULT BALANCE POSITION (0-48): 0");
    line("     DEFAULT EQ POSITION (0-3): 0");
    // The semicolon belongs to the expected bytes of the NO form; the YES form in FilledImage has
    // a colon.
    line("     ALLOW MONITORING; NO");
    line("     DENY PAGES: NO");
    line("     DENY MENU ACCESS: NO");
    line("");
    line("     AVAILABLE SOURCES: 0");
    line("");
  }
  return r;
}

// A final CR LF adds no extra empty entry: "A\r\n\r\n" gives "A" and "". Text after the last CR LF
// is marked, so a missing line end fails the comparison.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST_F(SummaryTest, FreshImage) {
  EXPECT_EQ(Write(), FreshReport());
}

TEST_F(SummaryTest, FilledImage) {
  FImage.SetRouterPageOptions(kPageOptionRouteOut | kPageOptionReceive);
  FImage.SetMasterSourceName(0, "CD PLAYER");
  FImage.SetMasterSourceActive(0, true);
  FImage.SetMasterSourceTrim(0, -3);
  FImage.SetMasterSourceName(1, "A NAME OF 17 CHRS");
  FImage.SetMasterSourceTrim(1, 12);
  FImage.SetMasterSourceName(9, "NOT LISTED");  // entries after the ninth are not reported
  FImage.SetControllerWord(0, kOffsetBass, 24);
  FImage.SetControllerWord(0, kOffsetTreble, 30);
  FImage.SetControllerWord(0, kOffsetBalance, 48);
  FImage.SetControllerWord(0, kOffsetEQPosition, 3);
  FImage.SetControllerWord(0, kOffsetAllowMonitor, 3);
  FImage.SetControllerWord(0, kOffsetDenyPages, 1);
  FImage.SetControllerWord(0, kOffsetDenyMenu, 1);
  FImage.SetControllerSource(0, 1, "CD PLAYER", TSourceCode::Input1B);
  // Mixed case on purpose: the report is expected to show this name in capitals.
  FImage.SetControllerSource(0, 2, "Monitor all", TSourceCode::MonitorMode);
  FImage.SetControllerWord(0, kOffsetSourceCount, 2);
  FImage.SetControllerWord(1, kOffsetAllowMonitor, 1);
  // An erased table lists the 21 entries it holds, whatever its count word says.
  FImage.VOKTable[3].fill(0);
  // Has to follow the fill, which would clear the count again.
  PutU16(FImage.VOKTable[3].data() + kOffsetSourceCount, 0xFFFF);

  const auto lines = Lines(Write());
  // Eight heading lines, nine sources and a blank, then four zones of 11 lines, plus two sources
  // for VOK A and 21 for VOK D: 85 in all.
  ASSERT_EQ(lines.size(), 8u + 9u + 1u + 11u * 4 + 2 + 21);
  EXPECT_EQ(lines[4], "     ROUTE PAGES: YES");
  EXPECT_EQ(lines[5], "     RECEIVE PAGES: YES");
  EXPECT_EQ(lines[8], "     CD PLAYER            ACTIVE: YES   TRIM: -3");
  // The name is padded to 18 characters and three spaces follow, so 17 characters leave four
  // spaces before ACTIVE.
  EXPECT_EQ(lines[9], "     A NAME OF 17 CHRS    ACTIVE: NO    TRIM: 12");
  EXPECT_EQ(lines[16], "     " + std::string(18, ' ') + "   ACTIVE: NO    TRIM: 0");
  // Zone A starts after the 8 + 9 + 1 lines above it and takes 13: the usual 11 plus its two
  // sources.
  const std::vector<std::string> zoneA(lines.begin() + 18, lines.begin() + 18 + 13);
  EXPECT_EQ(zoneA, (std::vector<std::string>{
                       "VOK A CONFIGURATION",
                       "     DEFAULT BASS POSITION (0-48): 24",
                       "     DEFAULT TREBLE POSITION (0-48): 30",
                       "     DEFAULT BALANCE POSITION (0-48): 48",
                       "     DEFAULT EQ POSITION (0-3): 3",
                       "     ALLOW MONITORING: YES",
                       "     DENY PAGES: YES",
                       "     DENY MENU ACCESS: YES",
                       "",
                       "     AVAILABLE SOURCES: 2",
                       "          CD PLAYER          (4002)",
                       "          MONITOR ALL        (40FF)",
                       "",
                   }));
  EXPECT_EQ(lines[18 + 13 + 5], "     ALLOW MONITORING: YES");  // VOK B, the older firmware's 1
  // Skips zone A's 13 lines and the 11 each of B and C, which list no sources: index 53.
  const size_t zoneD = 18 + 13 + 11 * 2;
  EXPECT_EQ(lines[zoneD], "VOK D CONFIGURATION");
  // The count word is printed as it stands, unsigned, although only 21 entries follow.
  EXPECT_EQ(lines[zoneD + 9], "     AVAILABLE SOURCES: 65535");
  for (size_t k = 0; k < 21; ++k)
    EXPECT_EQ(lines[zoneD + 10 + k], "          " + std::string(18, ' ') + " (0000)") << k;
  EXPECT_EQ(lines.back(), "");
}

TEST_F(SummaryTest, StampsTheCurrentTime) {
  WriteConfigurationSummary(FImage, FFile);
  const std::string written = Slurp(FFile);
  const auto lines = Lines(written);
  ASSERT_GE(lines.size(), 3u);
  ASSERT_TRUE(lines[1].starts_with("GENERATED ON ")) << lines[1];
  // The clock's text cannot be predicted, so it only has to be there.
  EXPECT_GT(lines[1].size(), std::string("GENERATED ON ").size());
  // Apart from the stamp the report is the same.
  std::string expected = FreshReport();
  const std::string stampLine = std::string("GENERATED ON ") + kStamp;
  // The real stamp may differ in length from kStamp, so the whole line is swapped.
  expected.replace(expected.find(stampLine), stampLine.size(), lines[1]);
  EXPECT_EQ(written, expected);
}

TEST_F(SummaryTest, ReplacesAnOldReport) {
  {
    // The inner scope closes the stream, so the old content is on disk before the new report is
    // written.
    std::ofstream old(FFile, std::ios::binary);
    old << std::string(10000, 'x');  // longer than the new report
  }
  EXPECT_EQ(Write(), FreshReport());
  EXPECT_EQ(Entries(), std::vector<std::string>{"descfile.txt"});  // no temporary file left
}

// A file that cannot be written raises with the system's error and the file's name, and leaves
// nothing behind.
TEST_F(SummaryTest, UnwritablePlaceRaises) {
  const struct {
    std::string path;
    std::errc error;
  } cases[] = {
      {FDir + "/missing/descfile.txt", std::errc::no_such_file_or_directory},
      {FDir + "/", std::errc::is_a_directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      WriteConfigurationSummary(FImage, c.path, kStamp);
      ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
      // Comparing with std::errc goes through the portable error condition, so the code's own
      // category need not be the generic one.
      EXPECT_EQ(e.code(), c.error);
      // Only the start is compared, because system_error appends the system's error text to the
      // message.
      EXPECT_TRUE(std::string(e.what()).starts_with("Cannot write \"" + c.path + "\"")) << e.what();
    }
  }
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace kel
