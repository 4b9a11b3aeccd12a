/*
 * Moves files and folders from old places to new ones and returns a line of text for each attempt.
 * The list of old and new pairs is built from whichever base folders are set, then each pair is
 * checked, moved and cleaned up after on its own, so one failure does not hold up the rest.
 * Failures come back as text rather than exceptions from the file system calls.
 */
#include "flows/UserFolderMigration.h"

#include <filesystem>
#include <system_error>

#include "base/Paths.h"
#include "base/Quoted.h"
#include "flows/Backups.h"

namespace kel {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOldBackups = "KEL AUDIO/KEL CONFIG/backups";
constexpr const char* kOldSettings = "KEL Audio/KEL Config.conf";
constexpr const char* kOldIconSettings = "TANVER CORPORATION/KEL AUDIO/KEL CONFIG.conf";

// Moves by renaming; across file systems by copying and then removing the old place.
std::error_code Move(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (error) return error;
  fs::rename(from, to, error);
  // A successful rename leaves the error clear and returns here too; only a cross-device failure
  // goes on to the copy.
  if (error != std::errc::cross_device_link) return error;
  error.clear();
  fs::copy(from, to, fs::copy_options::recursive, error);
  if (error) {
    std::error_code ignored;
    fs::remove_all(to, ignored);  // half a copy would pass for a move done
    return error;
  }
  // A failed removal still counts as moved, since the copy is complete by now.
  fs::remove_all(from, error);
  return {};
}

// The old parents, up to (not including) the base folder, while they are empty.
void RemoveEmptyParents(fs::path folder, const fs::path& base) {
  std::error_code error;
  // For the backups this removes KEL CONFIG, then KEL AUDIO, and stops at the data folder even if
  // that is empty.
  while (!folder.empty() && folder != base && fs::is_empty(folder, error) && !error) {
    if (!fs::remove(folder, error) || error) return;
    folder = folder.parent_path();
  }
}

}  // namespace

std::vector<TOldUserFolder> OldUserFolders(const TUserFolders& folders) {
  std::vector<TOldUserFolder> old;
  if (!folders.DataHome.empty())
    old.push_back({JoinPath(folders.DataHome, kOldBackups), BackupFolderIn(folders.DataHome)});
  if (!folders.ConfigHome.empty()) {
    old.push_back({JoinPath(folders.ConfigHome, kOldSettings),
                   JoinPath(folders.Config(), kSettingsFileName)});
    old.push_back({JoinPath(folders.ConfigHome, kOldIconSettings),
                   JoinPath(folders.Config(), kIconSettingsFileName)});
  }
  return old;
}

std::vector<std::string> MoveOldUserFolders(const TUserFolders& folders) {
  std::vector<std::string> told;
  for (const TOldUserFolder& place : OldUserFolders(folders)) {
    std::error_code error;
    // The link itself is looked at, not its target, so a dangling link counts as existing.
    if (!fs::exists(fs::symlink_status(place.From, error))) continue;
    if (fs::exists(fs::symlink_status(place.To, error))) continue;  // moved before, or in use
    if (const std::error_code moved = Move(place.From, place.To)) {
      told.push_back("Could not move " + Quoted(place.From) + " to " + Quoted(place.To) + ": " +
                     moved.message() + ". It is left where it was.");
      continue;
    }
    told.push_back("Moved " + Quoted(place.From) + " to " + Quoted(place.To) +
                   " (the folder this version uses).");
    const fs::path from(place.From);
    // The added slash keeps a sibling such as /u/data2 from matching /u/data.
    const bool underData = place.From.starts_with(folders.DataHome + "/");
    RemoveEmptyParents(from.parent_path(), underData ? folders.DataHome : folders.ConfigHome);
  }
  return told;
}

}  // namespace kel
