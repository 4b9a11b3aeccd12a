// Loading a new configuration into the router's FPGA from a .FPW file, then having the FPGA take
// it (a second try 2 s after a first that failed). Opened from the firmware hub.
#pragma once

#include "ui/transfers/FirmwareFileDialog.h"

namespace kel {

class TfrmLoadXilinxFirmware : public TFirmwareFileDialog {
  Q_OBJECT

 public:
  TfrmLoadXilinxFirmware(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // The router's progress drives the bar while the dialog is open. "Close" gives Accepted.
  int Execute(TRouterInterface& router);

  // Success: the power-cycle message, OnTerminate, the dialog closes. A failed transmission keeps
  // the buttons disabled (the system needs a reboot first); a failed configure enables them.
  void StartDownload() override;

 private:
  TRouterInterface* FRouter = nullptr;
};

}  // namespace kel
