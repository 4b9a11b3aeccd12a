// Loading new firmware into the RAX-232 module of one expansion bay from a .RAX file. Opened from
// the IR module window for the selected module.
#pragma once

#include "ui/transfers/FirmwareFileDialog.h"

namespace kel {

class TfrmLoadRAXFirmware : public TFirmwareFileDialog {
  Q_OBJECT

 public:
  TfrmLoadRAXFirmware(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // For the module in `bay` (1..4); the router's progress drives the bar while the dialog is open.
  // "Close" gives Accepted.
  int Execute(TRouterInterface& router, int bay);

  // Success: the power-cycle message, OnTerminate, the dialog closes; a failure is told and the
  // dialog stays open.
  void StartDownload() override;

 private:
  TRouterInterface* FRouter = nullptr;
  int FBay = 0;
};

}  // namespace kel
