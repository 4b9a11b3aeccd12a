/*
 * Builds a yellow box with a heading, two precautions and the buttons OK and Cancel. The buttons
 * lead to accept and reject, and Confirmed() turns that result into a yes or no. No answer is
 * remembered, so the same box can be shown again and asks anew.
 */
#include "ui/transfers/TfrmFlashWarning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"

namespace kel {

TfrmFlashWarning::TfrmFlashWarning(QWidget* parent) : QDialog(parent) {
  setObjectName("frmFlashWarning");
  setWindowTitle(tr("Please Read Before Proceeding!"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Yellow, so it is not clicked away like any other box.
  setAutoFillBackground(true);
  // Background and text colour are changed together: under a dark theme, the usual light text
  // would be hard to read on yellow. The labels made below inherit both from the dialog.
  QPalette look = palette();
  look.setColor(QPalette::Window, QColor(255, 255, 160));
  look.setColor(QPalette::WindowText,
                Qt::black);  // a note in its own colours, whatever the palette
  setPalette(look);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Warning! Before downloading be sure to:"));
  QFont heading = Label1->font();
  heading.setBold(true);
  // Sized from the label's own font, so a 9-point font gives an 11-point heading.
  heading.setPointSize(heading.pointSize() + 2);
  Label1->setFont(heading);
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Keep power connected to computer and router."));
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Disconnect all inputs from the router"));
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("OK"));
  // The Enter key answers OK; Escape rejects, as Cancel does.
  Button1->setDefault(true);
  Cancel = NewNamed<QPushButton>(this, "Cancel", tr("Cancel"));
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 12);
  layout->addWidget(Label1);
  layout->addSpacing(8);
  for (QLabel* point : {Label2, Label3}) {
    // The left margin of 16 indents the two points under the heading.
    point->setContentsMargins(16, 0, 0, 0);
    layout->addWidget(point);
  }
  layout->addSpacing(12);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kel
