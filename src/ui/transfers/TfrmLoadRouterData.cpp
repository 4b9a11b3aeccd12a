/*
 * Binds the upload dialog to the router's options: Execute starts the upload, and Upload is the
 * step that sends the options.
 */
#include "ui/transfers/TfrmLoadRouterData.h"

#include "flows/SystemTransfers.h"
#include "model/AppState.h"

namespace kel {

TfrmLoadRouterData::TfrmLoadRouterData(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TUploadDialog(prompts, "frmLoadRouterData", "Loading Router Data...", parent),
      FState(state) {}

int TfrmLoadRouterData::Execute(TRouterInterface& router) {
  return ExecuteUpload(router);
}

// The result is returned unchanged, so SendRouterOptions alone decides between success and
// failure.
TFlowResult TfrmLoadRouterData::Upload(TRouterInterface& router, const TFlowEvents& events) {
  return SendRouterOptions(router, FState, events);
}

}  // namespace kel
