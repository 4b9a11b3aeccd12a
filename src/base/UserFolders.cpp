/*
 * Takes the three XDG base folders from the environment, joins the program's own folder name to
 * each when asked, and creates folders on demand. An unknown base stays an empty string
 * throughout, and MakeFolders answers an empty name with ENOENT.
 */
#include "base/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/Paths.h"

namespace kel {

namespace {

std::string Below(const std::string& base) {
  return base.empty() ? std::string() : JoinPath(base, kUserFolderName);
}

}  // namespace

std::string XdgBaseFolder(const char* value, const char* home, const char* belowHome) {
  // A relative value counts as unset: "conf" in XDG_CONFIG_HOME falls through to HOME and
  // ".config".
  if (value && value[0] == '/') return value;
  if (home && home[0] != '\0') return JoinPath(home, belowHome);
  return "";
}

std::string TUserFolders::Config() const {
  return Below(ConfigHome);
}
std::string TUserFolders::Data() const {
  return Below(DataHome);
}
std::string TUserFolders::Cache() const {
  return Below(CacheHome);
}

TUserFolders UserFoldersFromEnvironment() {
  const char* home = std::getenv("HOME");
  TUserFolders folders;
  folders.ConfigHome = XdgBaseFolder(std::getenv("XDG_CONFIG_HOME"), home, ".config");
  folders.DataHome = XdgBaseFolder(std::getenv("XDG_DATA_HOME"), home, ".local/share");
  folders.CacheHome = XdgBaseFolder(std::getenv("XDG_CACHE_HOME"), home, ".cache");
  return folders;
}

int MakeFolders(const std::string& folder) {
  namespace fs = std::filesystem;
  if (folder.empty()) return ENOENT;
  std::error_code error;
  // An existing folder keeps its permissions; the owner-only mode below is set after creating one.
  if (fs::is_directory(folder, error)) return 0;
  fs::create_directories(folder, error);
  if (error) return error.value();
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  return 0;
}

}  // namespace kel
