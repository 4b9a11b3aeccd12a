/*
 * Runs a modal dialog that edits one device in place: its library code or user-defined state, its
 * description and its learned keys. Execute stores the router, system, device and bay in members,
 * shows the device's present choices and then blocks in exec() while button and combo handlers
 * work on those members. Choices cascade from type to manufacturer to code, and the key list
 * follows the type, so a change higher up refills what depends on it. The string vectors behind
 * the combo boxes and FKeyItems behind the key list run parallel to the rows shown, so a row
 * number indexes both. Choices and description reach the device on OK, whereas learned keys change
 * at once and survive Cancel.
 */
#include "ui/ir/TfrmIRTest.h"
#include "base/TrNoop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>

#include "base/TextCase.h"
#include "flows/IRLearning.h"
#include "flows/SourceEdits.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"
#include "ui/ir/TfrmIRLearnKey.h"

namespace kel {
namespace {

const QColor kLearnedColour(0, 128, 0);

// The row whose text equals `text` (ignoring case when asked); -1 when none.
int FindRow(const std::vector<std::string>& rows, const std::string& text, bool ignoreCase) {
  // The first match wins. Callers treat -1 as "leave the current choice", so a text missing from
  // the list keeps the row that Fill selected.
  for (size_t i = 0; i < rows.size(); ++i)
    if (ignoreCase ? SameTextIgnoringCase(rows[i], text) : rows[i] == text)
      return static_cast<int>(i);
  return -1;
}

// Replaces the rows and selects the first, or -1 when there are none. Signals are blocked because
// clearing and adding rows moves the current index, which would run the change handlers on a
// half-filled list; callers therefore refill dependent lists themselves.
void Fill(QComboBox& box, const std::vector<std::string>& rows) {
  const QSignalBlocker quiet(box);
  box.clear();
  for (const auto& row : rows) box.addItem(FromText(row));
  box.setCurrentIndex(rows.empty() ? -1 : 0);
}

}  // namespace

TfrmIRTest::TfrmIRTest(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmIRTest");
  setWindowTitle(tr("Device on Input 1"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label3 = NewNamed<QLabel>(this, "Label3", tr("Infrared Code Data"));
  QFont bold = Label3->font();
  bold.setBold(true);
  Label3->setFont(bold);
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Device Type"));
  cbDeviceType = NewNamed<QComboBox>(this, "cbDeviceType");
  Label4->setBuddy(cbDeviceType);
  cbUserDefined = NewNamed<QCheckBox>(this, "cbUserDefined", tr("User Defined Device"));
  Label5 = NewNamed<QLabel>(this, "Label5", tr("Manufacturer"));
  cbManufacturer = NewNamed<QComboBox>(this, "cbManufacturer");
  Label5->setBuddy(cbManufacturer);
  Label6 = NewNamed<QLabel>(this, "Label6", tr("Device Code"));
  cbDeviceCode = NewNamed<QComboBox>(this, "cbDeviceCode");
  Label6->setBuddy(cbDeviceCode);
  for (QComboBox* box : {cbDeviceType, cbManufacturer, cbDeviceCode}) {
    box->setMinimumWidth(220);
    box->setMaxVisibleItems(20);
  }
  Label1 = NewNamed<QLabel>(this, "Label1", tr("Description"));
  edtDescription = NewNamed<QLineEdit>(this, "edtDescription");
  Label1->setBuddy(edtDescription);
  Label7 = NewNamed<QLabel>(this, "Label7", tr("Available Key Codes"));
  lbKeyCodes = NewNamed<QListWidget>(this, "lbKeyCodes");
  lbKeyCodes->setAccessibleName(tr("Available Key Codes"));
  lbKeyCodes->setMinimumSize(300, 260);
  btnTest = NewNamed<QPushButton>(this, "btnTest", tr("Test Key"));
  btnDelete = NewNamed<QPushButton>(this, "btnDelete", tr("Delete Key"));
  btnLearn = NewNamed<QPushButton>(this, "btnLearn", tr("Learn Key..."));
  btnOK = NewNamed<QPushButton>(this, "btnOK", tr("OK"));
  btnOK->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Cancel"));

  // Turns a handler into a slot that runs through Guarded with this dialog's prompts. The inner
  // lambda takes no parameters, so Qt drops the signal's index or checked argument and handlers
  // read the state from the controls instead.
  const auto guarded = [this](void (TfrmIRTest::*handler)()) {
    return [this, handler] {
      Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
    };
  };
  connect(cbDeviceType, &QComboBox::currentIndexChanged, this,
          guarded(&TfrmIRTest::cbDeviceTypeChange));
  connect(cbManufacturer, &QComboBox::currentIndexChanged, this,
          guarded(&TfrmIRTest::cbManufacturerChange));
  // The clicked signal comes from the user and not from setChecked, so showing a device's state in
  // code doesn't trigger the handler that resets the choices.
  connect(cbUserDefined, &QCheckBox::clicked, this, guarded(&TfrmIRTest::cbUserDefinedClick));
  connect(btnTest, &QPushButton::clicked, this, guarded(&TfrmIRTest::btnTestClick));
  connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmIRTest::btnDeleteClick));
  connect(btnLearn, &QPushButton::clicked, this, guarded(&TfrmIRTest::btnLearnClick));
  connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmIRTest::btnOKClick));
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* choice = new QGridLayout;
  choice->addWidget(Label3, 0, 0, 1, 2);
  choice->addWidget(Label4, 1, 0);
  choice->addWidget(cbDeviceType, 1, 1);
  choice->addWidget(cbUserDefined, 2, 1);
  choice->addWidget(Label5, 3, 0);
  choice->addWidget(cbManufacturer, 3, 1);
  choice->addWidget(Label6, 4, 0);
  choice->addWidget(cbDeviceCode, 4, 1);
  choice->addWidget(Label1, 5, 0);
  choice->addWidget(edtDescription, 5, 1);
  choice->setColumnStretch(1, 1);
  auto* keyButtons = new QVBoxLayout;
  keyButtons->addWidget(btnTest);
  keyButtons->addWidget(btnDelete);
  keyButtons->addWidget(btnLearn);
  keyButtons->addStretch();
  auto* keys = new QGridLayout;
  keys->addWidget(Label7, 0, 0);
  keys->addWidget(lbKeyCodes, 1, 0);
  keys->addLayout(keyButtons, 1, 1);
  auto* closing = new QHBoxLayout;
  closing->addStretch();
  closing->addWidget(btnOK);
  closing->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(choice);
  layout->addSpacing(8);
  layout->addLayout(keys);
  layout->addSpacing(4);
  layout->addLayout(closing);
  // Ties the dialog to its size hint, so the user can't resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// An out-of-range or empty slot is refused before the caption is touched, and no dialog opens.
bool TfrmIRTest::ExecuteForSlot(TRouterInterface& router, TIRSystem& ir, int slot, int bay) {
  if (slot < 0 || slot >= static_cast<int>(ir.IRDevices.size()) || !ir.IRDevices[slot])
    return false;
  setWindowTitle(QString::fromStdString(DefineDeviceCaption(slot)));
  return Execute(router, ir, *ir.IRDevices[static_cast<size_t>(slot)], bay);
}

bool TfrmIRTest::Execute(TRouterInterface& router, TIRSystem& ir, TIRDevice& device, int bay) {
  FRouter = &router;
  FIR = &ir;
  FDevice = &device;
  FBay = bay;
  // Reset at each opening, since the dialog object is reused and a change to an earlier device
  // must not count for this one.
  FKeysChanged = false;
  btnTest->setEnabled(true);
  btnLearn->setEnabled(true);
  // The choices stay from one opening to the next; the first fills them.
  if (cbDeviceType->currentIndex() < 0) {
    {
      // The first addItem into an empty combo box makes row 0 current and would fire
      // cbDeviceTypeChange with the types still incomplete. FillManufacturers is called once
      // afterwards instead.
      const QSignalBlocker quiet(cbDeviceType);
      cbDeviceType->clear();
      for (const auto& type : DeviceTypeLookup) cbDeviceType->addItem(type.Name);
      cbDeviceType->setCurrentIndex(0);
    }
    FillManufacturers();
  }
  // Stays null for a user-defined device and for an index outside the library, such as the -1 that
  // btnOKClick stores with user-defined devices.
  const CodeRec* record = nullptr;
  if (!device.UserDefined && device.CodeIndex >= 0 &&
      device.CodeIndex < ir.Library.DeviceCodeCount())
    record = &ir.Library.DeviceCodes[static_cast<size_t>(device.CodeIndex)];
  if (device.UserDefined) {
    ShowUserDefined(true);
    if (!device.Description.empty()) edtDescription->setText(FromText(device.Description));
    FillKeyList();
  } else {
    // Must come before the key list is filled, because SelectedTypeCode returns an empty code as
    // long as the user-defined state is shown.
    ShowUserDefined(false);
    // With no library record to show, the choices left from the previous opening stand, and the
    // description is derived from them.
    if (!record) {
      SetDefaultDescription();
      FillKeyList();
    } else {
      {
        const QSignalBlocker quiet(cbDeviceType);
        cbDeviceType->setCurrentIndex(DeviceTypeIndex(record->DeviceType));
      }
      // Restoring the record goes from type to manufacturer to code, as each list is built from
      // the choice before it. This call also fills the codes for the first manufacturer; FillCodes
      // below replaces them once the record's own manufacturer is selected.
      FillManufacturers();
      {
        const QSignalBlocker quiet(cbManufacturer);
        const int row = FindRow(FManufacturers, record->Manufacturer, true);
        if (row >= 0) cbManufacturer->setCurrentIndex(row);
      }
      FillCodes();
      // Codes must match exactly, while the manufacturer above is matched ignoring case. No
      // blocker is needed here, since no handler is connected to cbDeviceCode.
      const int row = FindRow(FCodes, record->Code, false);
      if (row >= 0) cbDeviceCode->setCurrentIndex(row);
      edtDescription->setText(FromText(device.Description));
      FillKeyList();
    }
  }
  const bool accepted = exec() == QDialog::Accepted;
  // The device is borrowed for the length of exec(). Clearing the pointer makes FillKeyList and
  // the delete, learn and OK handlers return early if they run outside it.
  FDevice = nullptr;
  // Cancel after adding or deleting a learned key still returns true, since that change has
  // already been made to the device.
  return accepted || FKeysChanged;
}

// The library's own texts for the rows chosen, never the combo boxes' text read back.
std::string TfrmIRTest::SelectedManufacturer() const {
  const int row = cbManufacturer->currentIndex();
  return row >= 0 && row < static_cast<int>(FManufacturers.size())
             ? FManufacturers[static_cast<size_t>(row)]
             : std::string();
}

std::string TfrmIRTest::SelectedCode() const {
  const int row = cbDeviceCode->currentIndex();
  return row >= 0 && row < static_cast<int>(FCodes.size()) ? FCodes[static_cast<size_t>(row)]
                                                           : std::string();
}

std::string TfrmIRTest::SelectedTypeCode() const {
  const int index = cbDeviceType->currentIndex();
  // The type combo box can keep a valid index while it shows the user-defined text, so the flag is
  // tested as well as the range.
  if (FUserDefinedShown || index < 0 || index >= kDeviceTypeCount) return {};
  return DeviceTypeLookup[static_cast<size_t>(index)].Code;
}

// Refills everything below the type. The key list is built from the type and the device, not from
// the manufacturer, which is why cbManufacturerChange calls FillCodes alone.
void TfrmIRTest::FillManufacturers() {
  const int index = cbDeviceType->currentIndex();
  FManufacturers =
      FIR && index >= 0
          ? FIR->Library.ListManufacturers(DeviceTypeLookup[static_cast<size_t>(index)].Code)
          : std::vector<std::string>{};
  Fill(*cbManufacturer, FManufacturers);
  FillKeyList();
  FillCodes();
}

void TfrmIRTest::FillCodes() {
  const int index = cbDeviceType->currentIndex();
  const std::string manufacturer = SelectedManufacturer();
  FCodes = FIR && index >= 0 ? FIR->Library.ListDeviceCodes(
                                   DeviceTypeLookup[static_cast<size_t>(index)].Code, manufacturer)
                             : std::vector<std::string>{};
  Fill(*cbDeviceCode, FCodes);
}

void TfrmIRTest::FillKeyList() {
  if (!FIR || !FDevice) return;
  // Read before clear() loses it, so the selection stays at the same position after a refill. With
  // 8 keys, deleting row 5 leaves 7 and selects row 5 again, now the following key; deleting row 7
  // fails the test 7 < 7 and selects row 0.
  const int previous = lbKeyCodes->currentRow();
  FKeyItems =
      DeviceKeyList(FIR->Library, SelectedTypeCode(), *FDevice, !cbUserDefined->isChecked());
  lbKeyCodes->clear();
  for (const auto& item : FKeyItems) {
    auto* row = new QListWidgetItem(FromText(item.Text), lbKeyCodes);
    if (item.Learned) row->setForeground(kLearnedColour);
  }
  if (!FKeyItems.empty())
    lbKeyCodes->setCurrentRow(
        previous >= 0 && previous < static_cast<int>(FKeyItems.size()) ? previous : 0);
}

// Overwrites whatever the description field holds, including typed text, whenever the type or
// manufacturer changes. A user-defined device keeps its text.
void TfrmIRTest::SetDefaultDescription() {
  if (FUserDefinedShown) return;
  const int index = cbDeviceType->currentIndex();
  const std::string type = index >= 0 && index < kDeviceTypeCount
                               ? DeviceTypeLookup[static_cast<size_t>(index)].Name
                               : std::string();
  edtDescription->setText(FromText(DefaultDeviceDescription(type, SelectedManufacturer())));
}

// The flag is set first, as the selection helpers and change handlers depend on it. The boxes
// become editable because a plain drop-down list can only show one of its rows, and the
// user-defined text isn't one; making them non-editable again brings the rows back.
void TfrmIRTest::ShowUserDefined(bool userDefined) {
  FUserDefinedShown = userDefined;
  {
    const QSignalBlocker quiet(cbUserDefined);
    cbUserDefined->setChecked(userDefined);
  }
  for (QComboBox* box : {cbDeviceType, cbManufacturer, cbDeviceCode}) {
    const QSignalBlocker quiet(box);
    if (userDefined) {
      box->setEditable(true);
      box->setEditText(kUserDefinedChoice);
    } else if (box->isEditable()) {
      box->setEditable(false);
    }
    box->setEnabled(!userDefined);
  }
}

void TfrmIRTest::cbDeviceTypeChange() {
  if (FUserDefinedShown) return;
  // The manufacturers come first because the default description includes the one selected.
  FillManufacturers();
  SetDefaultDescription();
}

void TfrmIRTest::cbManufacturerChange() {
  if (FUserDefinedShown) return;
  FillCodes();
  SetDefaultDescription();
}

void TfrmIRTest::cbUserDefinedClick() {
  if (cbUserDefined->isChecked()) {
    ShowUserDefined(true);
    edtDescription->setText(kUserDefinedDescription);
  } else {
    ShowUserDefined(false);
    // Unticking the box starts again from the first type rather than from an earlier choice.
    // FillManufacturers then rebuilds the lists that depend on it, as the blocked signals didn't.
    for (QComboBox* box : {cbDeviceType, cbManufacturer, cbDeviceCode}) {
      const QSignalBlocker quiet(box);
      if (box->count() > 0) box->setCurrentIndex(0);
    }
    FillManufacturers();
    SetDefaultDescription();
  }
  // Needed when the box has just been ticked: that branch refills nothing, yet the key list
  // depends on both the type code and the tick.
  FillKeyList();
}

void TfrmIRTest::btnTestClick() {
  const int row = lbKeyCodes->currentRow();
  if (!FRouter || !FIR || row < 0 || row >= static_cast<int>(FKeyItems.size())) return;
  TWaitCursor wait;
  // Held in an optional so that it can be ended before the function returns: the buttons and the
  // cursor are restored before an error message appears.
  std::optional<TDisabledWhile> busy;
  busy.emplace(std::initializer_list<QWidget*>{btnTest, btnDelete, btnLearn, btnOK, Button2});
  const std::string problem = TestKey(*FRouter, FIR->Library, FKeyItems[static_cast<size_t>(row)],
                                      SelectedTypeCode(), SelectedCode(), FBay);
  busy.reset();
  wait.Restore();
  if (!problem.empty()) FPrompts.Message(TMsgType::Error, kApplicationTitle, problem);
}

void TfrmIRTest::btnDeleteClick() {
  const int row = lbKeyCodes->currentRow();
  if (!FIR || !FDevice || row < 0 || row >= static_cast<int>(FKeyItems.size())) return;
  const TKeyListItem& item = FKeyItems[static_cast<size_t>(row)];
  // Keys from the library have no learned entry to delete, so they get an explanation and the
  // device stays as it is.
  if (!item.Learned) {
    FPrompts.Message(TMsgType::Information, kApplicationTitle, kLibraryKeyDelete);
    return;
  }
  if (!DeleteLearnedKey(FIR->IRDevices, *FDevice, item.Learned)) {
    FPrompts.Message(TMsgType::Error, kApplicationTitle, kKeyDeleteFailed);
    return;
  }
  KeysChanged();
  // Rebuilds FKeyItems, which leaves the reference `item` above dangling; don't use it past this
  // point.
  FillKeyList();
}

void TfrmIRTest::btnLearnClick() {
  if (!LearnKey || !FRouter || !FIR || !FDevice) return;
  // The learn dialog's result is judged by the number of keys: 3 before and 4 after marks a
  // change, 3 and 3 doesn't. The list is refilled either way.
  const size_t before = FDevice->LearnedKeys.size();
  LearnKey->Execute(*FRouter, *FIR, *FDevice, FBay);
  if (FDevice->LearnedKeys.size() != before) KeysChanged();
  FillKeyList();
}

void TfrmIRTest::btnOKClick() {
  if (!FIR || !FDevice) return;
  // Converted before anything is written, so text that can't be stored leaves the device untouched
  // and the dialog open for correction.
  const std::optional<std::string> description = ToText(edtDescription->text());
  if (!description)
    return RefuseUnstorableText(FPrompts, KEL_TR_NOOP("kel::Messages", "device description"),
                                edtDescription->text().toStdString());
  if (cbDeviceType->currentIndex() < 0 || cbUserDefined->isChecked()) {
    FDevice->UserDefined = true;
    // Execute reads a negative index as "no library code".
    FDevice->CodeIndex = -1;
  } else {
    FDevice->CodeIndex =
        FIR->Library.FindDeviceCode(SelectedTypeCode(), SelectedManufacturer(), SelectedCode());
    FDevice->UserDefined = false;
  }
  FDevice->Description = *description;
  // Set on every OK, without comparing old and new values. accept() then ends exec(), and Execute
  // returns true.
  FIR->IRConfigModified = true;
  accept();
}

// Learned keys added or deleted stay, whatever closes the dialog: the configuration has changed.
void TfrmIRTest::KeysChanged() {
  FKeysChanged = true;
  FIR->IRConfigModified = true;
}

}  // namespace kel
