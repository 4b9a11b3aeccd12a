/*
 * Presents load failures in a modal window. The constructor builds the widgets once, and Execute
 * fills in the folder and the error lines before running the dialog, so one instance can be shown
 * again with other data. Nothing but the result code goes back to the caller.
 */
#include "ui/ir/TfrmIconErrors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"
#include "ui/common/WindowText.h"

namespace kel {

TfrmIconErrors::TfrmIconErrors(QWidget* parent) : QDialog(parent) {
  setObjectName("frmIconErrors");
  setWindowTitle(tr("RAX-232 Icon Load Errors"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(
      this, "Label1", tr("One or more errors occured while loading icons for the RAX-232 module."));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label2 = NewNamed<QLabel>(this, "Label2", tr("IR Icons Directory:"));
  Label3 = NewNamed<QLabel>(this, "Label3");
  // Lets the user mark the folder path with the mouse and copy it.
  Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Errors:"));
  ListBox1 = NewNamed<QListWidget>(this, "ListBox1");
  ListBox1->setAccessibleName(tr("Errors"));
  // Long paths scroll sideways rather than wrap.
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  ListBox1->setMinimumSize(520, 200);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Continue"));
  Button1->setDefault(true);
  // done(1) makes exec() return 1. Escape and the title bar's close button go through reject()
  // instead and give 0.
  connect(Button1, &QPushButton::clicked, this, [this] { done(1); });

  auto* folder = new QHBoxLayout;
  folder->addWidget(Label2);
  folder->addWidget(Label3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(Label1);
  layout->addSpacing(6);
  layout->addLayout(folder);
  layout->addWidget(Label4);
  layout->addWidget(ListBox1, 1);
  layout->addLayout(buttons);
}

int TfrmIconErrors::Execute(const std::string& iconDirectory,
                            const std::vector<std::string>& errors) {
  Label3->setText(QString::fromStdString(iconDirectory));
  // Rows from an earlier call would otherwise stay above the new ones. An empty error vector still
  // opens the dialog, with an empty list.
  ListBox1->clear();
  for (const auto& line : errors) ListBox1->addItem(FromMessage(line));
  return exec();
}

}  // namespace kel
