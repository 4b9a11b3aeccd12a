// What the firmware dialogs share: a file box with "Browse", the progress bar with the router's
// activity below it, "Start Download" and "Close", and the running of one load with the buttons
// disabled, the hourglass on and the operation token held.
#pragma once

#include <functional>
#include <string>

#include "base/Prompts.h"
#include "flows/FlowEvents.h"
#include "flows/Operation.h"
#include "router/RouterInterface.h"
#include "ui/common/DialogKit.h"

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kel {

class TAppState;

// The kind of firmware file a dialog loads.
struct TFirmwareFileKind {
  QString FileLabel;   // "Firmware File: (*.QRF)"
  const char* Filter;  // "QRF Firmware Files|*.QRF"
};

class TFirmwareFileDialog : public TTransferDialog {
  Q_OBJECT

 public:
  // Held while a load runs, when set: the main window's token, so nothing else starts meanwhile.
  TOperationToken* Operations = nullptr;
  // Ends the application after a load whose firmware runs only once the system is power-cycled.
  std::function<void()> OnTerminate;
  // After a load that succeeded, before OnTerminate: what was loaded (as the site's history names
  // it) and the file.
  std::function<void(const std::string& what, const std::string& fileName)> OnLoaded;

  // "Start Download"; an exception it lets out is shown in an error box by the button's handler.
  virtual void StartDownload() = 0;

  QLabel* Label1;  // the file kind
  QLineEdit* Edit1;
  QPushButton* btnBrowse;
  QLabel* Label2;  // "Progress:"
  // ProgressBar1, btnStart ("Start Download") and btnClose come from TTransferDialog.
  QLabel* lblActivity;  // what the router reports doing, during and after a load

 protected:
  TFirmwareFileDialog(TUserPrompts& prompts, TAppState& state, const TFirmwareFileKind& kind,
                      QWidget* parent);

  // Lays the controls out: `top` (a warning) above the file box and `beforeProgress` (more
  // choices) between it and the progress bar, when given.
  void LayOut(QWidget* top = nullptr, QLayout* beforeProgress = nullptr);

  // Opens the dialog: buttons enabled, bar at 0, activity cleared. With `progressWhileOpen` the
  // router's progress drives the bar for as long as the dialog is open; otherwise only during a
  // load.
  int Open(TRouterInterface& router, bool progressWhileOpen);

  // Runs one load. The events carry progress to the bar and activity to lblActivity; the router's
  // status texts show there too. The buttons come back however the load ends.
  void RunLoad(TRouterInterface& router, const std::function<void(const TFlowEvents&)>& load);

  std::string FileName() const;
  void Inform(const std::string& text);
  // Tells the user the new firmware runs only after a power cycle, then ends the application.
  void LoadedAndTerminate(const std::string& text);
  // Tells OnLoaded of a load of `what` from the file in the box.
  void Loaded(const std::string& what);
  TUserPrompts& Prompts() { return FPrompts; }

  void EnableButtons(bool enabled) override;

 private:
  void btnBrowseClick();
  void ShowActivity(const std::string& text);

  TUserPrompts& FPrompts;
  TAppState& FState;
  const TFirmwareFileKind FKind;
};

}  // namespace kel
