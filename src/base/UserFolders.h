// The user's folders, as the XDG base directory rules give them, each with the program's own
// folder "kelconfig" below it: settings in the config folder, what the user may want back (backups,
// the last IR save, dated copies) in the data folder, what can be made again (the summary text)
// in the cache folder. The program's installed data folder is only ever read.
#pragma once

#include <string>

namespace kel {

inline constexpr const char* kUserFolderName = "kelconfig";
inline constexpr const char* kSettingsFileName = "kelconfig.conf";  // in the config folder
inline constexpr const char* kIconSettingsFileName = "icons.conf";  // in the config folder

// The XDG rule for one base folder: the variable's value when it is an absolute path, else HOME
// joined with `belowHome` (".config", ".local/share" ...); empty when neither is known.
std::string XdgBaseFolder(const char* value, const char* home, const char* belowHome);

struct TUserFolders {
  // The base folders ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME or their defaults);
  // empty when unknown.
  std::string ConfigHome, DataHome, CacheHome;

  // <base>/kelconfig; empty when the base is unknown.
  std::string Config() const;
  std::string Data() const;
  std::string Cache() const;
};

// The folders of the environment this process runs in.
TUserFolders UserFoldersFromEnvironment();

// Makes `folder` and its parents (private to the user when new); 0, or the errno of the failure.
int MakeFolders(const std::string& folder);

}  // namespace kel
