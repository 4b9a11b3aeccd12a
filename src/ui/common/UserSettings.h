// The user's own choices kept between runs, in <config>/kelconfig/kelconfig.conf
// ($XDG_CONFIG_HOME or ~/.config): whether the review window opens before a write, the automatic
// backups, the port that last connected and the folder each kind of file was last chosen in.
// Backups go to <data>/kelconfig/backups, as kelcfg finds them too.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <string>

#include "flows/Backups.h"

namespace kel {

class TUserSettings {
 public:
  TUserSettings();  // the user's settings file
  // A settings file of its own (INI format), e.g. for tests.
  explicit TUserSettings(const QString& fileName);

  // "Don't show this window again" of the review before a write clears it.
  bool ReviewBeforeWrite() const;
  void SetReviewBeforeWrite(bool review);

  // On, the newest kDefaultBackupsKept per router, in BackupFolder(), unless set otherwise.
  TBackupSettings Backups() const;
  void SetBackups(bool enabled, int keep);

  // <the user's data folder>/kelconfig/backups, as kelcfg finds it too.
  static std::string BackupFolder();

  // The port that last connected ("COM3", "/dev/ttyUSB0"); empty when none did.
  QString LastPort() const;
  void SetLastPort(const QString& port);

  // The folder a file of this kind (a file chooser's filter) was last chosen in; empty: none yet.
  QString LastFolder(const QString& kind) const;
  void SetLastFolder(const QString& kind, const QString& folder);

  // The installer's name on a hand-over pack's cover (kelcfg report reads it too); empty: none.
  QString InstallerName() const;
  void SetInstallerName(const QString& name);
  // Whether a hand-over pack opens in the desktop's viewer once written; off unless chosen.
  bool OpenPackWhenDone() const;
  void SetOpenPackWhenDone(bool open);

  // The settings file in use.
  QString FileName() const { return FFile->fileName(); }

 private:
  QSettings& Store() const { return *FFile; }

  std::unique_ptr<QSettings> FFile;
};

}  // namespace kel
