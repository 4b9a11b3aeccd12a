// The user's own choices kept between runs, in the application's settings (QSettings of the
// organisation and name the program sets): whether the review window opens before a write, and
// the automatic backups. Backups go to the platform's per-user data folder.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <string>

#include "flows/Backups.h"

namespace kel {

class TUserSettings {
 public:
  TUserSettings() = default;  // the application's settings
  // A settings file of its own (INI format), e.g. for tests.
  explicit TUserSettings(const QString& fileName);

  // "Don't show this window again" of the review before a write clears it.
  bool ReviewBeforeWrite() const;
  void SetReviewBeforeWrite(bool review);

  // On, the newest kDefaultBackupsKept per router, in BackupFolder(), unless set otherwise.
  TBackupSettings Backups() const;
  void SetBackups(bool enabled, int keep);

  // <the user's data folder>/KEL AUDIO/KEL CONFIG/backups, as kelcfg finds it too.
  static std::string BackupFolder();

 private:
  QSettings& Store() const { return FFile ? *FFile : FDefault; }

  mutable QSettings FDefault;
  std::unique_ptr<QSettings> FFile;
};

}  // namespace kel
