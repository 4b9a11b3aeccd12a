/*
 * Locates the user's settings file and reads the installer's name from it; an empty path, meaning
 * no config folder, passes through as an empty name.
 */
#include "report/PackSettings.h"

#include <QSettings>

#include "base/Paths.h"
#include "base/UserFolders.h"

namespace kel {

std::string UserSettingsFile() {
  const std::string config = UserFoldersFromEnvironment().Config();
  return config.empty() ? std::string() : JoinPath(config, kSettingsFileName);
}

std::string ReadInstallerName(const std::string& settingsFile) {
  if (settingsFile.empty()) return {};
  const QSettings settings(QString::fromStdString(settingsFile), QSettings::IniFormat);
  return settings.value(kInstallerNameKey).toString().trimmed().toStdString();
}

}  // namespace kel
