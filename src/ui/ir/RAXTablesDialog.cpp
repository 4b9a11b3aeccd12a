#include "ui/ir/RAXTablesDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/transfers/TransferWarning.h"

namespace kel {

TRAXTablesDialog::TRAXTablesDialog(TUserPrompts& prompts, TIRSystem& ir, const char* objectName,
                                   const char* caption, const char* startCaption, QWidget* parent)
    : TTransferDialog(parent), FPrompts(prompts), FIR(ir) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblWarning = NewTransferWarning(this, "lblWarning");
  lblWarning->setFixedWidth(380);
  lblActivity = NewNamed<QLabel>(this, "lblActivity");
  lblActivity->setMinimumHeight(lblActivity->fontMetrics().height());
  CreateTransferControls(startCaption);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(lblWarning);
  layout->addSpacing(10);
  layout->addWidget(lblActivity);
  layout->addWidget(ProgressBar1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TRAXTablesDialog::Open(TRouterInterface& router, int bay, const TInputList& inputs) {
  FRouter = &router;
  FBay = bay;
  FInputs = &inputs;
  lblActivity->clear();
  const int result = ExecuteWithProgress(router);
  FRouter = nullptr;
  FInputs = nullptr;
  return result;
}

}  // namespace kel
