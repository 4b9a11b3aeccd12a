/*
 * Checks how the program's data folder and manual are found from the folder of the executable.
 * Each case builds a temporary prefix with a bin folder, adds the folders it needs and compares
 * the path and kind that come back. A folder given by the user wins, then an installed one, then
 * one beside the program, and last the source tree, whose path depends on the machine and is
 * therefore recognised by a file inside it.
 */
#include "flows/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// Which folders stand around the executable PREFIX/bin, and what is found.
TEST(ProgramFolder, ChosenThenInstalledThenBesideTheProgramThenTheSourceTree) {
  const struct {
    std::vector<const char*> Folders;  // under PREFIX
    // An empty string means that no folder was given. The folder in the first case is not created
    // by the test, yet it is expected back unchanged.
    const char* Chosen;
    const char* Want;  // under PREFIX; nullptr: the source tree's
    TProgramFolderKind Kind;
  } cases[] = {
      {{"share/kelconfig", "bin/data"},
       "/opt/kel/data",
       "/opt/kel/data",
       TProgramFolderKind::Chosen},
      {{"share/kelconfig", "bin/data"}, "", "share/kelconfig", TProgramFolderKind::Installed},
      {{"share/kelconfig"}, "", "share/kelconfig", TProgramFolderKind::Installed},
      {{"bin/data"}, "", "bin/data", TProgramFolderKind::BesideProgram},
      {{"share/other"}, "", nullptr, TProgramFolderKind::SourceTree},
      {{}, "", nullptr, TProgramFolderKind::SourceTree},
  };
  for (const auto& c : cases) {
    // A new prefix for each case, so folders made for one case cannot be found by the next.
    test::TTempFolder prefix("kel-prefix");
    fs::create_directories(prefix.Root() / "bin");
    for (const char* folder : c.Folders) fs::create_directories(prefix.Root() / folder);
    const TProgramFolder found = LocateProgramFolder(prefix.Path("bin"), c.Chosen);
    SCOPED_TRACE(DescribeProgramFolder(found));
    EXPECT_EQ(found.Kind, c.Kind);
    if (c.Want == nullptr) {
      EXPECT_TRUE(fs::exists(fs::path(found.Path) / "CUSTOMEQ.TXT"));
    } else {
      // A wanted path starting with a slash is compared as it stands; others are taken relative to
      // the temporary prefix, whose name is known only at run time.
      EXPECT_EQ(found.Path, c.Want[0] == '/' ? c.Want : prefix.Path(c.Want));
    }
    // The short form must give the same path as the full search.
    EXPECT_EQ(FindProgramFolder(prefix.Path("bin"), c.Chosen), found.Path);
  }
}

// The manual installed with the program comes before the source tree's.
TEST(ProgramFolder, TheManualIsFoundInstalledElseInTheSourceTree) {
  for (const bool installed : {true, false}) {
    test::TTempFolder prefix("kel-prefix");
    fs::create_directories(prefix.Root() / "bin");
    if (installed) fs::create_directories(prefix.Root() / "share/doc/kelconfig/manual");
    const std::string found = LocateManualFolder(prefix.Path("bin"));
    if (installed) {
      EXPECT_EQ(found, prefix.Path("share/doc/kelconfig/manual"));
    } else {
      EXPECT_TRUE(fs::exists(fs::path(found) / "index.html")) << found;
    }
  }
}

// The text is the path with the reason in brackets. It is built from the given values alone, so
// "/d" need not exist, and the ProgramOnly kind can be checked without a search that finds
// nothing.
TEST(ProgramFolder, DescriptionSaysHowTheFolderWasFound) {
  const struct {
    TProgramFolderKind Kind;
    const char* Want;
  } cases[] = {
      {TProgramFolderKind::Chosen, "/d (given with --data-dir)"},
      {TProgramFolderKind::Installed, "/d (installed with the program)"},
      {TProgramFolderKind::BesideProgram, "/d (beside the program)"},
      {TProgramFolderKind::SourceTree, "/d (the source tree's)"},
      {TProgramFolderKind::ProgramOnly, "/d (the program's own folder: no data folder found)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeProgramFolder({"/d", c.Kind}), c.Want);
}

}  // namespace
}  // namespace kel
