// The user's settings and backups under the names earlier versions used are moved into the
// kelconfig folders once, and every move is told; what already stands in a new place is never
// overwritten.
#include "flows/UserFolderMigration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/InputFile.h"
#include "base/UserFolders.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so every case starts with its own FDir and with
// bases that lie inside it, away from the real user's folders.
class UserFolderMigrationTest : public ::testing::Test {
 protected:
  // The bases are only path strings here. No folder under them exists until Put or the move itself
  // creates it, so a test's Put calls fully describe the starting state.
  UserFolderMigrationTest() {
    FFolders.ConfigHome = FDir.Path() + "/config";
    FFolders.DataHome = FDir.Path() + "/data";
    FFolders.CacheHome = FDir.Path() + "/cache";
  }
  // An ofstream doesn't create folders, so the parents come first. Binary mode keeps "\r\n" as
  // written, and the temporary stream closes at the end of the statement, so the text is in the
  // file before the move runs.
  void Put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Text(const std::string& path) { return ReadInputText(path); }
  std::string OldBackups() const { return FFolders.DataHome + "/KEL AUDIO/KEL CONFIG/backups"; }
  std::string OldSettings() const { return FFolders.ConfigHome + "/KEL Audio/KEL Config.conf"; }
  std::string OldIcons() const {
    return FFolders.ConfigHome + "/TANVER CORPORATION/KEL AUDIO/KEL CONFIG.conf";
  }
  std::string NewBackups() const { return FFolders.DataHome + "/kelconfig/backups"; }
  // Settings and icons come from two different old folders but share this new one, so the second
  // of them to move finds the folder already there.
  std::string NewSettings() const { return FFolders.ConfigHome + "/kelconfig/kelconfig.conf"; }
  std::string NewIcons() const { return FFolders.ConfigHome + "/kelconfig/icons.conf"; }

  TScratchDir FDir;
  TUserFolders FFolders;
};

TEST_F(UserFolderMigrationTest, AllThreeOldPlacesMoveOnceAndEachMoveIsTold) {
  Put(OldBackups() + "/backups.idx", "# KEL Config backups, format 1\n");
  Put(OldBackups() + "/20261215-010000-HQ_2.0.3.SCF", "[SOURCE0]\r\n");
  Put(OldSettings(), "[Backups]\nEnabled=false\n");
  Put(OldIcons(), "[General]\nICONDIR=/home/u/Küche icons/\n");

  const std::vector<std::string> told = MoveOldUserFolders(FFolders);

  // Must stay an ASSERT: the loop below indexes told[0] to told[2], which would be out of range
  // with fewer lines.
  ASSERT_EQ(told.size(), 3u);
  // The order is checked too: backups first, then settings, then icons.
  for (const auto& [line, from, to] : {std::tuple{told[0], OldBackups(), NewBackups()},
                                       std::tuple{told[1], OldSettings(), NewSettings()},
                                       std::tuple{told[2], OldIcons(), NewIcons()}}) {
    EXPECT_EQ(line, "Moved \"" + from + "\" to \"" + to + "\" (the folder this version uses).");
    EXPECT_FALSE(fs::exists(from));
    EXPECT_TRUE(fs::exists(to));
  }
  EXPECT_EQ(Text(NewBackups() + "/20261215-010000-HQ_2.0.3.SCF"), "[SOURCE0]\r\n");
  EXPECT_EQ(Text(NewSettings()), "[Backups]\nEnabled=false\n");
  EXPECT_EQ(Text(NewIcons()), "[General]\nICONDIR=/home/u/Küche icons/\n");
  // The old names' folders were left empty, so they went; the bases stay.
  for (const std::string& gone :
       {FFolders.DataHome + "/KEL AUDIO", FFolders.ConfigHome + "/KEL Audio",
        FFolders.ConfigHome + "/TANVER CORPORATION"})
    EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_TRUE(fs::is_directory(FFolders.DataHome));

  // With the old places gone, a second run finds nothing to move and therefore tells nothing.
  EXPECT_TRUE(MoveOldUserFolders(FFolders).empty()) << "once";
}

TEST_F(UserFolderMigrationTest, ANewPlaceInUseIsNeverOverwrittenAndTheOldOneStays) {
  Put(OldSettings(), "old\n");
  Put(NewSettings(), "new\n");
  Put(OldBackups() + "/backups.idx", "old index\n");
  // Lies beside KEL CONFIG rather than in it, so KEL AUDIO isn't empty once the backups have left,
  // while KEL CONFIG is.
  Put(FFolders.DataHome + "/KEL AUDIO/other.txt", "the user's own\n");

  const std::vector<std::string> told = MoveOldUserFolders(FFolders);

  // Only the backups are told; the settings that stayed because their new place was taken add no
  // line.
  ASSERT_EQ(told.size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means the line begins with
  // this text.
  EXPECT_EQ(told[0].rfind("Moved \"" + OldBackups(), 0), 0u) << told[0];
  EXPECT_EQ(Text(NewSettings()), "new\n");
  EXPECT_EQ(Text(OldSettings()), "old\n");
  EXPECT_EQ(Text(NewBackups() + "/backups.idx"), "old index\n");
  // A folder that still holds something of the user's stays.
  EXPECT_EQ(Text(FFolders.DataHome + "/KEL AUDIO/other.txt"), "the user's own\n");
  EXPECT_FALSE(fs::exists(FFolders.DataHome + "/KEL AUDIO/KEL CONFIG"));
}

TEST_F(UserFolderMigrationTest, AMoveThatFailsIsToldAndLeavesTheOldPlace) {
  Put(OldSettings(), "old\n");
  // A plain file under the folder's name keeps the folder from being created. kelconfig.conf
  // itself doesn't exist, so the move is tried and fails instead of being skipped as already in
  // use.
  Put(FFolders.ConfigHome + "/kelconfig", "a file where the folder belongs\n");

  const std::vector<std::string> told = MoveOldUserFolders(FFolders);

  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].rfind("Could not move \"" + OldSettings() + "\"", 0), 0u) << told[0];
  // Only the start and this sentence are checked; the wording between them is left open.
  EXPECT_NE(told[0].find("It is left where it was."), std::string::npos);
  EXPECT_EQ(Text(OldSettings()), "old\n");
}

TEST(UserFolders, FollowTheXdgRules) {
  EXPECT_EQ(XdgBaseFolder("/x/config", "/home/u", ".config"), "/x/config");
  // A relative value counts as unset: "relative" is dropped and the result is the home folder plus
  // ".config".
  EXPECT_EQ(XdgBaseFolder("relative", "/home/u", ".config"), "/home/u/.config");
  EXPECT_EQ(XdgBaseFolder(nullptr, "/home/u", ".local/state"), "/home/u/.local/state");
  // With neither a value nor a home the result is empty, not "/.cache" at the root.
  EXPECT_EQ(XdgBaseFolder(nullptr, nullptr, ".cache"), "");
  // DataHome is left unset on purpose, for the last check: an empty base must give "", not
  // "/kelconfig".
  TUserFolders folders;
  folders.ConfigHome = "/home/u/.config";
  folders.CacheHome = "/c";
  EXPECT_EQ(folders.Config(), "/home/u/.config/kelconfig");
  EXPECT_EQ(folders.Cache(), "/c/kelconfig");
  EXPECT_EQ(folders.Data(), "") << "unknown base, no folder";
}

}  // namespace
}  // namespace kel
