// The shape the two table upload dialogs share: the cable warning, the activity text above the
// bar, "Start Download" and "Close" (a cancel). A download tells its outcome in a message box and
// closes the dialog.
#pragma once

#include <optional>

#include "base/Prompts.h"
#include "flows/FlowEvents.h"
#include "router/RouterInterface.h"
#include "ui/common/DialogKit.h"

class QLabel;

namespace kel {

class TUploadDialog : public TTransferDialog {
  Q_OBJECT

 public:
  // "Start Download": the upload with its activity and progress shown, the outcome told, then
  // the dialog closes with the result ResultAfter gives.
  void StartDownload();
  // The last download's outcome since the dialog was opened; nothing when none ran.
  const std::optional<TFlowResult>& Outcome() const { return FOutcome; }

  QLabel* lblWarning;
  QLabel* lblActivity;
  // ProgressBar1, btnStart ("Start Download") and btnClose come from TTransferDialog.

 protected:
  TUploadDialog(TUserPrompts& prompts, const char* objectName, const QString& caption,
                QWidget* parent);

  // Shows the dialog with the router's progress on the bar while it is open.
  int ExecuteUpload(TRouterInterface& router);
  // The upload itself, through its flow.
  virtual TFlowResult Upload(TRouterInterface& router, const TFlowEvents& events) = 0;
  // The dialog's result once a download ran.
  virtual int ResultAfter(const TFlowResult& outcome) const = 0;

  TUserPrompts& FPrompts;

 private:
  void btnStartClick();

  TRouterInterface* FRouter = nullptr;
  std::optional<TFlowResult> FOutcome;
};

}  // namespace kel
