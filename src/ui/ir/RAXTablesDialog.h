// What the two RAX-232 table dialogs share: the cable warning, the activity text above the bar,
// a start button and "Close", and the module, inputs and IR state one opening works on.
#pragma once

#include "base/Prompts.h"
#include "ir/IRSystem.h"
#include "model/Inputs.h"
#include "router/RouterInterface.h"
#include "ui/common/DialogKit.h"

class QLabel;

namespace kel {

class TRAXTablesDialog : public TTransferDialog {
  Q_OBJECT

 public:
  QLabel* lblWarning;
  QLabel* lblActivity;
  // ProgressBar1, btnStart and btnClose come from TTransferDialog.

 protected:
  TRAXTablesDialog(TUserPrompts& prompts, TIRSystem& ir, const char* objectName,
                   const QString& caption, const QString& startCaption, QWidget* parent);

  // Shows the dialog for the module in `bay`, the router's progress on the bar while it is open.
  int Open(TRouterInterface& router, TRouterImage& image, int bay, const TInputList& inputs);
  bool IsOpen() const { return FRouter != nullptr; }

  TUserPrompts& FPrompts;
  TIRSystem& FIR;
  TRouterInterface* FRouter = nullptr;
  TRouterImage* FImage = nullptr;  // the module's tables pass through it
  int FBay = 0;
  const TInputList* FInputs = nullptr;
};

}  // namespace kel
