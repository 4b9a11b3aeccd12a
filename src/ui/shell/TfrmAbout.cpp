/*
 * Shows the program's version, folders and licence in a dialog of fixed size. The constructor
 * builds the labels and sets the licence once, while Refresh writes the version and folder texts
 * from the application state. showEvent calls Refresh again when the program shows the dialog, so
 * changed folders appear without rebuilding it. The state is held by reference and must outlive
 * the dialog.
 */
#include "ui/shell/TfrmAbout.h"
#include <QCoreApplication>
#include "base/TrNoop.h"
#include "ui/common/WindowText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "base/ProgramVersion.h"
#include "model/AppState.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"

namespace kel {

namespace {

constexpr const char* kLicence = KEL_TR_NOOP(
    "kel::Messages",
    "Copyright 2026-2027 KEL Audio. All rights reserved. KEL Config, kelcfg and kelsim, with "
    "their data files, pictures and documentation, are distributed by KEL Audio for configuring "
    "KEL audio systems; copying, modifying or redistributing them needs the permission of KEL "
    "Audio.");

// Builds one table row for the rich text label. The folder is escaped because a path may hold
// characters such as < or &, which would otherwise be read as markup; the caption goes in as it is
// and must already be valid HTML. An empty folder gives "(unknown)".
QString FolderRow(const QString& what, const std::string& folder) {
  return "<tr><td>" + what + "</td><td><b>" +
         (folder.empty() ? QString(QCoreApplication::translate("kel::TfrmAbout", "(unknown)"))
                         : QString::fromStdString(folder).toHtmlEscaped()) +
         "</b></td></tr>";
}

}  // namespace

TfrmAbout::TfrmAbout(const TAppState& state, QWidget* parent) : QDialog(parent), FState(state) {
  setObjectName("frmAbout");
  setWindowTitle(tr("About KEL Config"));
  SetDialogLook(*this);

  lblTitle = NewNamed<QLabel>(this, "lblTitle", tr("KEL Config"));
  QFont title = lblTitle->font();
  title.setPointSize(title.pointSize() + 6);
  title.setBold(true);
  lblTitle->setFont(title);
  lblVersion = NewNamed<QLabel>(this, "lblVersion");
  lblFolders = NewNamed<QLabel>(this, "lblFolders");
  lblFolders->setTextFormat(Qt::RichText);
  lblFolders->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  lblFolders->setAccessibleName(tr("Folders"));
  lblLicence = NewNamed<QLabel>(this, "lblLicence", FromMessage(kLicence));
  lblLicence->setWordWrap(true);
  lblLicence->setMinimumWidth(460);
  btnClose = NewNamed<QPushButton>(this, "btnClose", tr("Close"));
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitle);
  layout->addWidget(lblVersion);
  layout->addSpacing(8);
  layout->addWidget(lblFolders);
  layout->addSpacing(8);
  layout->addWidget(lblLicence);
  layout->addLayout(buttons);
  // Ties the window to the layout's size hint: it grows when Refresh brings in a longer path, and
  // the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  Refresh();
}

void TfrmAbout::Refresh() {
  lblVersion->setText(
      QString(tr("Version %1, an installer's configuration tool for KEL audio systems."))
          .arg(ProgramVersion()));
  lblFolders->setText("<table cellspacing=2>" +
                      FolderRow(tr("Data folder (read only):"), FState.ProgramFolder) +
                      FolderRow(tr("Settings:"), FState.Folders.Config()) +
                      FolderRow(tr("Backups and copies:"), FState.Folders.Data()) +
                      FolderRow(tr("Cache:"), FState.Folders.Cache()) + "</table>");
}

void TfrmAbout::showEvent(QShowEvent* event) {
  // A spontaneous event comes from the window system, for example when a minimised window is
  // restored, and needs no new texts. Refreshing before the base call has them ready when the
  // dialog appears.
  if (!event->spontaneous()) Refresh();
  QDialog::showEvent(event);
}

}  // namespace kel
