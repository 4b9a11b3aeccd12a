/*
 * Runs a settings update for the entry chosen in the box and tells how it ended. Execute fills
 * FEntries and the rows of the box from the same list in the same order, so a row number is also
 * an index into FEntries, and StartDownload relies on that. A click reaches StartDownload through
 * Guarded; once FlashWarning is confirmed the update leaves its account in FOutcome. A complete
 * update closes the dialog with its display reset, while one that fell short goes through
 * ShowFellShort and keeps its display until the next Execute.
 */
#include "ui/transfers/TfrmFlashVOKData.h"
#include "base/TrNoop.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/AppState.h"
#include "model/SystemModel.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TransferWarning.h"

namespace kel {

TfrmFlashVOKData::TfrmFlashVOKData(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TTransferDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmFlashVOKData");
  setWindowTitle(tr("Controller Data..."));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblWarning = NewTransferWarning(this, "lblWarning");
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Controller to Update:"));
  cbController = NewNamed<QComboBox>(this, "cbController");
  cbController->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Keeps room for 36 characters even when the list is empty or its names are short.
  cbController->setMinimumContentsLength(36);
  Label2->setBuddy(cbController);
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Progress:"));
  CreateTransferControls(tr("Start Download"));
  Label1 = NewNamed<QLabel>(this, "Label1");
  // The label is empty when idle; holding one line's height keeps the fixed-size dialog from
  // changing height when a name appears.
  Label1->setMinimumHeight(Label1->fontMetrics().height());
  connect(btnStart, &QPushButton::clicked, this, &TfrmFlashVOKData::btnStartClick);

  auto* grid = new QGridLayout;
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(cbController, 0, 1);
  grid->addWidget(Label3, 1, 0);
  grid->addWidget(ProgressBar1, 1, 1);
  grid->addWidget(Label1, 2, 1);
  grid->setColumnStretch(1, 1);
  QHBoxLayout* buttons = NewButtonRow();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  // This width must equal the one given to heightForWidth below, or the reserved height would not
  // fit the wrapped text.
  lblWarning->setFixedWidth(440);
  // A fixed-size dialog does not ask a wrapped label for its height at its width: give it that.
  lblWarning->ensurePolished();  // its style sheet makes it bold
  lblWarning->setMinimumHeight(lblWarning->heightForWidth(440));
  layout->addWidget(lblWarning);
  layout->addSpacing(10);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmFlashVOKData::Execute(TRouterInterface& router, const TControllerList& controllers) {
  FRouter = &router;
  FControllers = &controllers;
  FOutcome = {};
  Label1->clear();
  ShowProgress(0);
  // ShowFellShort replaces the bar's text with a word; %p is Qt's placeholder for the percentage,
  // so this brings the number back.
  ProgressBar1->setFormat("%p%");
  FEntries = SettingsUpdateEntries(controllers);
  cbController->clear();
  for (const auto& entry : FEntries) cbController->addItem(FromText(entry.Text));
  // Selected only after the rows are added, since an index without a row would leave the box with
  // no selection.
  cbController->setCurrentIndex(PreselectedSettingsEntry(FEntries, FState.UnsentControllers()));
  const int result = ExecuteWithProgress(router);
  FRouter = nullptr;
  FControllers = nullptr;
  // The entries refer to controllers of the caller's list, so they are dropped along with the
  // pointers. The rows of the box stay until the next Execute, but without a router StartDownload
  // does nothing with them.
  FEntries.clear();
  return result;
}

void TfrmFlashVOKData::StartDownload() {
  // Without a router the dialog is not open through Execute; Transferring() turns away a second
  // start while one is under way.
  if (!FRouter || Transferring()) return;
  const int index = cbController->currentIndex();
  if (index < 0 || index >= static_cast<int>(FEntries.size())) {
    Inform(TMsgType::Plain, kApplicationTitle, kNoControllerSelected);
    return;
  }
  if (!FlashWarning || !FlashWarning->Confirmed()) return;

  // A copy, so the name and the controller stay usable for the whole update even if FEntries
  // changes meanwhile.
  const TControllerEntry entry = FEntries[index];
  {
    // The cursor and the transfer last until the closing brace, so both have ended before the
    // result is told below; the transfer goes first, as the later of the two.
    TWaitCursor cursor;
    const TTransfer transfer(*this);
    TFlowEvents events = RepaintingEvents(Label1);
    // A refusal or a failure is told and the update goes on with the next controller.
    events.Problem = [this](const std::string& text) {
      Inform(TMsgType::Plain, kApplicationTitle, text);
    };
    // An entry without a controller stands for all of them. Otherwise the one controller is
    // updated together with its sub-zone.
    FOutcome = entry.Controller
                   ? UpdateControllerAndSubZone(*FRouter, *FControllers, *entry.Controller,
                                                entry.Text, FState, events)
                   : UpdateAllControllers(*FRouter, *FControllers, FState, events);
  }
  if (FOutcome.FellShort()) {
    ShowFellShort();
    done(QDialog::Accepted);
    return;  // the failure stays shown until the dialog opens again
  }
  // The reminder to power down is for controllers that took new data; when none did, the boxes
  // already shown say why.
  if (FOutcome.Updated > 0)
    Inform(TMsgType::Information, kUpdatesCompleteCaption, kControllerUpdatesComplete);
  // done() hides the dialog and sets its result, but the object lives on, so the bar and the label
  // can still be reset afterwards.
  done(QDialog::Accepted);
  ShowProgress(0);
  Label1->clear();
}

void TfrmFlashVOKData::ShowFellShort() {
  // Not a full bar under the last controller's name: which controller failed or where it stopped.
  ProgressBar1->setValue(0);
  ProgressBar1->setFormat(FOutcome.Stopped ? tr("Stopped") : tr("Failed"));
  ShowTimesFellShort();
  std::string failed, notReached;
  for (const auto& step : FOutcome.Steps) {
    // Steps that failed and steps never reached go to separate lists; a step with another outcome
    // gets a null list and is left out of the label.
    std::string* list = step.Outcome == TSettingsOutcome::Failed       ? &failed
                        : step.Outcome == TSettingsOutcome::NotReached ? &notReached
                                                                       : nullptr;
    // The separator goes before each name but the first: two failed steps A and B give the quoted
    // A, a comma and a space, then the quoted B.
    if (list) *list += (list->empty() ? "" : ", ") + Quoted(step.Name);
  }
  // Failed names win over names not reached: with one of each, the label shows just the failed
  // one. When both lists are empty the plain word remains.
  Label1->setText(FromMessage(!failed.empty() ? MessageWith(tr("Failed: %1"), {failed})
                              : !notReached.empty()
                                  ? MessageWith(tr("Stopped before %1"), {notReached})
                                  : tr("Failed").toStdString()));
  // The text grows line by line: the headline, the account of the controllers, the backup lines,
  // and last the power-down reminder if at least one controller was updated.
  std::string text = FOutcome.Stopped ? kControllerUpdatesStopped : kControllerUpdatesIncomplete;
  for (const std::string& line : SettingsAccountLines(FOutcome, "", "")) text += "\n" + line;
  for (const std::string& line : BackupLines()) text += "\n" + line;
  if (FOutcome.Updated > 0) text += std::string("\n") + kPowerDownAfterPartialUpdate;
  Inform(TMsgType::Warning, kApplicationTitle, text);
}

void TfrmFlashVOKData::btnStartClick() {
  Guarded(FPrompts, kApplicationTitle, [this] { StartDownload(); });
}

// Qt stacks override cursors, so the arrow covers whatever cursor is set, and restoring uncovers
// it again. This lets the same method serve during an update, from the Problem event, and after
// it. Each set needs its restore.
void TfrmFlashVOKData::Inform(TMsgType type, const std::string& caption, const std::string& text) {
  // The user reads and answers this one: no hourglass over it.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  FPrompts.Message(type, caption, text);
  QApplication::restoreOverrideCursor();
}

}  // namespace kel
