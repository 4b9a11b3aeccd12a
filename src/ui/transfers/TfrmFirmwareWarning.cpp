#include "ui/transfers/TfrmFirmwareWarning.h"
#include "ui/common/WindowText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"

namespace kel {
namespace {

constexpr int kTextWidth = 420;

}  // namespace

TfrmFirmwareWarning::TfrmFirmwareWarning(QWidget* parent) : QDialog(parent) {
  setObjectName("frmFirmwareWarning");
  setWindowTitle(tr("Warning!"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xC8, 0x10, 0x10));
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);

  Label1 = NewNamed<QLabel>(this, "Label1",
                            tr("Warning! Downloading firmware could damage your KEL components and "
                               "require them to be sent to KEL for repair."));
  Label2 = NewNamed<QLabel>(this, "Label2", FromMessage(kSupportLine));
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Keep power connected to computer and router."));
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Disconnect all inputs from the router"));
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Proceed Anyway"));
  Cancel = NewNamed<QPushButton>(this, "Cancel", tr("Cancel"));

  QFont bold = Label1->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  Label1->setFont(bold);
  for (QLabel* label : {Label1, Label2, Label3, Label4}) {
    label->setWordWrap(true);
    label->setFixedWidth(kTextWidth);
  }
  // Return alone must not send firmware: proceeding takes a deliberate click.
  Button1->setAutoDefault(false);
  Cancel->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 14);
  layout->addWidget(Label1);
  layout->addSpacing(10);
  layout->addWidget(Label2);
  layout->addSpacing(10);
  layout->addWidget(Label3);
  layout->addWidget(Label4);
  layout->addSpacing(14);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kel
