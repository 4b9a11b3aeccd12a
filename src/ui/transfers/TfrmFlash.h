// The firmware hub: the router's and the controllers' firmware versions, and the way to the router,
// FPGA and controller firmware dialogs. A controller loaded from here shows "Needs Reboot".
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "model/Controllers.h"
#include "router/RouterInterface.h"
#include "ui/transfers/FirmwareLabels.h"

class QLabel;
class QPushButton;

namespace kel {

class TfrmFlashVOK;
class TfrmLoadRouterFirmware;
class TfrmLoadXilinxFirmware;

class TfrmFlash : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFlash(QWidget* parent = nullptr);

  // Shows the versions the main window read when connecting; a controller already marked
  // NeedsReboot shows so. "Close" gives Accepted.
  int Execute(TRouterInterface& router, TControllerList& controllers,
              const TFirmwareLabels& labels);

  void Button11Click();  // "Upgrade Router Firmware..."
  void Button13Click();  // "Upgrade Controllers (VOK)..."
  void Button14Click();  // "Upgrade FPGA Firmware..."

  // The dialogs it opens; the owner of the dialogs sets them.
  TfrmLoadRouterFirmware* LoadRouterFirmware = nullptr;
  TfrmFlashVOK* FlashVOK = nullptr;
  TfrmLoadXilinxFirmware* LoadXilinxFirmware = nullptr;

  QLabel* Label1;  // "Firmware Upgrades"
  QLabel* Label2;  // the warning
  QLabel* Label3;  // "Current Router Firmware:"
  QLabel* lblFlashRouterFirmware;
  QLabel* Label4;  // "Current VOK Firmware:"
  // By TVOKID ordinal: lblFlashVOKAFirmware .. lblFlashVOKDFirmware, lblFlashVOKAEFirmware ..
  std::array<QLabel*, kControllerCount> lblFlashVOKFirmware;
  QPushButton* Button11;
  QPushButton* Button13;
  QPushButton* Button14;
  QPushButton* Button1;  // "Close"

 private:
  void ShowNeedsReboot();

  TRouterInterface* FRouter = nullptr;
  TControllerList* FControllers = nullptr;
  std::string FPrimaryVersion;
  std::string FCommVersion;
};

}  // namespace kel
