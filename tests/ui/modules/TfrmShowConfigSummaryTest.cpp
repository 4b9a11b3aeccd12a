// The configuration summary window: the report of a simulated system, written to the program's
// folder and shown from there; a report that cannot be written leaves the old one and shows no
// window.
#include "ui/modules/TfrmShowConfigSummary.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "flows/SystemConnect.h"
#include "shell/ShellDialogFixture.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/ReadOnlyData.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SummaryWindowTest : public ShellDialogTest {
 protected:
  SummaryWindowTest() {
    FFolder = fs::path(::testing::TempDir()) / ("summary_" + std::to_string(::getpid()));
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    FState.ProgramFolder = FFolder.string();
    FState.Folders.CacheHome = (FFolder / "cache").string();
  }
  ~SummaryWindowTest() override {
    ::chmod(FFolder.c_str(), 0755);
    fs::remove_all(FFolder);
  }

  TfrmShowConfigSummary& Window() { return *FDialogs.frmShowConfigSummary; }
  // The report goes to the user's cache folder, never to the program's data folder.
  fs::path File() const { return FFolder / "cache" / "kelconfig" / "descfile.txt"; }

  fs::path FFolder;
};

TEST_F(SummaryWindowTest, ShowsTheReportOfASimulatedSystemAsWritten) {
  // Installed: the data folder is read-only, and nothing under it changes.
  const TReadOnlyData data(std::string(KEL_SOURCE_DIR) + "/data", (FFolder / "share").string());
  FState.ProgramFolder = data.Path();
  // A system read from the simulator, with its second input renamed and the tables built from the
  // model.
  kelsim::TSimulator sim;
  test::LinkInProcess(FRouter, sim);
  const std::string version = FRouter.Status().ReadRouterVersion();
  FRouter.NewRouterExperience = IsVersion2Router(version);
  const TFlowResult read =
      ReadConnectedSystem(FRouter, FImage, FModel, version, false, FPrompts, {});
  sim.SetOutput(nullptr);
  ASSERT_TRUE(read.Ok) << read.Message;
  ASSERT_GE(FModel.FInputs.size(), 2u);
  FModel.FInputs[1]->Name = "CD PLAYER";
  FModel.FInputs[1]->Active = true;
  FModel.BuildRouterOptionsTable(FImage);
  FModel.BuildControllerTables(FImage);

  Act("frmShowConfigSummary", [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Configuration Summary");
    const std::string written = Slurp(File());
    ASSERT_TRUE(written.starts_with("KEL SYSTEM CONFIGURATION SUMMARY\r\n")) << written;
    // The file's lines, CR LF as one line end.
    QString expected = QString::fromLatin1(written);
    expected.replace("\r\n", "\n");
    EXPECT_EQ(Window().Memo1->toPlainText(), expected);
    EXPECT_TRUE(
        Window().Memo1->toPlainText().contains("     CD PLAYER            ACTIVE: YES   TRIM: 0"));
    // The platform's fixed font, whatever the machine's fonts say of their pitch.
    EXPECT_EQ(Window().Memo1->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
    EXPECT_EQ(Window().Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(Window().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(Window().Button2->isVisible());  // "Save As..." is not offered
    EXPECT_EQ(Window().Button2->text(), "Save As...");
    SaveScreenshot(&dialog, "TfrmShowConfigSummary.png");
    Window().Button1->click();
  });
  EXPECT_EQ(Window().Execute(FImage), QDialog::Accepted);
  EXPECT_EQ(FDriver.Seen(), std::vector<std::string>{"frmShowConfigSummary"});
  EXPECT_TRUE(FPrompts.Shown().empty());
  // The report stands alone in the user's cache folder; the data folder is as it was.
  EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()),
            1);
  EXPECT_EQ(data.Changes(), std::vector<std::string>{});
}

TEST_F(SummaryWindowTest, AReportThatCannotBeWrittenLeavesTheOldOneAndShowsNoWindow) {
  const std::string old = "the old report\r\n";
  struct TCase {
    const char* name;
    std::function<void()> before, after;
  };
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const TCase cases[] = {
      // The disk fills up part-way through the new report.
      {"a short write",
       [&] {
         ::signal(SIGXFSZ, SIG_IGN);
         rlimit small = saved;
         small.rlim_cur = 64;
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &saved);
         ::signal(SIGXFSZ, SIG_DFL);
       }},
      // A folder the user may not write in (root may write anywhere).
      {"a read-only folder", [&] { ::chmod(File().parent_path().c_str(), 0555); },
       [&] { ::chmod(File().parent_path().c_str(), 0755); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "a read-only folder" && ::geteuid() == 0) continue;
    fs::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << old;
    const size_t shownBefore = FPrompts.Shown().size();
    c.before();
    const int result = Window().Execute(FImage);
    c.after();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(Slurp(File()), old);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()),
              1);
    ASSERT_EQ(FPrompts.Shown().size(), shownBefore + 1);
    const auto& error = FPrompts.Shown().back();
    EXPECT_EQ(error.type, TMsgType::Error);
    EXPECT_EQ(error.caption, "KEL Config");
    EXPECT_TRUE(error.text.starts_with("Cannot write \"" + File().string() + "\": ")) << error.text;
  }
  EXPECT_TRUE(FDriver.Seen().empty());  // the window never opened
}

// The cache folder is made when missing; one that cannot be made (a file stands in the way) is
// told with the report's name.
TEST_F(SummaryWindowTest, ACacheFolderThatCannotBeMadeIsReportedWithTheFileName) {
  std::ofstream(FFolder / "blocked") << "a file\n";
  FState.Folders.CacheHome = (FFolder / "blocked").string();
  EXPECT_EQ(Window().Execute(FImage), QDialog::Rejected);
  ASSERT_EQ(FPrompts.Shown().size(), 1u);
  EXPECT_EQ(FPrompts.Shown()[0].text,
            "Cannot write \"" + (FFolder / "blocked" / "kelconfig" / "descfile.txt").string() +
                "\": Not a directory");
  EXPECT_TRUE(FDriver.Seen().empty());
}

}  // namespace
}  // namespace kel
