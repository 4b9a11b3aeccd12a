// The device dialog: what equipment sits on an input (a library device chosen by type,
// manufacturer and code, or a user-defined one), its keys tried through the RAX-232, and its
// learned keys deleted or added (through the learn dialog).
//
// The IR window opens it for a slot with
//   changed = frmIRTest->ExecuteForSlot(router, ir, slot, module.Bay);
// which captions it "Define Device on Input n" (or "... Router Input") and edits
// ir.IRDevices[slot]; the result says whether the device changed (accepted, or learned keys added
// or deleted, which stay even when the dialog is cancelled).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "base/Prompts.h"
#include "ir/IRDeviceEdit.h"
#include "ir/IRSystem.h"
#include "router/RouterInterface.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kel {

class TfrmIRLearnKey;

class TfrmIRTest : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmIRTest(TUserPrompts& prompts, QWidget* parent = nullptr);

  // The learn dialog "Learn Key..." opens; set by the dialogs' owner.
  TfrmIRLearnKey* LearnKey = nullptr;

  // Edits `device` with the module in `bay` (1..4) under the caption already set; true when the
  // device changed. "OK" writes its library code, user-defined state and description and sets
  // ir.IRConfigModified; so does adding or deleting a learned key.
  bool Execute(TRouterInterface& router, TIRSystem& ir, TIRDevice& device, int bay);
  // The same for slot 0..8's device, captioned for the slot; false for a slot that holds none.
  bool ExecuteForSlot(TRouterInterface& router, TIRSystem& ir, int slot, int bay);

  void cbDeviceTypeChange();
  void cbManufacturerChange();
  void cbUserDefinedClick();
  void btnTestClick();
  void btnDeleteClick();
  void btnLearnClick();
  void btnOKClick();

  QLabel* Label3;  // "Infrared Code Data"
  QLabel* Label4;  // "Device Type"
  QComboBox* cbDeviceType;
  QCheckBox* cbUserDefined;
  QLabel* Label5;  // "Manufacturer"
  QComboBox* cbManufacturer;
  QLabel* Label6;  // "Device Code"
  QComboBox* cbDeviceCode;
  QLabel* Label1;  // "Description"
  QLineEdit* edtDescription;
  QLabel* Label7;           // "Available Key Codes"
  QListWidget* lbKeyCodes;  // learned keys in green
  QPushButton* btnTest;
  QPushButton* btnDelete;
  QPushButton* btnLearn;
  QPushButton* btnOK;
  QPushButton* Button2;  // "Cancel"

 private:
  std::string SelectedTypeCode() const;      // empty without a type
  std::string SelectedManufacturer() const;  // empty without one
  std::string SelectedCode() const;
  void FillManufacturers();
  void FillCodes();
  void FillKeyList();
  void SetDefaultDescription();
  // The three lists as drop-down lists or showing "User Defined", disabled.
  void ShowUserDefined(bool userDefined);
  void KeysChanged();

  TUserPrompts& FPrompts;
  TRouterInterface* FRouter = nullptr;
  TIRSystem* FIR = nullptr;
  TIRDevice* FDevice = nullptr;
  int FBay = 0;
  bool FUserDefinedShown = false;
  bool FKeysChanged = false;
  std::vector<std::string> FManufacturers;
  std::vector<std::string> FCodes;
  std::vector<TKeyListItem> FKeyItems;
};

}  // namespace kel
