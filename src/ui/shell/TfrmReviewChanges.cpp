/*
 * Shows the differences about to be written and the configuration check's findings, and returns
 * whether the user proceeds. Execute words the introduction, refills both lists and hides an empty
 * one, then runs the dialog modally. The dialog can be reused, since each run replaces the earlier
 * contents. DontShowAgain is read separately after Execute, and the tick counts for nothing here:
 * acting on it is left to the caller.
 */
#include "ui/shell/TfrmReviewChanges.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/WindowText.h"

namespace kel {

namespace {

QTreeWidget* NewList(QWidget* parent, const char* name, const QStringList& columns) {
  auto* list = NewNamed<QTreeWidget>(parent, name);
  list->setRootIsDecorated(false);
  list->setHeaderLabels(columns);
  list->setAlternatingRowColors(true);
  list->header()->setStretchLastSection(true);
  return list;
}

// Fits the columns except the last, which the header stretches over the remaining width. With
// three columns, 0 and 1 are fitted. It has to run after the rows are added, because the widths
// come from their contents.
void Fit(QTreeWidget* list) {
  for (int c = 0; c + 1 < list->columnCount(); ++c) list->resizeColumnToContents(c);
}

}  // namespace

TfrmReviewChanges::TfrmReviewChanges(QWidget* parent) : QDialog(parent) {
  setObjectName("frmReviewChanges");
  setWindowTitle(tr("Review Changes"));
  SetDialogLook(*this);
  lblIntro = NewNamed<QLabel>(this, "lblIntro");
  lblIntro->setWordWrap(true);
  lvChanges = NewList(this, "lvChanges", {tr("Where"), tr("Change")});
  lvChanges->setAccessibleName(tr("Changes"));
  lblCheck = NewNamed<QLabel>(this, "lblCheck", tr("Configuration check:"));
  lvFindings = NewList(this, "lvFindings", {tr("Severity"), tr("Where"), tr("Problem")});
  lvFindings->setAccessibleName(tr("Configuration check"));
  cbDontShowAgain =
      NewNamed<QCheckBox>(this, "cbDontShowAgain", tr("Don't show this window again"));
  btnProceed = NewNamed<QPushButton>(this, "btnProceed", tr("Proceed"));
  btnBack = NewNamed<QPushButton>(this, "btnBack", tr("Go Back"));
  // Enter goes back rather than writes, so proceeding takes a deliberate choice. Execute also puts
  // the focus on this button.
  btnBack->setDefault(true);
  connect(btnProceed, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cbDontShowAgain);
  buttons->addStretch();
  buttons->addWidget(btnProceed);
  buttons->addWidget(btnBack);
  auto* body = new QVBoxLayout(this);
  body->setContentsMargins(14, 12, 14, 12);
  body->addWidget(lblIntro);
  body->addWidget(lvChanges, 3);
  body->addWidget(lblCheck);
  body->addWidget(lvFindings, 2);
  body->addLayout(buttons);
  resize(640, 460);
}

bool TfrmReviewChanges::Execute(const std::string& action,
                                const std::vector<TDifference>& differences, bool compared,
                                const std::vector<TFinding>& findings) {
  const QString name = QString::fromStdString(action);
  QString intro;
  // This case comes first because an empty list means "no change" only if a comparison was made.
  // Without one, the text says that there was nothing to compare with.
  if (!compared)
    intro = tr("\"%1\" will write the configuration below. ").arg(name) +
            FromMessage(kNothingReadToCompare);
  else if (differences.empty())
    intro = tr("\"%1\" will write no change to what was last read from the system.").arg(name);
  else
    intro = tr("\"%1\" will write %2 change(s) to what was last read from the system:")
                .arg(name)
                .arg(differences.size());
  lblIntro->setText(intro);
  lvChanges->clear();
  for (const auto& d : differences)
    lvChanges->addTopLevelItem(
        new QTreeWidgetItem(QStringList{FromMessage(d.Where), FromMessage(d.What)}));
  Fit(lvChanges);
  lvChanges->setVisible(!differences.empty());

  // Warnings alone get the neutral heading; the stronger wording needs at least one error among
  // the findings. Neither case disables Proceed.
  lblCheck->setText(findings.empty() ? tr("Configuration check: no problems found.")
                    : HasErrors(findings)
                        ? tr("Configuration check: there are errors; the system may not work as "
                             "entered.")
                        : tr("Configuration check:"));
  lvFindings->clear();
  for (const auto& f : findings)
    lvFindings->addTopLevelItem(new QTreeWidgetItem(
        QStringList{f.Severity == TSeverity::Error ? tr("Error") : tr("Warning"),
                    FromMessage(f.Where), FromMessage(f.What)}));
  Fit(lvFindings);
  lvFindings->setVisible(!findings.empty());
  // The tick applies to one showing, so a tick from an earlier run must not carry over.
  cbDontShowAgain->setChecked(false);
  btnBack->setFocus();
  // Centres the dialog on the parent's window. A window of 1000 by 800 at (100, 100) has its
  // centre at (599, 499); a dialog of 640 by 460 has its own at (319, 229), so it moves to (280,
  // 270).
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  return exec() == QDialog::Accepted;
}

bool TfrmReviewChanges::DontShowAgain() const {
  return cbDontShowAgain->isChecked();
}

}  // namespace kel
