// The main window's saving: the master source table to the router or the bound file, the
// settings on to the controllers, the router options with a dated copy, loading a configuration
// file over the model, and the advanced options.
#include <QCheckBox>
#include <QPushButton>
#include <ctime>

#include <QCoreApplication>
#include "base/TrNoop.h"
#include "flows/ConfigurationFiles.h"
#include "ui/common/Mnemonics.h"
#include "ui/common/WindowText.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/ReviewedScope.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/kser.h"
#include "ui/transfers/TfrmFlashVOKData.h"
#include "ui/transfers/TfrmLoadRouterData.h"
#include "ui/transfers/TfrmLoadVOKData.h"

namespace kel {

namespace {

constexpr const char* kOpenFileCaption = KEL_TR_NOOP("kel::Messages", "Open");
constexpr const char* kUpdateControllersCaption =
    KEL_TR_NOOP("kel::Messages", "Update controllers?");
constexpr const char* kUpdateControllers = KEL_TR_NOOP(
    "kel::Messages",
    "Changes to the source table must be sent to the individual controllers before they can be "
    "used. Do you want to update the connected controllers now?");
constexpr const char* kSourceTableNeedsUpdateCaption =
    KEL_TR_NOOP("kel::Messages", "Source table needs update!");
constexpr const char* kSourceTableNeedsUpdate = KEL_TR_NOOP(
    "kel::Messages",
    "You have made changes to the source table but have not yet written it to the router. For "
    "your controllers to get the latest data, you need to update the source table first. Do you "
    "want to do that now?");

std::string LostLineSaveMessage(const std::string& port) {
  return MessageWith(
      QCoreApplication::translate(
          "kel::Saving",
          "The connection to the router on %1 was lost, so nothing was written. Your changes are "
          "kept: use \"Reconnect\" on the router page (or press F5) to connect again and write "
          "them."),
      {port});
}

}  // namespace

void TForm1::ConnectSavingButtons() {
  const auto handle = [this](QPushButton* button, std::function<void()> work) {
    connect(button, &QPushButton::clicked, this, [this, work] {
      if (!Busy()) Guarded(work);
    });
  };
  handle(btnSaveSourceTable, [this] { btnSaveSourceTableClick(btnSaveSourceTable); });
  handle(btnUpdateControllers, [this] { btnUpdateControllersClick(btnUpdateControllers); });
  handle(btnSendRouter, [this] { btnSendRouterClick(); });
  handle(Button8, [this] { Button8Click(); });
  handle(btnReconnect, [this] { Reconnect(); });
  for (QPushButton* advanced : {btnAdvanced, Button10, Button17, Button1})
    handle(advanced, [this] { btnAdvancedClick(); });
}

bool TForm1::SaveToFile(const std::string& fileName, TSCFWriteOrder order) {
  try {
    // Written beside the old file and renamed over it: a failed save leaves the old one intact.
    SaveSystemConfigFile(fileName, FSession.Model, order);
    RecordFileForSite(TSiteFileKind::ConfigurationSaved, fileName);
    return true;
  } catch (const std::exception& e) {
    FPrompts.Message(TMsgType::Error, kApplicationTitle, e.what());
    return false;
  }
}

void TForm1::PrepareSave() {
  ClearStatusMessage();
  FSession.Model.BuildControllerTables(FSession.Image());
  FSession.Model.BuildRouterOptionsTable(FSession.Image());
}

bool TForm1::SaveToBoundFile() {
  FPrompts.Message(TMsgType::Plain, kApplicationTitle,
                   MessageWith(tr("You are currently connected to the file %1. Your changes will "
                                  "be written to this file."),
                               {Quoted(FConfigFileName)}));
  if (!SaveToFile(FConfigFileName, TSCFWriteOrder::RouterOptionsFirst)) return false;
  FState.SourceTableChanged = false;
  FState.RouterOptionsChanged = false;
  FState.ClearControllersChanged();
  return true;
}

bool TForm1::btnSaveSourceTableClick(QObject* sender) {
  PrepareSave();
  if (!FConfigFileName.empty()) return SaveToBoundFile();
  if (FLineLost) {
    // Not saved: the window (and the exit prompt) must not go on as if it were.
    FPrompts.Message(TMsgType::Warning, kApplicationTitle, LostLineSaveMessage(FPort.Text()));
    return false;
  }
  if (!FSession.Line().IsOpen()) return true;
  if (!ReviewBeforeWrite(CaptionOf(*btnSaveSourceTable).toStdString())) return false;
  const std::vector<TDifference> changes = ChangesAgainstSystem();

  FLastBackup.reset();
  FLastBackupInBook = 0;
  {
    TOperation operation(FSession.Operations);
    Dialogs().frmLoadVOKData->Execute(FSession.Router(), FSession.Image(), FSession.RouterVersion);
  }
  // Closed without a download, or a table that did not reach the router (told by the dialog):
  // the controllers would only be handed the router's old or half-written tables.
  const auto& sent = Dialogs().frmLoadVOKData->Outcome();
  if (sent && !sent->Ok) TellBackupOfFailedWrite();
  if (sent) RecordSaveForSite(changes, sent->Ok);
  if (!sent || !sent->Ok) return false;
  RememberSystem(true);  // the router holds this configuration now, every sector checked

  // A stop asked on closing ends the operation with the tables; a line lost since reaches no
  // controller.
  if (FState.ControllersChanged && sender == btnSaveSourceTable && !FStopTransfer &&
      !FSession.Router().LineIsLost() &&
      FPrompts.Message(TMsgType::Confirmation, kUpdateControllersCaption, kUpdateControllers,
                       TMsgButtons::YesNo) == TMsgResult::Yes) {
    // The review before this save listed the controllers' changes too.
    const TReviewedScope reviewed(FReviewed);
    btnUpdateControllersClick(sender);
  }
  return true;
}

void TForm1::btnUpdateControllersClick(QObject* sender) {
  ClearStatusMessage();
  if (FSession.Line().IsOpen() && FConfigFileName.empty() &&
      !ReviewBeforeWrite(CaptionOf(*btnUpdateControllers).toStdString()))
    return;
  // One review for the click, though it may save the source table first.
  const TReviewedScope reviewed(FReviewed);
  if (FState.SourceTableChanged &&
      FPrompts.Message(TMsgType::Warning, kSourceTableNeedsUpdateCaption, kSourceTableNeedsUpdate,
                       TMsgButtons::YesNo) == TMsgResult::Yes &&
      !btnSaveSourceTableClick(sender))
    return;  // the source table the controllers would take did not reach the router
  if (!FSession.Line().IsOpen() || !FConfigFileName.empty() || FStopTransfer) return;
  if (FLineLost || FSession.Router().LineIsLost()) {
    // Every controller would fail: nothing is sent, the marks stay for after a reconnect.
    FPrompts.Message(TMsgType::Warning, kApplicationTitle, LostLineSaveMessage(FPort.Text()));
    return;
  }
  RefreshConnectStatus();
  FLastBackup.reset();
  {
    TOperation operation(FSession.Operations);
    Dialogs().frmFlashVOKData->Execute(FSession.Router(), FSession.Model.FControllers);
  }
  const TSettingsUpdate& update = Dialogs().frmFlashVOKData->Outcome();
  if (!update.Started || !update.FellShort()) return;
  // The dialog told it; the status log keeps the account beside the backup to restore.
  StatusMessage(update.Stopped ? kControllerUpdatesStopped : kControllerUpdatesIncomplete);
  for (const std::string& line : SettingsAccountLines(update, "", "")) StatusMessage(line);
  TellBackupOfFailedWrite();
}

void TForm1::btnSendRouterClick() {
  PrepareSave();
  if (!FConfigFileName.empty()) {
    SaveToBoundFile();
    return;
  }
  if (!FSession.Line().IsOpen()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string copy =
      ConfigurationCopyName(FState.UserDataFolder(kConfigurationCopies), local);
  if (!SaveToFile(copy, TSCFWriteOrder::SourcesFirst)) return;
  {
    TOperation operation(FSession.Operations);
    Dialogs().frmLoadRouterData->Execute(FSession.Router(), FSession.Image());
  }
  FPrompts.Message(TMsgType::Plain, kApplicationTitle, ConfigurationCopyMessage(copy));
}

bool TForm1::LoadSourcesAndControllersFrom(const std::string& fileName) {
  const TFlowResult loaded = LoadSourcesAndControllers(fileName, FSession.Model);
  if (!loaded.Ok) FPrompts.Message(TMsgType::Error, kApplicationTitle, loaded.Message);
  if (loaded.Ok) RecordFileForSite(TSiteFileKind::ConfigurationLoaded, fileName);
  return loaded.Ok;
}

void TForm1::Button8Click() {
  const auto name = ChooseConfigurationToLoad(FPrompts, FState, kOpenFileCaption);
  if (!name) return;
  if (!LoadSourcesAndControllersFrom(*name)) return;
  FillInputList(cbShowInactive->isChecked());
  FillControllerList();
  FPrompts.Message(TMsgType::Plain, kApplicationTitle, kSCFLoaded);
}

void TForm1::btnAdvancedClick() {
  ClearStatusMessage();
  const TBinding binding = !FConfigFileName.empty() ? TBinding::File
                           : FConnected             ? TBinding::Router
                                                    : TBinding::None;
  TfrmAdvanced& advanced = *Dialogs().frmAdvanced;
  const int result =
      advanced.Execute(FSession.Router(), FSession.Model, FSession.Operations, binding);
  if (result == TfrmAdvanced::kRestoreBackup) {
    RestoreBackup(advanced.FileName());
  } else if (result == TfrmAdvanced::kLoadFile) {
    LoadSourcesAndControllersFrom(advanced.FileName());
  } else if (result == TfrmAdvanced::kSaveFile &&
             SaveToFile(advanced.FileName(), TSCFWriteOrder::SourcesFirst)) {
    // Cleared once the file holds the changes, so a save that failed still leaves them to ask
    // about on closing.
    FState.SourceTableChanged = false;
    FState.RouterOptionsChanged = false;
    FState.ClearControllersChanged();
    FPrompts.Message(TMsgType::Plain, kApplicationTitle,
                     ConfigurationSavedMessage(advanced.FileName()));
  }
  FillControllerList();
  FillInputList(cbShowInactive->isChecked());
}

}  // namespace kel
