/*
 * Sends a command data file to the controller chosen in a combo box, or to all connected ones.
 * Execute builds FEntries and fills the box in the same order, and StartDownload maps the chosen
 * row back to its entry. The name, the file, the selection and the precautions are checked in that
 * order before the transfer runs inside RunLoad. The router and controller list are borrowed from
 * the caller, and Execute drops them when the dialog closes.
 */
#include "ui/ir/TfrmFlashRAXVOK.h"
#include "base/TrNoop.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/SplitFields.h"
#include "flows/FirmwareUpdates.h"
#include "flows/IRTransfers.h"
#include "model/SystemModel.h"
#include "ui/common/WindowText.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TransferWarning.h"

namespace kel {

TfrmFlashRAXVOK::TfrmFlashRAXVOK(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TFirmwareFileDialog(prompts, state,
                          {tr("VOK Command Data File (*.RCF)"),
                           KEL_TR_NOOP("kel::Messages", "VOK Command Data File (*.RCF)|*.RCF")},
                          parent) {
  setObjectName("frmFlashRAXVOK");
  setWindowTitle(tr("Send RAX Command Data to VOK"));

  lblWarning = NewTransferWarning(this, "lblWarning");
  Edit1->setPlaceholderText(FromMessage(kFileHint));
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Controller to Update:"));
  cbController = NewNamed<QComboBox>(this, "cbController");
  cbController->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbController->setMinimumContentsLength(36);
  Label3->setBuddy(cbController);
  // The base's activity label gets a second name here, so clearing lblWhichVOK also clears what
  // the base wrote there.
  lblWhichVOK = Named(lblActivity, "lblWhichVOK");
  btnStart->setDefault(true);

  auto* controller = new QVBoxLayout;
  controller->addWidget(Label3);
  controller->addWidget(cbController);
  LayOut(lblWarning, controller);
  setTabOrder(btnBrowse, cbController);
  setTabOrder(cbController, btnStart);
}

int TfrmFlashRAXVOK::Execute(TRouterInterface& router, const TControllerList& controllers) {
  FRouter = &router;
  FControllers = &controllers;
  FEntries = IRDataEntries(controllers);
  cbController->clear();
  for (const auto& entry : FEntries) cbController->addItem(FromText(entry.Text));
  // With no entries the index is -1, which StartDownload answers with kNoControllerSelected.
  cbController->setCurrentIndex(FEntries.empty() ? -1 : 0);
  const int result = Open(router, false);
  FRouter = nullptr;
  FControllers = nullptr;
  FEntries.clear();
  return result;
}

void TfrmFlashRAXVOK::StartDownload() {
  if (!FRouter) return;
  const std::string file = FileName();
  // The hint is a placeholder, so an empty box is no name at all: not a file that is missing.
  if (TrimBlanks(file).empty()) return Inform(TMsgType::Plain, kApplicationTitle, kNoFileGiven);
  // An empty string means the file is accepted; otherwise it holds the text to show.
  if (const std::string refusal = FirmwareFileRefusal(file, TControllerFirmware::kIRDataFileLimit);
      !refusal.empty())
    return Inform(TMsgType::Plain, kApplicationTitle, refusal);
  const int index = cbController->currentIndex();
  if (index < 0 || index >= static_cast<int>(FEntries.size()))
    return Inform(TMsgType::Plain, kApplicationTitle, kNoControllerSelected);
  // Without a FlashWarning the download ends here quietly, just as when the user does not confirm.
  if (!FlashWarning || !FlashWarning->Confirmed()) return;

  const TControllerEntry entry = FEntries[index];
  RunLoad(*FRouter, [&](const TFlowEvents& loadEvents) {
    // Keeps the callbacks RunLoad hands in and replaces Problem alone, so a failure is shown
    // through Inform as it happens.
    TFlowEvents events = loadEvents;
    events.Problem = [this](const std::string& text) {
      Inform(TMsgType::Plain, kApplicationTitle, text);
    };
    // An entry without a controller stands for all of them.
    if (entry.Controller) {
      SendIRDataToControllerAndSubZone(*FRouter, *FControllers, *entry.Controller, entry.Text, file,
                                       events);
      Inform(TMsgType::Information, kIRDataSentCaption, kIRDataSent);
    } else {
      SendIRDataToAllControllers(*FRouter, *FControllers, file, events);
      Inform(TMsgType::Information, kUpdatesCompleteCaption, kControllerUpdatesComplete);
    }
  });
  ShowProgress(0);
  lblWhichVOK->clear();
  done(QDialog::Accepted);
}

void TfrmFlashRAXVOK::Inform(TMsgType type, const std::string& caption, const std::string& text) {
  // The user reads and answers this one: no hourglass over it.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  // Override cursors form a stack: the arrow lies over an hourglass set earlier, and the restore
  // below uncovers that hourglass again.
  Prompts().Message(type, caption, text);
  QApplication::restoreOverrideCursor();
}

}  // namespace kel
