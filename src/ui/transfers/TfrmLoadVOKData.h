// "Save Master Source Table to Router": the controller tables (the sub-zones' too on routers that
// hold them) and then the router options table, the table being sent named above the bar.
#pragma once

#include <string>

#include "ui/transfers/UploadDialog.h"

namespace kel {

class TAppState;

class TfrmLoadVOKData : public TUploadDialog {
  Q_OBJECT

 public:
  TfrmLoadVOKData(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Shows the dialog for the router of that primary version text. A download closes it with
  // QDialog::Accepted however it ended (see Outcome()); "Close" gives QDialog::Rejected.
  int Execute(TRouterInterface& router, const TRouterImage& image,
              const std::string& routerVersion);

 protected:
  TFlowResult Upload(TRouterInterface& router, const TFlowEvents& events) override;
  int ResultAfter(const TFlowResult&) const override { return QDialog::Accepted; }

 private:
  TAppState& FState;
  std::string FRouterVersion;
  const TRouterImage* FImage = nullptr;  // while open
};

}  // namespace kel
