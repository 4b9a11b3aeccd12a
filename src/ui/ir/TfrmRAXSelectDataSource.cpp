/*
 * Asks for one of three data sources and returns it as a number; loading the data is left to the
 * caller. Execute resets the choice and runs the dialog, and Button1Click turns the checked radio
 * button into the result.
 */
#include "ui/ir/TfrmRAXSelectDataSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"

namespace kel {

TfrmRAXSelectDataSource::TfrmRAXSelectDataSource(QWidget* parent) : QDialog(parent) {
  setObjectName("frmRAXSelectDataSource");
  setWindowTitle(tr("Select Initial Data Source"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1",
                            tr("What data would you like to have initially loaded in the RAX-232 "
                               "configuration screens? "));
  Label1->setWordWrap(true);
  Label1->setFixedWidth(380);
  rbDefaults = NewNamed<QRadioButton>(this, "rbDefaults", tr("Start with system defaults."));
  rbFile = NewNamed<QRadioButton>(this, "rbFile", tr("Load the RAX-232 data from a file."));
  rbModule = NewNamed<QRadioButton>(
      this, "rbModule",
      tr("Load configuration data from the RAX-232 module (This will take a long time)"));
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Ok"));
  Button1->setDefault(true);
  // The click needs its own handler: a plain accept() would return 1, which equals kDefaults,
  // whatever was selected.
  connect(Button1, &QPushButton::clicked, this, &TfrmRAXSelectDataSource::Button1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(Label1);
  layout->addSpacing(8);
  layout->addWidget(rbDefaults);
  layout->addWidget(rbFile);
  layout->addWidget(rbModule);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmRAXSelectDataSource::Execute() {
  // Radio buttons under one parent exclude each other, so checking this one also clears a choice
  // left from an earlier call.
  rbDefaults->setChecked(true);
  return exec();
}

void TfrmRAXSelectDataSource::Button1Click() {
  // With rbFile checked the first test fails, the second holds and exec() returns 2.
  done(rbModule->isChecked() ? kModule : rbFile->isChecked() ? kFile : kDefaults);
}

}  // namespace kel
