/*
 * Offers the ways to start and turns the checked radio button into a number for the caller. The
 * number travels through done() to exec() and out of Execute, with kExit standing for every way of
 * leaving without a choice. Each opening begins again with rb1 checked, which showEvent sees to,
 * so OK finds a checked button.
 */
#include "ui/shell/TfrmConnectChoices.h"
#include "ui/common/WindowText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"

namespace kel {
namespace {

// The returned layout has no parent yet; the addLayout() call that receives it takes ownership.
QVBoxLayout* Indented(std::initializer_list<QWidget*> widgets) {
  auto* l = new QVBoxLayout;
  l->setContentsMargins(20, 2, 0, 6);
  for (auto* w : widgets) l->addWidget(w);
  return l;
}

}  // namespace

// All five radio buttons are children of the dialog, so Qt keeps them mutually exclusive across
// both indented groups without a button group.
TfrmConnectChoices::TfrmConnectChoices(QWidget* parent) : QDialog(parent) {
  setObjectName("frmConnectChoices");
  setWindowTitle(tr("Select Connection Method"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblHeading = NewNamed<QLabel>(this, "lblHeading", tr("Select Configuration Method..."));
  QFont heading = lblHeading->font();
  heading.setBold(true);
  // A 10 point font becomes 12.5 points; the floating-point calls keep the fraction.
  heading.setPointSizeF(heading.pointSizeF() * 1.25);
  lblHeading->setFont(heading);
  lblRouter = NewNamed<QLabel>(this, "lblRouter",
                               tr("I want to configure a router connected to this computer:"));
  lblAdvanced = NewNamed<QLabel>(this, "lblAdvanced", tr("FOR ADVANCED USERS..."));
  QFont bold = lblAdvanced->font();
  bold.setBold(true);
  lblAdvanced->setFont(bold);
  lblOffline =
      NewNamed<QLabel>(this, "lblOffline", tr("I want to prepare a configuration file offline:"));

  // Execute names the port; until then the choice still says what it is.
  rb1 = NewNamed<QRadioButton>(this, "rb1", tr("Connect to a router on a serial port."));
  rb2 = NewNamed<QRadioButton>(this, "rb2", FromMessage(kChangePortCaption));
  rb3 = NewNamed<QRadioButton>(this, "rb3", tr("Troubleshoot the connection."));
  // Hidden rather than left out: it keeps position 3, so rb4 and rb5 still return 4 and 5. The
  // layout leaves no gap for it.
  rb3->hide();
  rb4 = NewNamed<QRadioButton>(this, "rb4", tr("Create a new System Configuration File"));
  rb5 = NewNamed<QRadioButton>(this, "rb5",
                               tr("Load data from an existing System Configuration File"));

  Button1 = NewNamed<QPushButton>(this, "Button1", tr("OK"));
  Button1->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Exit"));
  connect(Button1, &QPushButton::clicked, this, &TfrmConnectChoices::Button1Click);
  connect(Button2, &QPushButton::clicked, this, [this] { done(kExit); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(lblHeading);
  layout->addSpacing(8);
  layout->addWidget(lblRouter);
  layout->addLayout(Indented({rb1, rb2, rb3}));
  layout->addSpacing(6);
  layout->addWidget(lblAdvanced);
  layout->addWidget(lblOffline);
  layout->addLayout(Indented({rb4, rb5}));
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // The window follows its contents, so a long device path in rb1 widens it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmConnectChoices::Execute(const QString& portText) {
  rb1->setText(tr("Connect to a router on serial port %1.").arg(portText));
  const int result = exec();
  // Escape and the window frame reject the dialog: the user wants to leave.
  return result == QDialog::Rejected ? kExit : result;
}

// The result is the position in the array plus one: rb2 is found at i = 1 and gives 2. The array
// order is therefore part of what Execute promises.
void TfrmConnectChoices::Button1Click() {
  const QRadioButton* choices[] = {rb1, rb2, rb3, rb4, rb5};
  for (int i = 0; i < 5; ++i) {
    if (choices[i]->isChecked()) {
      done(i + 1);
      return;
    }
  }
}

void TfrmConnectChoices::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // restored from the task bar, not opened
  rb1->setChecked(true);
  // The available geometry leaves out task bars and docks. With no screen at all the window stays
  // where it is.
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (s) move(s->availableGeometry().center() - rect().center());
}

}  // namespace kel
