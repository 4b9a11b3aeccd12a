// Saving the IR configuration into the RAX-232 module: the nine devices converted into the
// module's tables and written to the module in one bay.
#pragma once

#include <functional>

#include "ui/ir/RAXTablesDialog.h"

namespace kel {

class TfrmLoadRAXData : public TRAXTablesDialog {
  Q_OBJECT

 public:
  static constexpr int kSaved = 1;
  static constexpr int kNotSaved = 2;

  TfrmLoadRAXData(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent = nullptr);

  // Shows the dialog for the module in `bay`, the devices bound to `inputs`: kSaved after a
  // successful write, kNotSaved after a failed one or "Close".
  int Execute(TRouterInterface& router, TRouterImage& image, int bay, const TInputList& inputs);

  // "Start Download": asks first; with the Control key held the tables are only built in the
  // router image and the dialog stays open.
  void StartDownload();

  // Whether the Control key is down; the keyboard's state unless a test says otherwise.
  std::function<bool()> ControlKeyDown;

 private:
  void btnStartClick();
};

}  // namespace kel
