// The RAX-232 window: the nine IR device slots against the inputs they belong to, the device,
// design and firmware dialogs, and the moves of the whole IR configuration between memory, files,
// the module and the controllers. The slots belong to the IR state, not to the window: they keep
// their devices between openings.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "base/Prompts.h"
#include "flows/Operation.h"
#include "ir/IRSystem.h"
#include "model/AppState.h"
#include "model/Controllers.h"
#include "model/ExpansionModule.h"
#include "model/Inputs.h"
#include "router/RouterInterface.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kel {

class TkxSerial;
class TfrmFlashRAXVOK;
class TfrmIconErrors;
class TfrmLoadRAXData;
class TfrmLoadRAXFirmware;
class TfrmRAXSelectDataSource;
class TfrmReadRAXData;

class TfrmIRMain : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kNoDevice = KEL_TR_NOOP("kel::Messages", "No device specified.");
  static constexpr const char* kFileFilter =
      KEL_TR_NOOP("kel::Messages", "Module Configuration File|*.MCF");

  TfrmIRMain(TUserPrompts& prompts, TAppState& state, TIRSystem& ir, QWidget* parent = nullptr);

  // Opens the window modally for `module`'s bay: every module command goes to that bay. The
  // lists are the model's own, read again at each use: a file load or a router read that
  // replaces their items leaves nothing dangling here. `serial` is handed on to the dialogs that
  // need the port (may be null when working on a file).
  int ShowIRWindow(TRouterInterface& router, TRouterImage& image, const TkxSerial* serial,
                   TControllerList& controllers, TInputList& inputs, TExpansionModule& module);

  // The nine rows from the device slots.
  void RefreshDeviceRows();

  // --- Hooks, set by the owner of the dialogs ---
  // Opens the device dialog for the device in `slot` (0..8) with the caption the IR layer's
  // DefineDeviceCaption gives; true when the dialog was accepted (the device may have changed).
  // Unset: "Define Device" does nothing.
  std::function<bool(int slot)> DefineDevice;
  // Opens the remote designer for the device in `slot`; true when accepted. Unset: nothing.
  std::function<bool(int slot)> DesignControls;
  // Reads which controllers are connected into the controller list; before a send to them.
  std::function<void()> RefreshConnectStatus;
  // Where the problems with the program's data files (icons, page bitmaps) are logged.
  std::function<void(const std::string&)> StatusLog;

  // The dialogs this window opens; the owner of the dialogs sets them.
  TfrmRAXSelectDataSource* RAXSelectDataSource = nullptr;
  TfrmLoadRAXData* LoadRAXData = nullptr;
  TfrmReadRAXData* ReadRAXData = nullptr;
  TfrmFlashRAXVOK* FlashRAXVOK = nullptr;
  TfrmIconErrors* IconErrors = nullptr;
  TfrmLoadRAXFirmware* LoadRAXFirmware = nullptr;

  // --- What one opening works on (null while the window is closed) ---
  TRouterInterface* Router() const { return FRouter; }
  const TkxSerial* Serial() const { return FSerial; }
  TControllerList* Controllers() const { return FControllers; }
  TInputList* Inputs() const { return FInputs; }
  TExpansionModule* Module() const { return FModule; }
  TIRSystem& IR() { return FIR; }
  bool InitialLoadDone() const { return FInitialLoadDone; }

  // --- Handlers ---
  void btnSelClick(int slot);     // "Define Device"
  void btnDesignClick(int slot);  // "Design Controls"
  void btnUpdateFirmwareClick();
  void Button1Click();  // "Clear All Learned Keys"
  void btnSaveClick();
  void btnLoadClick();
  void btnLoadVOKClick();
  void Button21Click();  // "Close"
  // Closing asks first when the configuration was changed and not saved.
  void reject() override;

  // --- Controls ---
  std::array<QFrame*, kIRDeviceSlots> pnlDevice{};
  std::array<QLabel*, kIRDeviceSlots> lblInputName{};    // lblInputName1..8, lblInputNameRouter
  std::array<QLabel*, kIRDeviceSlots> lblDevName{};      // lblDevName0..8
  std::array<QPushButton*, kIRDeviceSlots> btnDefine{};  // btnSel1, Button2, .. Button16
  std::array<QPushButton*, kIRDeviceSlots> btnDesign{};  // btnDesign1..8, btnDesignRouter
  QLabel* lblVersion;
  QPushButton* btnUpdateFirmware;
  QPushButton* Button1;
  QGroupBox* gbSave;
  QRadioButton* rbSaveModule;
  QRadioButton* rbSaveFile;
  QPushButton* btnSave;
  QGroupBox* gbLoad;
  QRadioButton* rbLoadModule;
  QRadioButton* rbLoadFile;
  QRadioButton* rbLoadDefaults;
  QPushButton* btnLoad;
  QPushButton* btnLoadVOK;
  QPushButton* Button21;

 private:
  void FormShow();
  // The load the load row's choice names; defaults are confirmed first only when `ask`.
  void Load(bool ask);
  void LoadFromFile();
  void LoadDefaults(bool ask);
  // Logs the icon folder's errors and lists them in the icon errors dialog.
  void ReportIconErrors(const std::vector<std::string>& errors);
  void SaveToModule();
  void SaveToFile();
  // What the module now holds, kept for the backup before the next write into it.
  void RememberModuleTables();
  bool CloseQuery();
  // Runs a handler's work with the window's operation held: one at a time, an exception shown.
  void Run(const char* caption, const std::function<void()>& work);
  void Tell(const std::string& text, TMsgType type = TMsgType::Plain);
  TIRDevice* SlotDevice(int slot) const;

  TUserPrompts& FPrompts;
  TAppState& FState;
  TIRSystem& FIR;
  TOperationToken FOperations;
  TRouterInterface* FRouter = nullptr;
  TRouterImage* FImage = nullptr;  // the module's tables pass through it
  const TkxSerial* FSerial = nullptr;
  TControllerList* FControllers = nullptr;
  TInputList* FInputs = nullptr;
  TExpansionModule* FModule = nullptr;
  bool FInitialLoadDone = false;
};

}  // namespace kel
