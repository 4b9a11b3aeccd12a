#include "ui/ir/TfrmExecutingScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "flows/IRScripts.h"
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"

namespace kel {

TfrmExecutingScript::TfrmExecutingScript(const TIRCodeLibrary& library, QWidget* parent)
    : QDialog(parent), FLibrary(library) {
  setObjectName("frmExecutingScript");
  setWindowTitle(tr("Executing Script..."));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  Label1 = NewNamed<QLabel>(this, "Label1", tr("Executing Command:"));
  lblCommand = NewNamed<QLabel>(this, "lblCommand");
  lblCommand->setMinimumWidth(320);
  QFont bold = lblCommand->font();
  bold.setBold(true);
  lblCommand->setFont(bold);
  btnCancel = NewNamed<QPushButton>(this, "btnCancel", tr("Cancel Execution"));
  connect(btnCancel, &QPushButton::clicked, this, &TfrmExecutingScript::btnCancelClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addWidget(Label1);
  layout->addWidget(lblCommand);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmExecutingScript::Run(const TIRScript* script, TRouterInterface& router, int bay) {
  if (!script || FRunning) return false;
  TWaitCursor wait;
  FRunning = true;
  FCancelled = false;
  btnCancel->setEnabled(true);
  lblCommand->clear();
  // Shown without a loop of its own, so the caller's window stays painted. Over a modal window
  // (the remote designer) it must be modal itself, or that window's modality would block its
  // "Cancel Execution" and let the designer start something meanwhile.
  setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
  show();
  TFlowEvents events;
  events.Activity = [this](const std::string& text) {
    lblCommand->setText(FromText(text));
    lblCommand->repaint();
  };
  events.StopAsked = [this] {
    QApplication::processEvents();
    return FCancelled;
  };
  const bool played = PlayScript(router, FLibrary, *script, bay, events);
  if (played) {
    lblCommand->setText(kScriptDone);
    lblCommand->repaint();
  }
  FRunning = false;
  hide();
  return played;
}

void TfrmExecutingScript::btnCancelClick() {
  FCancelled = true;
  btnCancel->setEnabled(false);  // taken: the run ends before its next command
}

// Closing the window while it plays is cancelling it; the run hides it when it stops.
void TfrmExecutingScript::closeEvent(QCloseEvent* event) {
  if (FRunning) {
    btnCancelClick();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmExecutingScript::reject() {
  if (FRunning)
    btnCancelClick();
  else
    QDialog::reject();
}

}  // namespace kel
