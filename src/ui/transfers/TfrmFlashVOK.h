// Loading new firmware into one connected zone controller from a .VOK file, after the red warning
// has been confirmed. The controller then needs a reboot of the system before it takes anything
// more. Opened from the firmware hub.
#pragma once

#include "base/TrNoop.h"

#include "model/Controllers.h"
#include "ui/transfers/FirmwareFileDialog.h"

class QComboBox;

namespace kel {

class TfrmFirmwareWarning;

class TfrmFlashVOK : public TFirmwareFileDialog {
  Q_OBJECT

 public:
  static constexpr const char* kWrongControllerType = KEL_TR_NOOP(
      "kel::Messages", "Unable to download new firmware to the selected controller type.");
  static constexpr const char* kDownloadCompleteCaption =
      KEL_TR_NOOP("kel::Messages", "Download Complete");
  static constexpr const char* kFileHint =
      KEL_TR_NOOP("kel::Messages", "Enter filename or click 'Browse'...");
  static constexpr const char* kNoFileGiven = KEL_TR_NOOP(
      "kel::Messages",
      "No Firmware File (*.VOK) was given. Enter its name or click 'Browse' to choose it.");

  TfrmFlashVOK(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Lists the connected controllers of `controllers` (main and sub-zone, in list order). Accepted
  // after a successful load (the controller is marked NeedsReboot), Rejected after a failed one;
  // "Close" gives Accepted.
  int Execute(TRouterInterface& router, TControllerList& controllers);

  // "Start Download": a file name must be given (kNoFileGiven), the file exist and a controller be
  // chosen; nothing is sent unless the red warning is confirmed.
  void StartDownload() override;

  // Asked before anything is sent; the owner of the dialogs sets it (else the dialog makes one).
  TfrmFirmwareWarning* FirmwareWarning = nullptr;

  QLabel* Label3;  // the warning
  QLabel* Label4;  // "Controller to Update:"
  QComboBox* cbController;

 private:
  TVOK* SelectedController() const;

  TRouterInterface* FRouter = nullptr;
  TControllerList* FControllers = nullptr;
};

}  // namespace kel
