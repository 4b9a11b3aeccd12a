// Loading new firmware into the router's two processors from a .QRF file. Opened from the
// firmware hub and by the forced upgrade chain, which presets the file name.
#pragma once

#include <string>

#include "ui/transfers/FirmwareFileDialog.h"

namespace kel {

class TfrmLoadRouterFirmware : public TFirmwareFileDialog {
  Q_OBJECT

 public:
  TfrmLoadRouterFirmware(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Shows the dialog for the router with the versions read when connecting; the router's
  // progress drives the bar while it is open. "Close" gives QDialog::Accepted.
  int Execute(TRouterInterface& router, const std::string& primaryVersion,
              const std::string& commVersion);

  // "Start Download": checks the file and the versions, then loads; after a successful load the
  // user is told to power cycle, OnTerminate runs and the dialog closes. A failed load leaves it
  // open without a box (the reason is in the status messages and under the bar).
  void StartDownload() override;

 private:
  TAppState& FState;
  TRouterInterface* FRouter = nullptr;
  std::string FPrimaryVersion;
  std::string FCommVersion;
};

}  // namespace kel
