// The main window after its line was lost: the status says so, the router page offers Reconnect,
// and a reconnect keeps what was edited and not yet written, shows how it differs from what the
// router now holds and offers to write it.
#include <QCheckBox>
#include <QPushButton>

#include <QCoreApplication>
#include "base/TrNoop.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/Backups.h"
#include "flows/Comparison.h"
#include "flows/ConfigurationFiles.h"
#include "flows/SystemConnect.h"
#include "ui/common/WindowText.h"
#include "ui/shell/kser.h"

namespace kel {

namespace {

constexpr const char* kReconnectedCaption = KEL_TR_NOOP("kel::Messages", "Reconnected");

// A configuration file's text as a model of its own, so both sides compare in what a
// configuration carries.
void LoadConfigurationText(const std::string& text, TSystemModel& into) {
  TIniFile ini;
  ini.SetText(text);
  ReadSources(ini, into);
  ReadControllers(ini, into);
  ReadRouterOptions(ini, into);
}

// What the window edits of a model, moved from one to the other.
void MoveEdits(TSystemModel& from, TSystemModel& to) {
  to.FInputs = std::move(from.FInputs);
  to.FControllers = std::move(from.FControllers);
  to.FCustomEQ = from.FCustomEQ;
  to.RoutePages = from.RoutePages;
  to.ReceivePages = from.ReceivePages;
}

// At most kListedDifferences lines, so the question fits on the screen.
constexpr size_t kListedDifferences = 25;

std::string DifferencesText(const std::vector<TDifference>& differences) {
  std::string text;
  for (size_t i = 0; i < differences.size() && i < kListedDifferences; ++i)
    text += DifferenceLine(differences[i]) + "\n";
  if (differences.size() > kListedDifferences)
    text += MessageWith(QCoreApplication::translate("kel::Reconnect", "... and %1 more\n"),
                        {std::to_string(differences.size() - kListedDifferences)});
  return text;
}

}  // namespace

void TForm1::ShowLineLost() {
  // Bound to a file there is no line to lose; before the first connect nothing was shown as up.
  if (!FConfigFileName.empty() || !FConnected || FLineLost) return;
  FLineLost = true;
  SetPanel0({});
  StatusMessage(LineLostPanelText(FPort.Text()));
  btnReconnect->show();
}

void TForm1::Reconnect() {
  if (!FLineLost || Busy()) return;
  // The edits stay out of the read: the router is read into the session's model, the edits are
  // kept aside and put back whatever the read did.
  TSystemModel edited(FState);
  MoveEdits(FSession.Model, edited);
  const bool sourcesChanged = FState.SourceTableChanged;
  const bool optionsChanged = FState.RouterOptionsChanged;
  const bool controllersChanged = FState.ControllersChanged;
  const uint16_t irModulation = FState.IRModulation;
  const std::string editedText = ConfigurationText(edited);
  const bool pending = sourcesChanged || optionsChanged || controllersChanged;

  FLineLost = false;
  const TConnectResult result = ConnectToRouter();
  std::string routerText;
  if (result == TConnectResult::Connected) {
    routerText = ConfigurationText(FSession.Model);
    KeepControllerVersions(FSession.Model.FControllers, edited.FControllers);
  }
  const bool connected = result == TConnectResult::Connected;
  // Without edits pending the window's model is only the earlier read: the router's now wins.
  const bool keepEdits = !connected || pending;
  if (keepEdits) {
    MoveEdits(edited, FSession.Model);
    FState.SourceTableChanged = sourcesChanged;
    FState.RouterOptionsChanged = optionsChanged;
    FState.ControllersChanged = controllersChanged;
    FState.IRModulation = irModulation;
  }
  CopyInputsToControllers(FSession.Model.FControllers, FSession.Model.FInputs);
  FillInputList(cbShowInactive->isChecked());
  FillControllerList();
  cbRoutePages->setChecked(FSession.Model.RoutePages);
  cbReceivePages->setChecked(FSession.Model.ReceivePages);

  if (!connected) {
    // Not back yet: the edits are kept and Reconnect stays on offer.
    if (result == TConnectResult::Retry) {
      FConnected = true;
      ShowLineLost();
    }
    return;
  }
  btnReconnect->hide();
  if (!keepEdits) return;  // shown as read, nothing to offer

  TAppState routerState, editedState;
  TSystemModel router(routerState), now(editedState);
  LoadConfigurationText(routerText, router);
  LoadConfigurationText(editedText, now);
  const std::vector<TDifference> differences = CompareConfigurations(router, now);
  if (differences.empty()) {
    FPrompts.Message(TMsgType::Plain, kReconnectedCaption,
                     MessageWith(tr("Connected to %1 again. The router holds the configuration "
                                    "shown."),
                                 {FPort.Text()}));
    return;
  }
  const TMsgResult write = FPrompts.Message(
      TMsgType::Confirmation, kReconnectedCaption,
      MessageWith(tr("Connected to %1 again. Your changes have not been written; the router now "
                     "holds a configuration that differs from them:\n\n%2\nWrite your changes "
                     "to the router now?"),
                  {FPort.Text(), DifferencesText(differences)}),
      TMsgButtons::YesNo);
  if (write != TMsgResult::Yes) return;
  // These differences are the review of this write.
  struct TReviewedScope {
    bool& Flag;
    bool Was;
    ~TReviewedScope() { Flag = Was; }
  } reviewed{FReviewed, FReviewed};
  FReviewed = true;
  btnSaveSourceTableClick(btnSaveSourceTable);
}

}  // namespace kel
