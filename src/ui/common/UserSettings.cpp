/*
 * Gives typed access to the user's choices in an INI file. A getter answers with a default or an
 * empty string when its key is missing, and a setter syncs at once, so the new value is written
 * out before it returns. The backup and site book folders are not stored here but worked out from
 * the environment on each request. The file can be edited by hand, so some values are checked or
 * tidied when read.
 */
#include "ui/common/UserSettings.h"
#include <QCoreApplication>

#include <QRegularExpression>

#include "base/Paths.h"
#include "base/UserFolders.h"
#include "report/PackSettings.h"
#include "sites/SiteBook.h"

namespace kel {

namespace {

constexpr const char* kReviewKey = "Review/BeforeWrite";
constexpr const char* kBackupsKey = "Backups/Enabled";
constexpr const char* kKeepKey = "Backups/Keep";
constexpr const char* kLastPortKey = "LastPort";
constexpr const char* kLastFolderGroup = "LastFolder/";

QString SettingsFile() {
  const std::string config = UserFoldersFromEnvironment().Config();
  return QString::fromStdString(JoinPath(config, kSettingsFileName));
}

// A key for a kind of file: the filter's first pattern's letters and digits ("SCF Files
// (*.SCF)|*.SCF" gives "SCF"), so that no character of the filter is taken as a group.
QString KindKey(const QString& kind) {
  // Takes what follows the first '|', or the whole text without one, up to the first ';'.
  // "Label|*.a;*.b" becomes "LastFolder/A", and upper case lets "*.scf" and "*.SCF" share a
  // folder. A pattern such as "*.*" leaves nothing and falls under a common key.
  const int bar = kind.indexOf('|');
  QString pattern = bar >= 0 ? kind.mid(bar + 1) : kind;
  pattern = pattern.section(';', 0, 0);
  pattern.remove(QRegularExpression("[^A-Za-z0-9]"));
  return kLastFolderGroup +
         (pattern.isEmpty() ? QString(QCoreApplication::translate("kel::UserSettings", "Other"))
                            : pattern.toUpper());
}

}  // namespace

TUserSettings::TUserSettings()
    : FFile(std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat)) {}

TUserSettings::TUserSettings(const QString& fileName)
    : FFile(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

bool TUserSettings::ReviewBeforeWrite() const {
  return Store().value(kReviewKey, true).toBool();
}

void TUserSettings::SetReviewBeforeWrite(bool review) {
  Store().setValue(kReviewKey, review);
  // QSettings would otherwise write the change at some later moment of its own choosing.
  Store().sync();
}

TBackupSettings TUserSettings::Backups() const {
  TBackupSettings settings;
  settings.Enabled = Store().value(kBackupsKey, true).toBool();
  bool ok = false;
  const int keep = Store().value(kKeepKey, kDefaultBackupsKept).toInt(&ok);
  // Text that is no number, zero and negative counts all fall back to the default.
  settings.Keep = ok && keep > 0 ? keep : kDefaultBackupsKept;
  settings.Folder = BackupFolder();
  // The window files its backups in the site book, as kelcfg does.
  if (const std::string data = UserFoldersFromEnvironment().DataHome; !data.empty())
    settings.BookFolder = SiteBookFolderIn(data);
  return settings;
}

// `keep` is stored as given; a count below 1 is replaced only when Backups reads it.
void TUserSettings::SetBackups(bool enabled, int keep) {
  Store().setValue(kBackupsKey, enabled);
  Store().setValue(kKeepKey, keep);
  Store().sync();
}

std::string TUserSettings::BackupFolder() {
  // The same folder kelcfg uses: $XDG_DATA_HOME, else ~/.local/share.
  const std::string data = UserFoldersFromEnvironment().DataHome;
  // Without a data folder the answer is empty, not a path built on nothing.
  if (data.empty()) return "";
  return BackupFolderIn(data);
}

QString TUserSettings::LastPort() const {
  return Store().value(kLastPortKey).toString();
}

void TUserSettings::SetLastPort(const QString& port) {
  Store().setValue(kLastPortKey, port);
  Store().sync();
}

QString TUserSettings::LastFolder(const QString& kind) const {
  // Reading and writing must build the key the same way, so both go through KindKey. Kinds that
  // reduce to the same key share one remembered folder.
  return Store().value(KindKey(kind)).toString();
}

void TUserSettings::SetLastFolder(const QString& kind, const QString& folder) {
  Store().setValue(KindKey(kind), folder);
  Store().sync();
}

QString TUserSettings::InstallerName() const {
  // Trimmed on reading as well as on writing, since a name put into the file by hand may carry
  // blanks. One made only of blanks thus counts as none.
  return Store().value(kInstallerNameKey).toString().trimmed();
}

void TUserSettings::SetInstallerName(const QString& name) {
  Store().setValue(kInstallerNameKey, name.trimmed());
  Store().sync();
}

bool TUserSettings::OpenPackWhenDone() const {
  return Store().value(kOpenPackWhenDoneKey, false).toBool();
}

void TUserSettings::SetOpenPackWhenDone(bool open) {
  Store().setValue(kOpenPackWhenDoneKey, open);
  Store().sync();
}

}  // namespace kel
