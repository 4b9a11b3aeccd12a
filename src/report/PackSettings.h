// The hand-over pack's settings, kept in the user's settings file beside the window's other
// choices, so that kelcfg finds the installer's name the window was given.
#pragma once

#include <string>

namespace kel {

inline constexpr const char* kInstallerNameKey = "HandoverPack/Installer";
inline constexpr const char* kOpenPackWhenDoneKey = "HandoverPack/OpenWhenDone";

// <config>/kelconfig/kelconfig.conf ($XDG_CONFIG_HOME or ~/.config); empty when no config folder
// is known.
std::string UserSettingsFile();

// The installer's name (UTF-8) in `settingsFile` (the user's by default); empty when none is set
// or the file cannot be read.
std::string ReadInstallerName(const std::string& settingsFile = UserSettingsFile());

}  // namespace kel
