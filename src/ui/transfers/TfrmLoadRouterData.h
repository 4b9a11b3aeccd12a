// "Save All Changes to System": the router options table alone.
#pragma once

#include "ui/transfers/UploadDialog.h"

namespace kel {

class TAppState;

class TfrmLoadRouterData : public TUploadDialog {
  Q_OBJECT

 public:
  TfrmLoadRouterData(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Shows the dialog; a download closes it with QDialog::Accepted when the table was written and
  // QDialog::Rejected when not, as "Close" does.
  int Execute(TRouterInterface& router, const TRouterImage& image);

 protected:
  TFlowResult Upload(TRouterInterface& router, const TFlowEvents& events) override;
  int ResultAfter(const TFlowResult& outcome) const override {
    return outcome.Ok ? QDialog::Accepted : QDialog::Rejected;
  }

 private:
  TAppState& FState;
  const TRouterImage* FImage = nullptr;  // while open
};

}  // namespace kel
