/*
 * Sends the router options from an image: Execute lends the image for as long as the dialog is
 * open, and Upload passes it to SendRouterOptions.
 */
#include "ui/transfers/TfrmLoadRouterData.h"

#include "flows/SystemTransfers.h"
#include "model/AppState.h"

namespace kel {

TfrmLoadRouterData::TfrmLoadRouterData(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TUploadDialog(prompts, "frmLoadRouterData", tr("Loading Router Data..."), parent),
      FState(state) {}

int TfrmLoadRouterData::Execute(TRouterInterface& router, const TRouterImage& image) {
  // Must be set before ExecuteUpload, since Upload dereferences it without a test.
  FImage = &image;
  const int result = ExecuteUpload(router);
  FImage = nullptr;
  return result;
}

TFlowResult TfrmLoadRouterData::Upload(TRouterInterface& router, const TFlowEvents& events) {
  return SendRouterOptions(router, *FImage, FState, events);
}

}  // namespace kel
