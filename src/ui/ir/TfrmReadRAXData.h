// Reading the IR configuration from the RAX-232 module: the module's tables into the router
// image and from there into the nine device slots.
#pragma once

#include "ui/ir/RAXTablesDialog.h"

namespace kel {

class TfrmReadRAXData : public TRAXTablesDialog {
  Q_OBJECT

 public:
  static constexpr int kRead = 1;
  static constexpr int kNotRead = 2;

  TfrmReadRAXData(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent = nullptr);

  // Shows the dialog for the module in `bay`, the devices bound to `inputs`: kRead once the
  // devices were read, kNotRead on "Close".
  int Execute(TRouterInterface& router, TRouterImage& image, int bay, const TInputList& inputs);

  // "Start Reading": a read that fails, or tables that do not convert, are told and the dialog
  // stays open with the slots as they were.
  void StartReading();

 private:
  void btnStartClick();
};

}  // namespace kel
