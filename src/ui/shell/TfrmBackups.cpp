/*
 * Lists the backups of a site book or, without one, of a plain folder, newest first, and returns
 * the configuration file of the one the user confirms. Execute fills FEntries and FPaths in the
 * same order, so one tree row number finds both the entry to ask about and the path to return.
 * btnRestoreClick leaves that path in FChosen and closes the dialog; the restoring itself is left
 * to the caller. The backup switch and the number kept go into the settings however the dialog was
 * closed.
 */
#include "ui/shell/TfrmBackups.h"
#include <QCoreApplication>
#include "ui/common/WindowText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "flows/SiteHistory.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/PageLook.h"
#include "ui/common/UserSettings.h"

namespace kel {

// A free function has no tr() of its own, so the translation context is named explicitly.
std::string RestoreBackupQuestion(const TBackupEntry& entry) {
  return MessageWith(
      QCoreApplication::translate(
          "kel::TfrmBackups",
          "The configuration of the backup made %1 (router %2) will replace the one you are "
          "editing and be saved to the router; what the router holds now is backed up first. "
          "Changes you have not saved are lost. Do you want to continue?"),
      {entry.Time, entry.Router});
}

TfrmBackups::TfrmBackups(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmBackups");
  setWindowTitle(tr("Backups"));
  SetDialogLook(*this);
  lblFolder = NewNamed<QLabel>(this, "lblFolder");
  lblFolder->setWordWrap(true);
  lblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblIndexProblem = NewNamed<QLabel>(this, "lblIndexProblem");
  lblIndexProblem->setWordWrap(true);
  lblIndexProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblIndexProblem->setStyleSheet(
      QString("color: %1;").arg(ReadableOn(QColor(0xa0, 0, 0), lblIndexProblem->palette()).name()));
  lblIndexProblem->hide();
  lvBackups = NewNamed<QTreeWidget>(this, "lvBackups");
  lvBackups->setAccessibleName(tr("Backups"));
  lvBackups->setRootIsDecorated(false);
  lvBackups->setAlternatingRowColors(true);
  lvBackups->setHeaderLabels({tr("Date"), tr("Router Version"), tr("Inputs"), tr("Written After")});
  lvBackups->header()->setStretchLastSection(true);
  cbBackups = NewNamed<QCheckBox>(this, "cbBackups", tr("Back up the system before every write"));
  lblKeep = NewNamed<QLabel>(this, "lblKeep", tr("Backups kept per site:"));
  edtKeep = NewNamed<QSpinBox>(this, "edtKeep");
  lblKeep->setBuddy(edtKeep);
  // The spin box clamps what Execute puts in: a stored 0 appears as 1 and is written back as 1
  // when the dialog closes.
  edtKeep->setRange(1, 10000);
  connect(cbBackups, &QCheckBox::toggled, edtKeep, &QWidget::setEnabled);
  btnRestore = NewNamed<QPushButton>(this, "btnRestore", tr("Restore..."));
  btnClose = NewNamed<QPushButton>(this, "btnClose", tr("Close"));
  // Enter closes the dialog unless another button has the focus, so a restore is not started by
  // accident.
  btnClose->setDefault(true);
  connect(btnRestore, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kRestoreBackupCaption, [this] { btnRestoreClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // Selection changes alone must not enable the button when there is no router, so Execute leaves
  // its canRestore in the "offered" property for this handler to read.
  connect(lvBackups, &QTreeWidget::currentItemChanged, this, [this] {
    btnRestore->setEnabled(btnRestore->property("offered").toBool() &&
                           lvBackups->currentItem() != nullptr);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cbBackups);
  buttons->addSpacing(16);
  buttons->addWidget(lblKeep);
  buttons->addWidget(edtKeep);
  buttons->addStretch();
  buttons->addWidget(btnRestore);
  buttons->addWidget(btnClose);
  auto* body = new QVBoxLayout(this);
  body->setContentsMargins(14, 12, 14, 12);
  body->addWidget(lblFolder);
  body->addWidget(lblIndexProblem);
  body->addWidget(lvBackups, 1);
  body->addLayout(buttons);
  resize(680, 380);
}

std::optional<std::string> TfrmBackups::Execute(TUserSettings& settings, bool canRestore) {
  const TBackupSettings backups = settings.Backups();
  const std::string& folder = backups.Folder;
  FFolder = folder;
  cbBackups->setChecked(backups.Enabled);
  edtKeep->setValue(backups.Keep);
  // toggled is emitted only when the check state really changes, so the spin box is set here as
  // well.
  edtKeep->setEnabled(backups.Enabled);
  FChosen.reset();
  std::string indexProblem;
  FPaths.clear();
  if (!backups.BookFolder.empty()) {
    // The site book's backups of every site; what was wrong with the folder it imported.
    FFolder = backups.BookFolder;
    // An exception while the book is opened or read does not stop the dialog: the list is emptied
    // and the exception's text appears in the problem label.
    try {
      const TSiteBook book(backups.BookFolder);
      FEntries.clear();
      for (const auto& b : book.Backups()) {
        FEntries.push_back(EntryOfBook(b));
        // The first file of a backup is taken as its configuration file, here and in the folder
        // case below.
        FPaths.push_back(book.PathOf(b.Files.front()));
      }
      indexProblem = book.Setting(kOldBackupsProblemSetting);
    } catch (const std::exception& e) {
      FEntries.clear();
      indexProblem = e.what();
    }
  } else {
    FEntries = TBackupFolder(folder).List(&indexProblem);
    for (const auto& e : FEntries) FPaths.push_back(TBackupFolder(folder).PathOf(e.Files.front()));
  }
  lblIndexProblem->setText(QString::fromStdString(indexProblem));
  lblIndexProblem->setVisible(!indexProblem.empty());
  // Both lists must be reversed together. With three backups, row 0 then shows what was entry 2,
  // and FPaths[0] is that entry's file.
  std::reverse(FEntries.begin(), FEntries.end());
  std::reverse(FPaths.begin(), FPaths.end());
  lvBackups->clear();
  for (const auto& e : FEntries)
    lvBackups->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QString::fromStdString(e.Time), QString::fromStdString(e.Router),
                    QString::number(e.Inputs), QString::fromStdString(WrittenAfterText(e))}));
  for (int c = 0; c < 3; ++c) lvBackups->resizeColumnToContents(c);
  lblFolder->setText(FEntries.empty()
                         ? tr("No backups yet in %1.").arg(QString::fromStdString(FFolder))
                         : tr("Backups made before each write, newest first, in %1:")
                               .arg(QString::fromStdString(FFolder)));
  // Set before the current item changes, because the handler of that signal reads it.
  btnRestore->setProperty("offered", canRestore);
  if (!FEntries.empty()) lvBackups->setCurrentItem(lvBackups->topLevelItem(0));
  // An empty list selects nothing and may emit no signal, so the state is also set directly.
  btnRestore->setEnabled(canRestore && !FEntries.empty());
  // Puts the middle of the dialog over the middle of the parent's window: at 680 by 380 the
  // dialog's own centre is (339, 189), so a parent centred on (1000, 600) gives the top left
  // corner (661, 411).
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  exec();
  settings.SetBackups(cbBackups->isChecked(), edtKeep->value());
  return FChosen;
}

void TfrmBackups::btnRestoreClick() {
  const int row = lvBackups->indexOfTopLevelItem(lvBackups->currentItem());
  // Without a current item the row is -1, and nothing happens.
  if (row < 0 || row >= static_cast<int>(FEntries.size())) return;
  const TBackupEntry& entry = FEntries[static_cast<size_t>(row)];
  if (FPrompts.Message(TMsgType::Confirmation, kRestoreBackupCaption, RestoreBackupQuestion(entry),
                       TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;
  // Must be stored before accept(), which ends exec() and lets Execute return FChosen. Any answer
  // but Yes has already left the dialog open with nothing chosen.
  FChosen = FPaths[static_cast<size_t>(row)];
  accept();
}

}  // namespace kel
