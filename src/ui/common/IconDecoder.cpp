/*
 * Keeps one folder path in a QSettings file, syncing before a read and after a write so that
 * separate runs see each other's value.
 */
#include "ui/common/IconDecoder.h"

namespace kel {

TQtIconFolderStore::TQtIconFolderStore(QSettings::Scope scope)
    : FSettings(QSettings::NativeFormat, scope, kIconSettingsOrganization,
                kIconSettingsApplication) {}

TQtIconFolderStore::TQtIconFolderStore(const QString& fileName)
    : FSettings(fileName, QSettings::IniFormat) {}

std::string TQtIconFolderStore::ReadIconDir() {
  FSettings.sync();  // pick up what another run may have written since
  // A file that cannot be read or parsed gives the same empty string as a value never set.
  if (FSettings.status() != QSettings::NoError) return {};
  return FSettings.value(kIconDirValue).toString().toStdString();
}

void TQtIconFolderStore::WriteIconDir(const std::string& folder) {
  FSettings.setValue(kIconDirValue, QString::fromStdString(folder));
  FSettings.sync();
}

}  // namespace kel
