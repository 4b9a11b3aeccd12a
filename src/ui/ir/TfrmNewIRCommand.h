// The command dialog: one icon's label, and whether it sends one key of its device or plays a
// script (edited in the script editor). Ctrl-click shows the icon's action code.
#pragma once

#include <QDialog>

#include "base/Prompts.h"
#include "ir/IRDeviceEdit.h"
#include "ir/IRSystem.h"
#include "router/RouterInterface.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kel {

class TfrmIRScripts;

inline constexpr int kIconLabelLength = 8;

class TfrmNewIRCommand : public QDialog {
  Q_OBJECT

 public:
  TfrmNewIRCommand(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent = nullptr);

  // The script editor "Create / Edit Script..." opens; set by the dialogs' owner.
  TfrmIRScripts* Scripts = nullptr;

  // Edits `command`, an icon of `device`, with the module in `bay`; true when closed with "OK".
  // "Cancel" leaves the command as it was, apart from script changes the editor accepted.
  bool Execute(TRouterInterface& router, TIRDevice& device, int bay, TIRCommand& command);

  void rbSendSingleClick();
  void rbPlayScriptClick();
  void btnScriptClick();
  void btnOKClick();

  const TDeviceKeys& Keys() const { return FKeys; }

  QLabel* lblDescription;
  QLabel* lblLabel;  // "Label:"
  QLineEdit* edtLabel;
  QRadioButton* rbSendSingle;
  QLabel* lblSelectCode;
  QComboBox* cbKey;
  QLabel* lblNoKeys;
  QRadioButton* rbPlayScript;
  QPushButton* btnScript;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QLabel* lblActionCode;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void EnableChoice();

  TUserPrompts& FPrompts;
  TIRSystem& FIR;
  TRouterInterface* FRouter = nullptr;
  TIRDevice* FDevice = nullptr;
  TIRCommand* FCommand = nullptr;
  int FBay = 0;
  TDeviceKeys FKeys;
  int FKeyOffset = 0;
};

}  // namespace kel
