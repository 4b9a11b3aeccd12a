// Loading new firmware into the router's two processors from a .QRF file. Opened from the
// firmware hub and by the forced upgrade chain, which presets the file name.
#pragma once

#include <functional>
#include <string>

#include "base/Prompts.h"
#include "router/RouterInterface.h"
#include "ui/common/DialogKit.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kel {

class TAppState;

class TfrmLoadRouterFirmware : public TTransferDialog {
  Q_OBJECT

 public:
  TfrmLoadRouterFirmware(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Shows the dialog for the router with the versions read when connecting; the router's
  // progress drives the bar while it is open. "Close" gives QDialog::Accepted.
  int Execute(TRouterInterface& router, const std::string& primaryVersion,
              const std::string& commVersion);

  // "Start Download": checks the file and the versions, then loads; after a successful load the
  // user is told to power cycle, OnTerminate runs and the dialog closes. A failed load leaves it
  // open (the reason is in the status messages).
  void StartDownload();

  std::function<void()> OnTerminate;  // ends the application

  QLabel* Label1;  // "Firmware File: (*.QRF)"
  QLineEdit* Edit1;
  QPushButton* btnBrowse;
  QLabel* Label2;  // "Progress:"
  // ProgressBar1, btnStart ("Start Download") and btnClose come from TTransferDialog.

 protected:
  void EnableButtons(bool enabled) override;

 private:
  void btnBrowseClick();
  void btnStartClick();
  void Inform(const std::string& text);

  TUserPrompts& FPrompts;
  TAppState& FState;
  TRouterInterface* FRouter = nullptr;
  std::string FPrimaryVersion;
  std::string FCommVersion;
};

}  // namespace kel
