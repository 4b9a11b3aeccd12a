// "Send Changes to Controllers": the router passes its stored settings on to one controller (with
// its sub-zone) or to every connected controller, each followed by the pause the controller needs
// to take them.
#pragma once

#include <vector>

#include "base/Prompts.h"
#include "flows/ControllerUpdates.h"
#include "router/RouterInterface.h"
#include "ui/common/DialogKit.h"

class QComboBox;
class QLabel;

namespace kel {

class TAppState;
class TfrmFlashWarning;

class TfrmFlashVOKData : public TTransferDialog {
  Q_OBJECT

 public:
  TfrmFlashVOKData(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Lists the connected controllers and shows the dialog; the router's progress drives the bar
  // while it is open. "Close", and a download, give QDialog::Accepted.
  int Execute(TRouterInterface& router, const TControllerList& controllers);

  // "Start Download": the selected entry, once the precautions are confirmed.
  void StartDownload();
  // What the last download did since the dialog was opened; one that fell short stays shown
  // until the dialog opens again.
  const TSettingsUpdate& Outcome() const { return FOutcome; }

  // The precautions to confirm before anything is sent; without it nothing is.
  TfrmFlashWarning* FlashWarning = nullptr;

  QLabel* lblWarning;
  QLabel* Label2;  // "Controller to Update:"
  QComboBox* cbController;
  QLabel* Label3;  // "Progress:"
  QLabel* Label1;  // the controller being updated, empty when idle
  // ProgressBar1, btnStart ("Start Download") and btnClose come from TTransferDialog.

 private:
  void btnStartClick();
  // The bar reads "Failed" (or "Stopped"), Label1 names the controllers, and the account of
  // every controller is told.
  void ShowFellShort();
  void Inform(TMsgType type, const std::string& caption, const std::string& text);

  TUserPrompts& FPrompts;
  TAppState& FState;
  TRouterInterface* FRouter = nullptr;
  const TControllerList* FControllers = nullptr;
  std::vector<TControllerEntry> FEntries;  // as cbController lists them
  TSettingsUpdate FOutcome;
};

}  // namespace kel
