// The icon layer's links to Qt: the pictures (report/IconImages.h, widget-free) and remembering
// the icon folder between runs.
#pragma once

#include <QSettings>
#include <QString>
#include <string>

#include "ir/IRIcons.h"
#include "report/IconImages.h"

namespace kel {

// <config>/kelconfig/icons.conf for the user, <system config>/kelconfig/icons.conf (/etc/xdg)
// for the machine.
inline constexpr const char* kIconSettingsOrganization = "kelconfig";
inline constexpr const char* kIconSettingsApplication = "icons";
inline constexpr const char* kIconDirValue = "ICONDIR";

// The icon folder kept in the settings file "kelconfig/icons.conf", value "ICONDIR".
class TQtIconFolderStore : public TIconFolderStore {
 public:
  // User scope: written per user; read from the user's settings, else the machine-wide ones.
  explicit TQtIconFolderStore(QSettings::Scope scope = QSettings::UserScope);
  // A settings file of its own (INI format), e.g. for tests.
  explicit TQtIconFolderStore(const QString& fileName);

  std::string ReadIconDir() override;
  void WriteIconDir(const std::string& folder) override;

 private:
  QSettings FSettings;
};

}  // namespace kel
