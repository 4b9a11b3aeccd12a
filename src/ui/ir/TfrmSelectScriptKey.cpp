/*
 * Lets the user pick a device and one of its keys for a script's send-key step. FDevices and FKeys
 * mirror the rows of the two lists, so a row number is enough to find the device or the key, and
 * each must be refilled together with its widget. Execute fills both and preselects the step's
 * key, a change of device refills the keys, and btnOKClick writes the choice into the step.
 */
#include "ui/ir/TfrmSelectScriptKey.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "flows/IRLearning.h"
#include "flows/IRScripts.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"
#include "ui/ir/KeyListRows.h"

namespace kel {

TfrmSelectScriptKey::TfrmSelectScriptKey(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FIR(ir) {
  setObjectName("frmSelectScriptKey");
  setWindowTitle(tr("Select Key"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  cbDevices = NewNamed<QComboBox>(this, "cbDevices");
  cbDevices->setAccessibleName(tr("Device"));
  cbDevices->setMinimumWidth(300);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Edit Device..."));
  Label7 = NewNamed<QLabel>(this, "Label7", tr("Available Key Codes"));
  lbKeyCodes = NewNamed<QListWidget>(this, "lbKeyCodes");
  lbKeyCodes->setAccessibleName(tr("Available Key Codes"));
  lbKeyCodes->setMinimumSize(420, 260);
  btnTest = NewNamed<QPushButton>(this, "btnTest", tr("Test Selected Key"));
  btnOK = NewNamed<QPushButton>(this, "btnOK", tr("OK"));
  btnOK->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Cancel"));

  const auto guarded = [this](void (TfrmSelectScriptKey::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
    };
  };
  // This signal also fires when code changes the index, hence the blocker in FillDevices.
  connect(cbDevices, &QComboBox::currentIndexChanged, this,
          guarded(&TfrmSelectScriptKey::cbDevicesChange));
  connect(Button1, &QPushButton::clicked, this, guarded(&TfrmSelectScriptKey::Button1Click));
  connect(btnTest, &QPushButton::clicked, this, guarded(&TfrmSelectScriptKey::btnTestClick));
  connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmSelectScriptKey::btnOKClick));
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* device = new QHBoxLayout;
  device->addWidget(cbDevices, 1);
  device->addWidget(Button1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnTest);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(device);
  layout->addSpacing(6);
  layout->addWidget(Label7);
  layout->addWidget(lbKeyCodes);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmSelectScriptKey::Execute(TIRScriptCommand_SendKey& command, TRouterInterface& router,
                                  int bay) {
  FCommand = &command;
  FRouter = &router;
  FBay = bay;
  FillDevices(command.Device);
  FillKeys();
  const int row = RowOfKey(FKeys, {command.Learned, command.KeyIndex});
  // Three cases: a key that is found gets selected; a step with KeyIndex -1 has no key yet and
  // starts at the first row; a key that is set but missing from the list is not replaced by
  // another one here.
  if (row >= 0)
    lbKeyCodes->setCurrentRow(row);
  else if (command.KeyIndex == -1 && lbKeyCodes->count() > 0)
    lbKeyCodes->setCurrentRow(0);
  const bool accepted = exec() == QDialog::Accepted;
  FCommand = nullptr;
  FRouter = nullptr;
  return accepted;
}

// Gives null while no device is chosen, when the box's index is -1. Callers have to test for that.
TIRDevice* TfrmSelectScriptKey::SelectedDevice() const {
  const int row = cbDevices->currentIndex();
  return row >= 0 && row < static_cast<int>(FDevices.size()) ? FDevices[static_cast<size_t>(row)]
                                                             : nullptr;
}

// Rebuilt at each use: the slots may hold other devices than last time.
void TfrmSelectScriptKey::FillDevices(const TIRDevice* select) {
  // Clearing the box and adding the first item both change the current index. Unblocked, that
  // would run cbDevicesChange while the rows are still being built. Callers therefore call
  // FillKeys themselves afterwards.
  const QSignalBlocker quiet(cbDevices);
  cbDevices->clear();
  FDevices.clear();
  const TInputList* inputs = Inputs ? Inputs() : nullptr;
  for (const auto& slot : FIR.IRDevices) {
    TIRDevice* device = slot.get();
    // A device held by several slots gets one row. Slots holding A, A, nothing and B give the rows
    // A and B, so a row number is not a slot number.
    if (!device || std::find(FDevices.begin(), FDevices.end(), device) != FDevices.end()) continue;
    const TInput* input = inputs ? DeviceInput(*device, *inputs) : nullptr;
    FDevices.push_back(device);
    cbDevices->addItem(
        FromText((input ? input->Name : std::string()) + " (" + device->Description + ")"));
  }
  // A null device, or one that is no longer in the slots, leaves the box without a selection.
  const auto at = std::find(FDevices.begin(), FDevices.end(), select);
  cbDevices->setCurrentIndex(
      select && at != FDevices.end() ? static_cast<int>(at - FDevices.begin()) : -1);
}

// With no device an empty key set replaces the old one, so keys of the previous device cannot be
// picked.
void TfrmSelectScriptKey::FillKeys() {
  TIRDevice* device = SelectedDevice();
  FKeys = device ? DeviceKeys(FIR.Library, *device) : TDeviceKeys{};
  FillKeyRows(*lbKeyCodes, FKeys);
}

void TfrmSelectScriptKey::cbDevicesChange() {
  FillKeys();
  if (lbKeyCodes->count() > 0) lbKeyCodes->setCurrentRow(0);
}

void TfrmSelectScriptKey::Button1Click() {
  TIRDevice* device = SelectedDevice();
  if (!device || !FRouter || !EditDevice) return;
  // EditDevice wants a slot number, so the first slot holding the device is searched for: with A,
  // A, B in the slots, B is row 1 but slot 2.
  const auto slot = std::find_if(FIR.IRDevices.begin(), FIR.IRDevices.end(),
                                 [device](const auto& held) { return held.get() == device; });
  if (slot == FIR.IRDevices.end()) return;
  // Taken before the edit, because refilling FKeys may put another key at the same row.
  const TKeyChoice before = KeyOfRow(FKeys, lbKeyCodes->currentRow());
  EditDevice(*FRouter, static_cast<int>(slot - FIR.IRDevices.begin()), FBay);
  FillDevices(device);
  FillKeys();
  // The same key again where the list still has it (its type's label may have changed).
  const int row = RowOfKey(FKeys, before);
  if (row >= 0)
    lbKeyCodes->setCurrentRow(row);
  else if (lbKeyCodes->count() > 0)
    lbKeyCodes->setCurrentRow(0);
}

void TfrmSelectScriptKey::btnTestClick() {
  TIRDevice* device = SelectedDevice();
  const int row = lbKeyCodes->currentRow();
  if (!device || !FRouter || row < 0 || row >= static_cast<int>(FKeys.Items.size())) return;
  // A temporary command carries the key to the module, so a test leaves the step being edited
  // untouched.
  TIRCommand trial;
  const TKeyChoice key = KeyOfRow(FKeys, row);
  trial.Learned = key.Learned;
  trial.KeyIndex = key.KeyIndex;
  std::optional<int> result;
  {
    TWaitCursor wait;
    // These buttons are off only while the key is being sent; the block ends before an error
    // message can open.
    TDisabledWhile busy{btnTest, btnOK, Button1, Button2};
    result = SendIconKey(*FRouter, FIR.Library, *device, trial, FBay);
  }
  // No result and a result of 0 both pass silently; another code is shown as an error.
  if (result && *result != 0)
    FPrompts.Message(TMsgType::Error, kApplicationTitle, KeySendFailedText(*result));
}

void TfrmSelectScriptKey::btnOKClick() {
  if (FCommand) {
    // Key and device are stored together, since a key index has meaning only for the device whose
    // list it came from.
    const TKeyChoice key = KeyOfRow(FKeys, lbKeyCodes->currentRow());
    FCommand->Learned = key.Learned;
    FCommand->KeyIndex = key.KeyIndex;
    FCommand->Device = SelectedDevice();
  }
  accept();
}

}  // namespace kel
