/*
 * Runs the modal configuration window of the RAX-232 module, with one row per IR device slot and
 * the actions that save, load and maintain the configuration. ShowIRWindow borrows the caller's
 * objects for one showing, and FormShow loads the code libraries and the first configuration from
 * inside the modal loop. Apart from Close, the button handlers go through Run, which admits one
 * operation at a time. The slots live in the shared IR state, FIR; handlers change it and then
 * call RefreshDeviceRows to show the result. FIR.IRConfigModified decides whether closing asks
 * first.
 */
#include "ui/ir/TfrmIRMain.h"
#include <QCoreApplication>
#include "base/TrNoop.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <vector>

#include "base/Paths.h"
#include "flows/IRTransfers.h"
#include "ir/IRError.h"
#include "model/SystemModel.h"
#include "ui/common/DialogKit.h"
#include "ui/common/IconDecoder.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"
#include "ui/ir/TfrmFlashRAXVOK.h"
#include "ui/ir/TfrmIconErrors.h"
#include "ui/ir/TfrmLoadRAXData.h"
#include "ui/ir/TfrmRAXSelectDataSource.h"
#include "ui/ir/TfrmReadRAXData.h"
#include "ui/transfers/TfrmLoadRAXFirmware.h"

namespace kel {

namespace {

constexpr const char* kSureCaption = KEL_TR_NOOP("kel::Messages", "Are you sure?");
constexpr const char* kClearQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "This will erase all learned keys from the RAX-232 module. There is no way to undo this "
    "operation once it is complete. Are you sure you want to continue?");
constexpr const char* kDefaultsQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "Restoring system defaults for the RAX-232 module will overwrite any changes you have made. "
    "Are you sure you want to continue?");
constexpr const char* kSendQuestionCaption =
    KEL_TR_NOOP("kel::Messages", "Send changes to controllers?");
constexpr const char* kSendQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "Before the RAX-232 changes appear on the VOK-60 controllers, the configuration data must be "
    "sent to each controller. Do you want to do that now?");
constexpr const char* kCloseQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "You have made changes to this RAX-232 configuration but have not saved them to a file or to "
    "the RAX-232 module. Are you sure you want to exit, discarding all changes?");

// The three name tables are indexed by slot and must have one entry for each. Too many entries do
// not compile, but too few would leave null pointers at the end, which the constructor would pass
// on as object names.
constexpr std::array<const char*, kIRDeviceSlots> kInputLabelNames = {
    "lblInputName1", "lblInputName2", "lblInputName3", "lblInputName4",     "lblInputName5",
    "lblInputName6", "lblInputName7", "lblInputName8", "lblInputNameRouter"};
// After the first entry the number is twice the slot index: slot 3 is Button6 and slot 8 is
// Button16. The label and design names count from 1 instead, while pnlDevice and lblDevName count
// from 0.
constexpr std::array<const char*, kIRDeviceSlots> kDefineNames = {
    "btnSel1",  "Button2",  "Button4",  "Button6", "Button8",
    "Button10", "Button12", "Button14", "Button16"};
constexpr std::array<const char*, kIRDeviceSlots> kDesignNames = {
    "btnDesign1", "btnDesign2", "btnDesign3", "btnDesign4",     "btnDesign5",
    "btnDesign6", "btnDesign7", "btnDesign8", "btnDesignRouter"};

// "Input 3 (DVD):", "Local: (Tuner):"; without an input "Input 3:", "Local:".
QString InputLabelText(int slot, const TInput* input) {
  // Slots count from 0 and the text from 1, so slot 2 reads "Input 3". The last slot has no number
  // and is called Local.
  const std::string head =
      slot < kIRDeviceSlots - 1
          ? MessageWith(QCoreApplication::translate("kel::TfrmIRMain", "Input %1"),
                        {std::to_string(slot + 1)})
          : QCoreApplication::translate("kel::TfrmIRMain", "Local").toStdString();
  if (!input) return FromText(head + ":");
  const std::string open = slot < kIRDeviceSlots - 1 ? " (" : ": (";
  return FromText(head + open + input->Name + "):");
}

// Adds the extension only when the name has none: "room" becomes "room.MCF", while "room.v2"
// already counts as having one and stays as it is.
std::string WithMCFExtension(const std::string& name) {
  return std::filesystem::path(name).has_extension() ? name : name + ".MCF";
}

}  // namespace

TfrmIRMain::TfrmIRMain(TUserPrompts& prompts, TAppState& state, TIRSystem& ir, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FState(state), FIR(ir) {
  setObjectName("frmIRMain");
  setWindowTitle(tr("RAX-232 Configuration"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Icons are Qt's business: the IR state decodes them through the UI's adapter.
  if (!FIR.Decoder) FIR.Decoder = QtIconDecoder();

  auto* rows = new QVBoxLayout;
  rows->setSpacing(4);
  for (int slot = 0; slot < kIRDeviceSlots; ++slot) {
    auto* panel = Named(new QFrame(this), ("pnlDevice" + std::to_string(slot)).c_str());
    panel->setFrameShape(QFrame::StyledPanel);
    pnlDevice[slot] = panel;
    lblInputName[slot] = NewNamed<QLabel>(panel, kInputLabelNames[slot]);
    QFont bold = lblInputName[slot]->font();
    bold.setBold(true);
    lblInputName[slot]->setFont(bold);
    lblInputName[slot]->setMinimumWidth(190);
    lblDevName[slot] = NewNamed<QLabel>(panel, ("lblDevName" + std::to_string(slot)).c_str(),
                                        FromMessage(kNoDevice));
    lblDevName[slot]->setMinimumWidth(220);
    btnDefine[slot] = NewNamed<QPushButton>(panel, kDefineNames[slot], tr("Define Device"));
    btnDefine[slot]->setProperty("Tag", slot);
    btnDesign[slot] = NewNamed<QPushButton>(panel, kDesignNames[slot], tr("Design Controls"));
    btnDesign[slot]->setProperty("Tag", slot);
    // The slot is captured by value, so each button keeps its own row's index after the loop has
    // ended. The handlers get the slot this way and not from the Tag property.
    connect(btnDefine[slot], &QPushButton::clicked, this, [this, slot] { btnSelClick(slot); });
    connect(btnDesign[slot], &QPushButton::clicked, this, [this, slot] { btnDesignClick(slot); });

    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(lblInputName[slot]);
    row->addWidget(lblDevName[slot], 1);
    row->addWidget(btnDefine[slot]);
    row->addWidget(btnDesign[slot]);
    rows->addWidget(panel);
  }

  lblVersion = NewNamed<QLabel>(this, "lblVersion");
  btnUpdateFirmware = NewNamed<QPushButton>(this, "btnUpdateFirmware", tr("Update Firmware..."));
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Clear All Learned Keys"));

  gbSave = NewNamed<QGroupBox>(this, "gbSave", tr("Save the configuration"));
  // Radio buttons exclude each other within one parent, so the save choice in gbSave and the load
  // choice in gbLoad are independent.
  rbSaveModule = NewNamed<QRadioButton>(gbSave, "rbSaveModule", tr("to the RAX-232 module."));
  rbSaveFile = NewNamed<QRadioButton>(gbSave, "rbSaveFile", tr("to a file."));
  rbSaveFile->setChecked(true);
  btnSave = NewNamed<QPushButton>(gbSave, "btnSave", tr("Save..."));
  auto* saveRow = new QHBoxLayout(gbSave);
  saveRow->addWidget(rbSaveModule);
  saveRow->addWidget(rbSaveFile);
  saveRow->addStretch();
  saveRow->addWidget(btnSave);

  gbLoad = NewNamed<QGroupBox>(this, "gbLoad", tr("Load the configuration"));
  rbLoadModule = NewNamed<QRadioButton>(gbLoad, "rbLoadModule", tr("from the RAX-232 module."));
  rbLoadFile = NewNamed<QRadioButton>(gbLoad, "rbLoadFile", tr("from a file."));
  rbLoadDefaults = NewNamed<QRadioButton>(gbLoad, "rbLoadDefaults", tr("using defaults."));
  rbLoadDefaults->setChecked(true);
  btnLoad = NewNamed<QPushButton>(gbLoad, "btnLoad", tr("Load..."));
  auto* loadRow = new QHBoxLayout(gbLoad);
  loadRow->addWidget(rbLoadModule);
  loadRow->addWidget(rbLoadFile);
  loadRow->addWidget(rbLoadDefaults);
  loadRow->addStretch();
  loadRow->addWidget(btnLoad);

  btnLoadVOK = NewNamed<QPushButton>(this, "btnLoadVOK", tr("Load Data to VOK-60 Controllers"));
  Button21 = NewNamed<QPushButton>(this, "Button21", tr("Close"));

  connect(btnUpdateFirmware, &QPushButton::clicked, this, &TfrmIRMain::btnUpdateFirmwareClick);
  connect(Button1, &QPushButton::clicked, this, &TfrmIRMain::Button1Click);
  connect(btnSave, &QPushButton::clicked, this, &TfrmIRMain::btnSaveClick);
  connect(btnLoad, &QPushButton::clicked, this, &TfrmIRMain::btnLoadClick);
  connect(btnLoadVOK, &QPushButton::clicked, this, &TfrmIRMain::btnLoadVOKClick);
  connect(Button21, &QPushButton::clicked, this, &TfrmIRMain::Button21Click);

  auto* module = new QHBoxLayout;
  module->addWidget(lblVersion, 1);
  module->addWidget(btnUpdateFirmware);
  module->addWidget(Button1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnLoadVOK);
  bottom->addStretch();
  bottom->addWidget(Button21);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addLayout(rows);
  layout->addSpacing(6);
  layout->addLayout(module);
  layout->addWidget(gbSave);
  layout->addWidget(gbLoad);
  layout->addSpacing(4);
  layout->addLayout(bottom);
  // The window always takes the layout's preferred size and cannot be resized by the user. The
  // minimum widths of the row labels keep short texts from shrinking it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Shows the window modally and returns the dialog result. The pointers are borrowed: they are set
// together before the modal loop and cleared together after it, so the caller's objects need to
// live only as long as this call. The modified flag is reset first, so edits from an earlier
// showing do not cause a question on closing.
int TfrmIRMain::ShowIRWindow(TRouterInterface& router, TRouterImage& image, const TkxSerial* serial,
                             TControllerList& controllers, TInputList& inputs,
                             TExpansionModule& module) {
  FRouter = &router;
  FImage = &image;
  FSerial = serial;
  FControllers = &controllers;
  FInputs = &inputs;
  FModule = &module;
  FIR.IRConfigModified = false;
  lblVersion->setText(
      QString::fromStdString(tr("Firmware Version: ").toStdString() + module.Version));
  RefreshDeviceRows();
  // What the first showing loads runs once the window is up, from within its modal loop.
  QTimer::singleShot(0, this, [this] {
    Run(KEL_TR_NOOP("kel::Messages", "RAX-232 Configuration"), [this] { FormShow(); });
  });
  const int result = exec();
  FRouter = nullptr;
  FImage = nullptr;
  FSerial = nullptr;
  FControllers = nullptr;
  FInputs = nullptr;
  FModule = nullptr;
  return result;
}

// Does nothing if the showing has already ended when the timer fires, since FRouter is null by
// then. Each library is loaded only while it is empty, so later showings reuse it, and a load that
// brought nothing is tried again.
void TfrmIRMain::FormShow() {
  if (!FRouter) return;
  if (FIR.ProgramFolder.empty()) FIR.ProgramFolder = FState.ProgramFolder;
  // A code library the user put into their data folder replaces the shipped one.
  if (FIR.Library.DeviceCodeCount() == 0)
    FIR.Library.LoadDeviceCodes(FState.FolderHolding(kDeviceCodeFile), FPrompts);
  if (FIR.Library.KeyCodeCount() == 0)
    FIR.Library.LoadKeyCodes(FState.FolderHolding(kKeyCodeFile), FPrompts);
  if (!FInitialLoadDone) {
    // Set before the source is asked for, so a load that throws is not started again by the next
    // showing.
    FInitialLoadDone = true;
    // Without a source dialog the defaults are used. The answer is carried to Load through the
    // radio buttons, which are all that Load looks at.
    const int source =
        RAXSelectDataSource ? RAXSelectDataSource->Execute() : TfrmRAXSelectDataSource::kDefaults;
    // Closed without a choice: the slots stay empty until a load fills them.
    if (source == TfrmRAXSelectDataSource::kModule)
      rbLoadModule->setChecked(true);
    else if (source == TfrmRAXSelectDataSource::kFile)
      rbLoadFile->setChecked(true);
    else
      rbLoadDefaults->setChecked(true);
    // Load is called directly because FormShow already runs inside Run; going through btnLoadClick
    // would find the operation busy and do nothing. Nothing has been edited yet, so the defaults
    // need no confirmation.
    if (source != 0) Load(false);
  }
  RefreshDeviceRows();
}

// Returns null both for an index outside the list, which may still be empty before the first load,
// and for a slot that holds no device. The pointer is not owned by the caller and should not be
// kept across a load, which can replace the devices.
TIRDevice* TfrmIRMain::SlotDevice(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(FIR.IRDevices.size())) return nullptr;
  return FIR.IRDevices[slot].get();
}

// Brings all rows in line with FIR.IRDevices. A slot without a device shows the placeholder text
// and has both buttons disabled; a device must also be Defined() before its controls can be
// designed.
void TfrmIRMain::RefreshDeviceRows() {
  for (int slot = 0; slot < kIRDeviceSlots; ++slot) {
    const TIRDevice* device = SlotDevice(slot);
    const TInput* input = device && FInputs ? DeviceInput(*device, *FInputs) : nullptr;
    lblInputName[slot]->setText(InputLabelText(slot, input));
    lblDevName[slot]->setText(device ? FromText(device->Description) : FromMessage(kNoDevice));
    btnDefine[slot]->setEnabled(device != nullptr);
    btnDesign[slot]->setEnabled(device && device->Defined());
  }
}

// Keeps operations from nesting. Dialogs opened by an operation run their own event loops, so
// another click or timer can arrive meanwhile; it is dropped, not queued. The operation object
// ends with this scope, also when an exception leaves it.
void TfrmIRMain::Run(const char* caption, const std::function<void()>& work) {
  if (FOperations.Busy()) return;
  const TOperation operation(FOperations);
  Guarded(FPrompts, caption, work);
}

void TfrmIRMain::Tell(const std::string& text, TMsgType type) {
  FPrompts.Message(type, kApplicationTitle, text);
}

void TfrmIRMain::btnSelClick(int slot) {
  Run(kApplicationTitle, [this, slot] {
    if (!DefineDevice || !SlotDevice(slot)) return;
    // The flag is only ever raised here. Writing the hook's result straight into it would let an
    // unchanged device wipe out the record of an earlier edit.
    if (DefineDevice(slot)) FIR.IRConfigModified = true;
    RefreshDeviceRows();
  });
}

void TfrmIRMain::btnDesignClick(int slot) {
  Run(kApplicationTitle, [this, slot] {
    if (!DesignControls || !SlotDevice(slot)) return;
    if (DesignControls(slot)) FIR.IRConfigModified = true;
    RefreshDeviceRows();
  });
}

void TfrmIRMain::btnUpdateFirmwareClick() {
  Run(kApplicationTitle, [this] {
    if (LoadRAXFirmware && FRouter && FModule) LoadRAXFirmware->Execute(*FRouter, FModule->Bay);
  });
}

void TfrmIRMain::Button1Click() {
  Run(kApplicationTitle, [this] {
    if (!FRouter || !FModule) return;
    if (FPrompts.Message(TMsgType::Confirmation, kSureCaption, kClearQuestion,
                         TMsgButtons::YesNo) != TMsgResult::Yes)
      return;
    TFlowResult cleared;
    {
      // The inner scope ends the wait cursor before the result message opens and waits for the
      // user.
      TWaitCursor cursor;
      cleared = ClearModuleLearnedKeys(*FRouter, FModule->Bay, {});
    }
    Tell(cleared.Message, cleared.Ok ? TMsgType::Plain : TMsgType::Error);
  });
}

void TfrmIRMain::btnSaveClick() {
  Run(kApplicationTitle, [this] {
    // These two checks also cover FImage and FInputs, because ShowIRWindow sets and clears the
    // pointers together. SaveToModule and SaveToFile dereference them without checks of their own.
    if (!FRouter || !FModule) return;
    if (rbSaveModule->isChecked())
      SaveToModule();
    else
      SaveToFile();
  });
}

// Writes the configuration to the module first and goes on only if that reports kSaved. After that
// it remembers the tables, writes the files and offers to send them to the controllers. Nothing
// happens unless the device list has its full number of slots.
void TfrmIRMain::SaveToModule() {
  if (!LoadRAXData || FIR.IRDevices.size() != kIRDeviceSlots) return;
  if (LoadRAXData->Execute(*FRouter, *FImage, FModule->Bay, *FInputs) != TfrmLoadRAXData::kSaved)
    return;
  RememberModuleTables();
  // The files the controllers are sent from go to the user's data folder, not the program's.
  const std::string moduleFile = JoinPath(FState.UserDataFolder(), kCurrentModuleFile);
  const TFlowResult saved =
      SaveIRConfigurationFiles(*FImage, FIR.IRDevices, *FInputs, FIR.Library, moduleFile);
  if (!saved.Ok) Tell(saved.Message, TMsgType::Error);
  if (FPrompts.Message(TMsgType::Confirmation, kSendQuestionCaption, kSendQuestion,
                       TMsgButtons::YesNo) != TMsgResult::Yes)
    return;
  if (!FlashRAXVOK) return;
  // The dialog is given the command file in the same user data folder that the files were just
  // written to, so the user need not look for it.
  FlashRAXVOK->Edit1->setText(
      QString::fromStdString(JoinPath(FState.UserDataFolder(), kCurrentCommandFile)));
  FlashRAXVOK->Execute(*FRouter, *FControllers);
}

// Keeps a text copy of the tables that the module now holds, together with its bay. Call it only
// right after a successful write to or read from the module, while FIR.IRDevices still matches it.
void TfrmIRMain::RememberModuleTables() {
  // The old copy is dropped before the new one is built, and HeldBay is set last. If building the
  // texts throws EIRError, HeldBay stays -1 and both texts stay empty, so no stale or half-filled
  // copy remains.
  FIR.HeldBay = -1;
  FIR.HeldModuleConfiguration.clear();
  FIR.HeldControllerCommands.clear();
  if (FIR.IRDevices.size() != kIRDeviceSlots) return;
  try {
    TModuleFilesText held = ModuleFilesText(*FImage, FIR.IRDevices, *FInputs, FIR.Library);
    FIR.HeldModuleConfiguration = std::move(held.ModuleConfiguration);
    FIR.HeldControllerCommands = std::move(held.ControllerCommands);
    FIR.HeldBay = FModule->Bay;
  } catch (const EIRError&) {
    // Not known then: the next backup keeps the router's tables alone.
  }
}

// Saves to a file the user picks. Cancelling or a failed write leaves IRConfigModified as it was,
// so closing the window still asks about unsaved changes.
void TfrmIRMain::SaveToFile() {
  if (FIR.IRDevices.size() != kIRDeviceSlots) return;
  const auto chosen = FPrompts.SaveFileName(
      KEL_TR_NOOP("kel::Messages", "Save Module Configuration"), kFileFilter, "");
  if (!chosen) return;
  const TFlowResult saved = SaveIRConfigurationFiles(*FImage, FIR.IRDevices, *FInputs, FIR.Library,
                                                     WithMCFExtension(*chosen));
  if (!saved.Ok) return Tell(saved.Message, TMsgType::Error);
  FIR.IRConfigModified = false;
}

void TfrmIRMain::btnLoadClick() {
  Run(kApplicationTitle, [this] { Load(true); });
}

// Loads from the source whose radio button is checked. The ask parameter matters only for the
// defaults; the other two sources open dialogs in which the user can still back out.
void TfrmIRMain::Load(bool ask) {
  if (!FRouter || !FModule) return;
  if (rbLoadModule->isChecked()) {
    // The tables are remembered only after a completed read, since otherwise the device list need
    // not match the module.
    if (ReadRAXData &&
        ReadRAXData->Execute(*FRouter, *FImage, FModule->Bay, *FInputs) == TfrmReadRAXData::kRead)
      RememberModuleTables();
  } else if (rbLoadFile->isChecked()) {
    LoadFromFile();
  } else {
    LoadDefaults(ask);
  }
  // The designer needs icons whatever the devices came from.
  std::vector<std::string> errors;
  // Reached after each of the three branches, even when the user cancelled the file choice or
  // declined the defaults.
  if (EnsureIconSet(FIR, &errors)) ReportIconErrors(errors);
  RefreshDeviceRows();
}

// Each error goes to the status log if there is one. The dialog opens only when the list is not
// empty, so callers can pass their list without checking it.
void TfrmIRMain::ReportIconErrors(const std::vector<std::string>& errors) {
  if (StatusLog)
    for (const auto& error : errors) StatusLog(error);
  if (!errors.empty() && IconErrors) IconErrors->Execute(FIR.IconDirectory, errors);
}

void TfrmIRMain::LoadFromFile() {
  const auto chosen = FPrompts.OpenFileName(
      KEL_TR_NOOP("kel::Messages", "Open Module Configuration"), kFileFilter, "");
  if (!chosen) return;
  std::vector<std::string> problems;
  TFlowEvents events;
  // Problems are collected during the load and shown afterwards, so no message box interrupts the
  // reading of the file.
  events.Problem = [&problems](const std::string& text) { problems.push_back(text); };
  const TFlowResult loaded = LoadIRConfigurationFile(*FImage, *FInputs, FIR.Library, FIR.IRDevices,
                                                     FIR.MaxLearnedKeyID, *chosen, events);
  // The rows are refreshed before the messages, so the user sees the loaded devices behind them.
  // Warnings come first and the failure, if any, last.
  RefreshDeviceRows();
  for (const auto& text : problems) Tell(text, TMsgType::Warning);
  if (!loaded.Ok) Tell(loaded.Message, TMsgType::Error);
}

void TfrmIRMain::LoadDefaults(bool ask) {
  // With ask false the question is skipped altogether. When it is asked, No is the default button,
  // because the defaults replace the user's changes.
  if (ask && FPrompts.Message(TMsgType::Confirmation, kSureCaption, kDefaultsQuestion,
                              TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;
  std::vector<std::string> errors;
  // The designer's picture list comes with the designer; until then the set keeps none.
  LoadIRDefaults(FIR, &errors, nullptr);
  RefreshDeviceRows();
  ReportIconErrors(errors);
}

void TfrmIRMain::btnLoadVOKClick() {
  Run(kApplicationTitle, [this] {
    if (!FRouter || !FControllers || !FlashRAXVOK) return;
    // The connection status is brought up to date before the dialog opens. Unlike SaveToModule,
    // this path does not set the file name in Edit1.
    if (RefreshConnectStatus) RefreshConnectStatus();
    FlashRAXVOK->Execute(*FRouter, *FControllers);
  });
}

// Tells whether the window may close. A running operation refuses without a question, because
// closing would end the showing and clear the pointers the operation uses. Unsaved changes need an
// explicit Yes, with No as the default.
bool TfrmIRMain::CloseQuery() {
  if (FOperations.Busy()) return false;
  if (!FIR.IRConfigModified) return true;
  return FPrompts.Message(TMsgType::Confirmation, kSureCaption, kCloseQuestion,
                          TMsgButtons::YesNoDefaultNo) == TMsgResult::Yes;
}

void TfrmIRMain::Button21Click() {
  // Calls done() and not reject(), whose override would run CloseQuery a second time and repeat
  // the question.
  if (CloseQuery()) done(QDialog::Accepted);
}

// Escape and the window's close box arrive here, so they pass the same check as the Close button
// but end with the Rejected result.
void TfrmIRMain::reject() {
  if (CloseQuery()) QDialog::reject();
}

}  // namespace kel
