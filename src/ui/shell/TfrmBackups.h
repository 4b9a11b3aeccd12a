// "Backups": the automatic backups made before each write, newest first, with the router, the
// number of inputs and what was written after each; one can be restored to the router, which goes
// through the normal save path after the installer confirmed it.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "base/Prompts.h"
#include "flows/Backups.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace kel {

class TUserSettings;

inline constexpr const char* kRestoreBackupCaption = KEL_TR_NOOP("kel::Messages", "Restore Backup");
// "The configuration of the backup made <time> replaces ..."
std::string RestoreBackupQuestion(const TBackupEntry& entry);

class TfrmBackups : public QDialog {
  Q_OBJECT

 public:
  TfrmBackups(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Lists the backups of the settings' site book (of every site; the folder's without one);
  // `canRestore` false (no router) offers the list only. Whether backups are made and how many are
  // kept go back into the settings. The configuration file of the backup to restore, once
  // confirmed; nothing otherwise.
  std::optional<std::string> Execute(TUserSettings& settings, bool canRestore);

  QLabel* lblFolder;
  QLabel* lblIndexProblem;  // what was wrong with the folder's index; hidden when nothing
  QTreeWidget* lvBackups;
  QCheckBox* cbBackups;  // "Back up the system before every write"
  QLabel* lblKeep;
  QSpinBox* edtKeep;  // backups kept per site
  QPushButton* btnRestore;
  QPushButton* btnClose;

 private:
  void btnRestoreClick();

  TUserPrompts& FPrompts;
  std::string FFolder;
  std::vector<TBackupEntry> FEntries;  // newest first, as listed
  std::vector<std::string> FPaths;     // each one's configuration file
  std::optional<std::string> FChosen;
};

}  // namespace kel
