#include "ui/transfers/TfrmLoadVOKData.h"

#include "flows/SystemTransfers.h"
#include "model/AppState.h"

namespace kel {

TfrmLoadVOKData::TfrmLoadVOKData(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : TUploadDialog(prompts, "frmLoadVOKData", "Saving Master Source Table...", parent),
      FState(state) {}

int TfrmLoadVOKData::Execute(TRouterInterface& router, const TRouterImage& image,
                             const std::string& routerVersion) {
  FRouterVersion = routerVersion;
  FImage = &image;
  const int result = ExecuteUpload(router);
  FImage = nullptr;
  return result;
}

TFlowResult TfrmLoadVOKData::Upload(TRouterInterface& router, const TFlowEvents& events) {
  return SendMasterSourceTable(router, *FImage, FRouterVersion, FState, events);
}

}  // namespace kel
