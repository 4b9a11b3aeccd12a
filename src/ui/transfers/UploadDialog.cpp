/*
 * Runs one upload from a dialog that borrows its router. ExecuteUpload lends the router for as
 * long as the dialog is shown; the start button goes through Guarded to StartDownload, which calls
 * the subclass's Upload and closes the dialog with the subclass's ResultAfter. The router pointer
 * also marks the dialog as open, so StartDownload does nothing outside ExecuteUpload. The outcome
 * outlives the closing and is cleared by the next ExecuteUpload.
 */
#include "ui/transfers/UploadDialog.h"
#include "base/TrNoop.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "model/SystemModel.h"
#include "ui/common/WaitCursor.h"
#include "ui/transfers/TransferWarning.h"

namespace kel {

namespace {
constexpr int kWarningWidthPx = 380;
}

TUploadDialog::TUploadDialog(TUserPrompts& prompts, const char* objectName, const QString& caption,
                             QWidget* parent)
    : TTransferDialog(parent), FPrompts(prompts) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblWarning = NewTransferWarning(this, "lblWarning");
  lblWarning->setFixedWidth(kWarningWidthPx);
  lblActivity = NewNamed<QLabel>(this, "lblActivity");
  lblActivity->setMinimumHeight(lblActivity->fontMetrics().height());
  CreateTransferControls(tr("Start Download"));
  // Closing without a download is a cancel: the caller then offers nothing further.
  disconnect(btnClose, nullptr, this, nullptr);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnStart, &QPushButton::clicked, this, &TUploadDialog::btnStartClick);

  LayOutWarningAndBar(lblWarning, lblActivity);
}

int TUploadDialog::ExecuteUpload(TRouterInterface& router) {
  FRouter = &router;
  FOutcome.reset();
  lblActivity->clear();
  // A failed download leaves the bar's format at "Failed", so a dialog shown again needs the
  // percentage put back.
  ProgressBar1->setFormat("%p%");
  const int result = ExecuteWithProgress(router);
  FRouter = nullptr;
  return result;
}

void TUploadDialog::StartDownload() {
  if (!FRouter || Transferring()) return;
  TFlowResult sent;
  {
    TWaitCursor cursor;
    // The block ends the transfer and the wait cursor before the message box opens and done()
    // closes the dialog.
    const TTransfer transfer(*this);
    // The transfers' waits keep the dialog painting between the steps.
    const TFlowEvents events = RepaintingEvents(lblActivity);
    sent = Upload(*FRouter, events);
  }
  FOutcome = sent;
  if (!sent.Ok) {
    // A failure is shown as one: not a full bar under the last step's text.
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(tr("Failed"));
    ShowTimesFellShort();
    lblActivity->setText(tr("Failed: ") + lblActivity->text());
  }
  FPrompts.Message(TMsgType::Plain, kApplicationTitle, sent.Message);
  done(ResultAfter(sent));
}

void TUploadDialog::btnStartClick() {
  Guarded(FPrompts, kApplicationTitle, [this] { StartDownload(); });
}

}  // namespace kel
