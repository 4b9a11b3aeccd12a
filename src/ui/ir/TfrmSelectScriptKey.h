// The script editor's key chooser: a device of the nine slots and one of its keys for a send-key
// step, tried through the module; "Edit Device..." opens the device dialog for that device.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "base/Prompts.h"
#include "ir/IRDeviceEdit.h"
#include "ir/IRSystem.h"
#include "router/RouterInterface.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kel {

class TfrmSelectScriptKey : public QDialog {
  Q_OBJECT

 public:
  TfrmSelectScriptKey(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent = nullptr);

  // --- Hooks, set by the owner of the dialogs ---
  // The input list that names the devices' inputs (null: no names).
  std::function<const TInputList*()> Inputs;
  // Opens the device dialog for the device in `slot` with the module in `bay`.
  std::function<void(TRouterInterface& router, int slot, int bay)> EditDevice;

  // Sets Device, Learned and KeyIndex of `command` from the choice; true when closed with "OK".
  bool Execute(TIRScriptCommand_SendKey& command, TRouterInterface& router, int bay);

  void cbDevicesChange();
  void Button1Click();  // "Edit Device..."
  void btnTestClick();
  void btnOKClick();

  TIRDevice* SelectedDevice() const;
  const TDeviceKeys& Keys() const { return FKeys; }

  QComboBox* cbDevices;
  QPushButton* Button1;
  QLabel* Label7;
  QListWidget* lbKeyCodes;
  QPushButton* btnTest;
  QPushButton* btnOK;
  QPushButton* Button2;  // "Cancel"

 private:
  void FillDevices(const TIRDevice* select);
  void FillKeys();

  TUserPrompts& FPrompts;
  TIRSystem& FIR;
  TIRScriptCommand_SendKey* FCommand = nullptr;
  TRouterInterface* FRouter = nullptr;
  int FBay = 0;
  std::vector<TIRDevice*> FDevices;  // cbDevices' rows
  TDeviceKeys FKeys;                 // lbKeyCodes' rows
};

}  // namespace kel
