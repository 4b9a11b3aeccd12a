/*
 * Reads and writes the user's choices through whichever settings store the object was built on,
 * and fills in defaults for values that are missing or unusable.
 */
#include "ui/common/UserSettings.h"

#include <QStandardPaths>

namespace kel {

namespace {

constexpr const char* kReviewKey = "Review/BeforeWrite";
constexpr const char* kBackupsKey = "Backups/Enabled";
constexpr const char* kKeepKey = "Backups/Keep";

}  // namespace

TUserSettings::TUserSettings(const QString& fileName)
    : FFile(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

bool TUserSettings::ReviewBeforeWrite() const {
  return Store().value(kReviewKey, true).toBool();
}

void TUserSettings::SetReviewBeforeWrite(bool review) {
  Store().setValue(kReviewKey, review);
  // Writes the change out at once instead of leaving it to a later pass of the event loop.
  Store().sync();
}

TBackupSettings TUserSettings::Backups() const {
  TBackupSettings settings;
  settings.Enabled = Store().value(kBackupsKey, true).toBool();
  bool ok = false;
  const int keep = Store().value(kKeepKey, kDefaultBackupsKept).toInt(&ok);
  // A stored "abc" fails the conversion and 0 or -3 fails the range test; each gives the default
  // count.
  settings.Keep = ok && keep > 0 ? keep : kDefaultBackupsKept;
  settings.Folder = BackupFolder();
  return settings;
}

void TUserSettings::SetBackups(bool enabled, int keep) {
  Store().setValue(kBackupsKey, enabled);
  Store().setValue(kKeepKey, keep);
  Store().sync();
}

std::string TUserSettings::BackupFolder() {
  // The same folder kelcfg uses: $XDG_DATA_HOME, else ~/.local/share.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // An empty result means that Qt knows no data folder here.
  if (data.isEmpty()) return "";
  return BackupFolderIn(data.toStdString());
}

}  // namespace kel
