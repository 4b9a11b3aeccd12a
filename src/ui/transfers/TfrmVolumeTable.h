// "Load Volume Table": the default volume curve (default.vtb of the program folder) into one
// connected controller, which then needs a reboot before it takes anything else.
#pragma once

#include <vector>

#include "base/Prompts.h"
#include "flows/ControllerUpdates.h"
#include "router/RouterInterface.h"
#include "ui/common/DialogKit.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kel {

class TAppState;

class TfrmVolumeTable : public TTransferDialog {
  Q_OBJECT

 public:
  TfrmVolumeTable(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Lists the connected controllers and shows the dialog. A download closes it with
  // QDialog::Accepted when the table was sent and QDialog::Rejected when not; "Close" gives
  // QDialog::Accepted.
  int Execute(TRouterInterface& router, const TControllerList& controllers);

  // "Start Download": checks the file and the choice, asks, then sends.
  void StartDownload();

  QGroupBox* GroupBox1;  // "Volume Table to Load:"
  QRadioButton* rbDefault;
  QRadioButton* rbCustom;  // never offered: no custom table file is used
  QLabel* Label1;          // "Controller to Update:"
  QComboBox* cbController;
  QLabel* Label2;  // "Progress:"
  // ProgressBar1, btnStart ("Start Download") and btnClose come from TTransferDialog.

 private:
  void btnStartClick();

  TUserPrompts& FPrompts;
  TAppState& FState;
  TRouterInterface* FRouter = nullptr;
  std::vector<TControllerEntry> FEntries;  // as cbController lists them
};

}  // namespace kel
