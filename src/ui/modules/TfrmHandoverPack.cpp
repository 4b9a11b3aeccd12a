/*
 * Asks for the installer's name and a file, then has the hand-over PDF written. Execute loads the
 * remembered choices and keeps the function that supplies the content, which is not called until
 * the user has picked a file. btnSaveClick then takes the content, adds the installer and the
 * date, writes the file and notifies the owner through optional callbacks. The dialog closes as
 * accepted only if the file was written.
 */
#include "ui/modules/TfrmHandoverPack.h"
#include "ui/common/WindowText.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/SystemModel.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/UserSettings.h"

namespace kel {

TfrmHandoverPack::TfrmHandoverPack(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmHandoverPack");
  setWindowTitle(FromMessage(kHandoverPackTitle));
  SetDialogLook(*this);

  Label1 = NewNamed<QLabel>(
      this, "Label1",
      tr("A PDF for the homeowner: the rooms and the sources each may select, paging and "
         "monitoring, the sources, every remote page as the controllers show it, the modules and "
         "the configuration summary."));
  Label1->setWordWrap(true);
  Label1->setFixedWidth(420);
  edInstaller = NewNamed<QLineEdit>(this, "edInstaller");
  edInstaller->setPlaceholderText(tr("Your name or your company's, for the cover"));
  cbOpenWhenDone = NewNamed<QCheckBox>(this, "cbOpenWhenDone", tr("Open the PDF when done"));
  btnSave = NewNamed<QPushButton>(this, "btnSave", tr("Save As..."));
  btnSave->setDefault(true);
  btnCancel = NewNamed<QPushButton>(this, "btnCancel", tr("Cancel"));
  // A cancelled file chooser or a failed write leaves the dialog open with its entries intact, so
  // the user can try again.
  connect(btnSave, &QPushButton::clicked, this, [this] {
    if (btnSaveClick()) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Installer:"));
  Label2->setBuddy(edInstaller);  // what a screen reader names the box by
  form->addRow(Label2, edInstaller);
  form->addRow("", cbOpenWhenDone);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Only a pointer to the settings is kept, so they must outlive the dialog's use. Both fields are
// refilled on each call, which drops whatever was typed in a run that was cancelled before a file
// was chosen.
int TfrmHandoverPack::Execute(TUserSettings& settings,
                              std::function<THandoverPackContent()> content) {
  FSettings = &settings;
  FContent = std::move(content);
  edInstaller->setText(settings.InstallerName());
  cbOpenWhenDone->setChecked(settings.OpenPackWhenDone());
  edInstaller->setFocus();
  return exec();
}

bool TfrmHandoverPack::btnSaveClick() {
  if (!FContent || !FSettings) return false;
  const auto chosen = FPrompts.SaveFileName(kHandoverPackSaveCaption, kHandoverPackFilter, "");
  if (!chosen) return false;
  // The name as chosen: the chooser asked before an existing file of that name is replaced.
  const std::string file = *chosen;
  const QString installer = edInstaller->text().trimmed();
  // Stored before the writing starts, so the name and the check box are remembered even if the PDF
  // then fails. A name of spaces alone is stored as empty, because it was trimmed.
  FSettings->SetInstallerName(installer);
  FSettings->SetOpenPackWhenDone(cbOpenWhenDone->isChecked());
  // Collecting the content is inside the guarded part too, so a failure there ends the save just
  // as a failure to write does, and neither callback below is reached.
  const bool written = Guarded(FPrompts, kApplicationTitle, [&] {
    THandoverPackContent pack = FContent();
    pack.Installer = installer.toStdString();
    // The date is the day of saving, spelled out in the long form of the user's locale.
    pack.Date = QLocale().toString(QDate::currentDate(), QLocale::LongFormat).toStdString();
    WriteHandoverPack(pack, file);
  });
  if (!written) return false;
  // The owner hears of the file before it is opened. Either callback may be unset, and the result
  // is true regardless, since the file has been written by then.
  if (OnWritten) OnWritten(file);
  if (cbOpenWhenDone->isChecked() && OpenFile) OpenFile(file);
  return true;
}

}  // namespace kel
