/*
 * Loads a configuration file into the router's FPGA. Execute holds the router while the dialog is
 * open; StartDownload runs the load and then either closes through LoadedAndTerminate or stays
 * open with a message, with the buttons disabled if the transmission itself failed.
 */
#include "ui/transfers/TfrmLoadXilinxFirmware.h"
#include "base/TrNoop.h"

#include "flows/FirmwareUpdates.h"
#include "flows/SiteHistory.h"

namespace kel {

TfrmLoadXilinxFirmware::TfrmLoadXilinxFirmware(TUserPrompts& prompts, TAppState& state,
                                               QWidget* parent)
    : TFirmwareFileDialog(
          prompts, state,
          {tr("Firmware File: (*.FPW)"), KEL_TR_NOOP("kel::Messages", "Router FPGA Files|*.FPW")},
          parent) {
  setObjectName("frmLoadXilinxFirmware");
  setWindowTitle(tr("Update FPGA Firmware"));
  LayOut();
}

int TfrmLoadXilinxFirmware::Execute(TRouterInterface& router) {
  FRouter = &router;
  const int result = Open(router, true);
  FRouter = nullptr;
  return result;
}

void TfrmLoadXilinxFirmware::StartDownload() {
  if (!FRouter) return;
  TFPGAResult loaded;
  RunLoad(*FRouter, [&](const TFlowEvents& events) {
    loaded = LoadFPGAFirmwareFile(*FRouter, FileName(), events);
  });
  // Success returns from inside this block, so the lines after it deal with failures alone.
  if (loaded.Ok) {
    Loaded(kFPGAFirmwareTarget);
    return LoadedAndTerminate(loaded.Message);
  }
  // The FPGA may be half written: no second start before the system has been rebooted.
  if (loaded.FailedInLoad) EnableButtons(false);
  Inform(loaded.Message);
}

}  // namespace kel
