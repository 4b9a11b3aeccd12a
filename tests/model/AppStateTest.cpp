// The application state's folders: data files come from the program's data folder unless the
// user put their own into the user's data folder; what the program writes goes to the user's
// folders, made when missing.
#include "model/AppState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

TEST(AppStateFolders, TheUsersOwnDataFileComesFirstAndTheUsersFoldersAreMade) {
  TScratchDir dir;
  TAppState state;
  state.ProgramFolder = dir.Path() + "/share/kelconfig";
  state.Folders.DataHome = dir.Path() + "/data";
  state.Folders.CacheHome = dir.Path() + "/cache";
  fs::create_directories(state.ProgramFolder);
  std::ofstream(state.ProgramFolder + "/devicecodes.csv") << "shipped\n";

  EXPECT_EQ(state.FolderHolding("devicecodes.csv"), state.ProgramFolder);
  EXPECT_EQ(state.UserDataFolder(), dir.Path() + "/data/kelconfig");
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/data/kelconfig"));
  std::ofstream(state.UserDataFolder() + "/devicecodes.csv") << "the user's own\n";
  EXPECT_EQ(state.FolderHolding("devicecodes.csv"), dir.Path() + "/data/kelconfig");
  EXPECT_EQ(state.FolderHolding("keycodes.csv"), state.ProgramFolder) << "only what is there";

  EXPECT_EQ(state.UserDataFolder("copies"), dir.Path() + "/data/kelconfig/copies");
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/data/kelconfig/copies"));
  EXPECT_EQ(state.UserCacheFolder(), dir.Path() + "/cache/kelconfig");
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/cache/kelconfig"));
}

}  // namespace
}  // namespace kel
