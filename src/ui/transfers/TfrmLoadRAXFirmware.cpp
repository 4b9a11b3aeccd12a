/*
 * Loads a firmware file into the module of one bay. Execute keeps the router and the bay for
 * StartDownload, which passes them on with the file name and acts on the result: success ends in
 * LoadedAndTerminate, failure in a message alone.
 */
#include "ui/transfers/TfrmLoadRAXFirmware.h"
#include "base/TrNoop.h"

#include "flows/FirmwareUpdates.h"
#include "flows/SiteHistory.h"

namespace kel {

TfrmLoadRAXFirmware::TfrmLoadRAXFirmware(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TFirmwareFileDialog(prompts, state,
                          {tr("Firmware File: (*.RAX)"),
                           KEL_TR_NOOP("kel::Messages", "RAX-232 Firmware Files|*.RAX")},
                          parent) {
  setObjectName("frmLoadRAXFirmware");
  setWindowTitle(tr("Update RAX-232 Firmware..."));
  LayOut();
}

int TfrmLoadRAXFirmware::Execute(TRouterInterface& router, int bay) {
  FRouter = &router;
  FBay = bay;
  const int result = Open(router, true);
  // The null router alone marks the dialog as closed; FBay keeps its old value until the next
  // Execute.
  FRouter = nullptr;
  return result;
}

void TfrmLoadRAXFirmware::StartDownload() {
  if (!FRouter) return;
  TFlowResult loaded;
  RunLoad(*FRouter, [&](const TFlowEvents& events) {
    loaded = LoadRAXFirmwareFile(*FRouter, FileName(), FBay, events);
  });
  if (loaded.Ok) {
    Loaded(RAXFirmwareTarget(FBay));
    return LoadedAndTerminate(loaded.Message);
  }
  Inform(loaded.Message);
}

}  // namespace kel
