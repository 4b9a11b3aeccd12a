// Sending a controller command file (.RCF) to one connected controller with its sub-zone, or to
// every connected controller, after the precautions are confirmed.
#pragma once

#include "base/TrNoop.h"

#include <vector>

#include "flows/ControllerUpdates.h"
#include "ui/transfers/FirmwareFileDialog.h"

class QComboBox;

namespace kel {

class TfrmFlashWarning;

class TfrmFlashRAXVOK : public TFirmwareFileDialog {
  Q_OBJECT

 public:
  static constexpr const char* kFileHint =
      KEL_TR_NOOP("kel::Messages", "Enter filename or click 'Browse'...");
  static constexpr const char* kNoFileGiven = KEL_TR_NOOP(
      "kel::Messages",
      "No VOK Command Data File (*.RCF) was given. Enter its name or click 'Browse' to choose it.");

  TfrmFlashRAXVOK(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Lists the connected main controllers ("All connected controllers." first when there are
  // several) and shows the dialog with the file Edit1 holds. A download closes it with Accepted,
  // as "Close" does.
  int Execute(TRouterInterface& router, const TControllerList& controllers);

  // "Start Download": a file name must be given (kNoFileGiven), the file exist and an entry be
  // chosen; nothing is sent unless the precautions are confirmed. Refusals and failures are told
  // as they happen.
  void StartDownload() override;

  // The precautions to confirm before anything is sent; without it nothing is.
  TfrmFlashWarning* FlashWarning = nullptr;

  QLabel* lblWarning;
  QLabel* Label3;  // "Controller to Update:"
  QComboBox* cbController;
  QLabel* lblWhichVOK;  // the controller being sent to (the base's activity label)

 private:
  void Inform(TMsgType type, const std::string& caption, const std::string& text);

  TRouterInterface* FRouter = nullptr;
  const TControllerList* FControllers = nullptr;
  std::vector<TControllerEntry> FEntries;  // as cbController lists them
};

}  // namespace kel
