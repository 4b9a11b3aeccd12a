/*
 * Builds the controls the table dialogs share and lends one opening its router, image, bay and
 * inputs. Open stores pointers to the caller's objects, runs the dialog with the router's progress
 * on the bar and sets the pointers back to null afterwards; IsOpen reads FRouter for this.
 */
#include "ui/ir/RAXTablesDialog.h"

#include <QLabel>

#include "ui/transfers/TransferWarning.h"

namespace kel {

TRAXTablesDialog::TRAXTablesDialog(TUserPrompts& prompts, TIRSystem& ir, const char* objectName,
                                   const QString& caption, const QString& startCaption,
                                   QWidget* parent)
    : TTransferDialog(parent), FPrompts(prompts), FIR(ir) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblWarning = NewTransferWarning(this, "lblWarning");
  lblWarning->setFixedWidth(380);
  lblActivity = NewNamed<QLabel>(this, "lblActivity");
  // Keeps one line of height while the label is empty, so the layout does not shift when activity
  // text appears.
  lblActivity->setMinimumHeight(lblActivity->fontMetrics().height());
  CreateTransferControls(startCaption);

  LayOutWarningAndBar(lblWarning, lblActivity);
}

int TRAXTablesDialog::Open(TRouterInterface& router, TRouterImage& image, int bay,
                           const TInputList& inputs) {
  FRouter = &router;
  FImage = &image;
  FBay = bay;
  FInputs = &inputs;
  lblActivity->clear();
  const int result = ExecuteWithProgress(router);
  FRouter = nullptr;
  FImage = nullptr;
  FInputs = nullptr;
  return result;
}

}  // namespace kel
