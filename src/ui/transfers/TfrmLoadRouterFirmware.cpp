/*
 * Loads a firmware file into the router, with the versions the caller read passed along for the
 * checks. Execute stores the router and both versions, and StartDownload hands them with the file
 * name to LoadRouterFirmwareFile, then acts on the two flags of the result.
 */
#include "ui/transfers/TfrmLoadRouterFirmware.h"
#include "base/TrNoop.h"

#include "flows/FirmwareUpdates.h"
#include "flows/SiteHistory.h"
#include "model/AppState.h"

namespace kel {

TfrmLoadRouterFirmware::TfrmLoadRouterFirmware(TUserPrompts& prompts, TAppState& state,
                                               QWidget* parent)
    : TFirmwareFileDialog(
          prompts, state,
          {tr("Firmware File: (*.QRF)"), KEL_TR_NOOP("kel::Messages", "QRF Firmware Files|*.QRF")},
          parent),
      FState(state) {
  setObjectName("frmLoadRouterFirmware");
  setWindowTitle(tr("Update Router Firmware..."));
  LayOut();
}

int TfrmLoadRouterFirmware::Execute(TRouterInterface& router, const std::string& primaryVersion,
                                    const std::string& commVersion) {
  FRouter = &router;
  // Copies, so the caller's strings need not outlive this call.
  FPrimaryVersion = primaryVersion;
  FCommVersion = commVersion;
  const int result = Open(router, true);
  FRouter = nullptr;
  return result;
}

void TfrmLoadRouterFirmware::StartDownload() {
  if (!FRouter) return;
  TRouterFirmwareResult loaded;
  RunLoad(*FRouter, [&](const TFlowEvents& events) {
    loaded =
        LoadRouterFirmwareFile(*FRouter, FState, FPrimaryVersion, FCommVersion, FileName(), events);
  });
  // A refusal is shown; a failed load is not: the status bar and log have the router's reason.
  if (loaded.Refused) Inform(loaded.Message);
  // Ok and Refused are tested apart because a load can be neither: it then failed on the way, and
  // the method ends with the dialog still open.
  if (loaded.Ok) {
    Loaded(kRouterFirmwareTarget);
    LoadedAndTerminate(loaded.Message);
  }
}

}  // namespace kel
