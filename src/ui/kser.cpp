/*
 * Builds the main window and links a router object to a serial port. Outgoing text passes from
 * FRouter through OnProtocolWrite to FSerial, while received bytes go from the reader thread
 * through SerialData back into FRouter. ConnectToRouter therefore opens the port and installs the
 * receive callback before it asks for a version, as the answer arrives by that path. The result of
 * each stage is shown in the two status panels and the labels.
 */
#include "ui/kser.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kel {

// FRouter is built from FTiming and FPump, so both must stay declared before it in the class:
// members are initialised in declaration order.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), FRouter(std::make_unique<TRouterInterface>(FTiming, FPump)) {
  setObjectName("Form1");
  setWindowTitle("KEL Config");
  resize(560, 300);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* heading = new QLabel("<b>KEL Config</b> &mdash; router connection", central);
  layout->addWidget(heading);
  auto* form = new QFormLayout();
  lblPort = new QLabel("-", central);
  lblPort->setObjectName("lblPort");
  lblRouterVersion = new QLabel("-", central);
  lblRouterVersion->setObjectName("lblRouterVersion");
  lblCommVersion = new QLabel("-", central);
  lblCommVersion->setObjectName("lblCommVersion");
  form->addRow("Serial port:", lblPort);
  form->addRow("Router version:", lblRouterVersion);
  form->addRow("Communications processor:", lblCommVersion);
  layout->addLayout(form);
  layout->addStretch();
  setCentralWidget(central);

  FPanel0 = new QLabel(this);
  FPanel0->setObjectName("StatusPanel0");
  FPanel0->setMinimumWidth(170);
  // Without this the label would not paint the Window colour that SetConnectedPanel sets.
  FPanel0->setAutoFillBackground(true);
  FPanel1 = new QLabel(this);
  FPanel1->setObjectName("StatusPanel1");
  statusBar()->addWidget(FPanel0);
  statusBar()->addWidget(FPanel1, 1);
  SetConnectedPanel("Not Connected", false);

  FRouter->OnStatusMessage = [this](const std::string& msg) { StatusMessage(msg); };
  // Outgoing text goes to the port; without one (or while working on a file) it is dropped and
  // the command simply times out.
  FRouter->OnProtocolWrite = [this](const char* pc, int len) {
    // FSerial is looked up at each write, so the callback stays valid when ConnectToRouter
    // replaces the port.
    if (FSerial) FSerial->Write(pc, len);
  };
}

TForm1::~TForm1() {
  FSerial.reset();  // stops the reader thread before the router it feeds goes away
}

void TForm1::SerialData(const uint8_t* data, int count) {
  // Runs on the serial reader thread.
  FRouter->ProcessReceivedData(data, count);
}

void TForm1::StatusMessage(const std::string& msg) {
  FPanel1->setText(QString::fromStdString(msg));
}

void TForm1::SetConnectedPanel(const QString& text, bool connected) {
  FPanel0->setText(" " + text);
  QPalette p = FPanel0->palette();
  // Green is kept for an established connection; "Connecting..." passes false and is shown on red.
  p.setColor(QPalette::Window, connected ? QColor(0, 160, 0) : QColor(200, 0, 0));
  p.setColor(QPalette::WindowText, Qt::white);
  FPanel0->setPalette(p);
}

bool TForm1::ConnectToRouter(const QString& port) {
  lblPort->setText(port);
  // Close the old port before opening the new one. Assignment alone would construct the new object
  // while the old one still held the port, which matters when reconnecting to the same port.
  FSerial.reset();
  try {
    FSerial = std::make_unique<TkxSerial>(port.toStdString());
  } catch (const std::exception& e) {
    SetConnectedPanel("Not Connected", false);
    StatusMessage("Could not open serial port " + port.toStdString() + ": " + e.what());
    return false;
  }
  // The larger delay applies until the version is known; a version 2 router gets 1 further down.
  FSerial->CharDelay = 5;
  FSerial->SetOnData([this](const uint8_t* data, int count) { SerialData(data, count); });

  // Override cursors are stacked, so both returns below must restore this one.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetConnectedPanel("Connecting...", false);
  std::string version;
  // An empty text counts as no answer; the first non-empty one ends the three tries.
  for (int attempt = 0; attempt < 3 && version.empty(); ++attempt)
    version = FRouter->ReadRouterVersion();
  if (version.empty()) {
    QApplication::restoreOverrideCursor();
    SetConnectedPanel("Not Connected", false);
    StatusMessage("Router not connected or not responding, check your connection and try again.");
    return false;
  }
  StatusMessage("Retrieving communication processor status.");
  std::string comm = FRouter->ReadCommVersion();
  if (comm.empty()) comm = "Unknown";
  // A version 2 router has "2." after the three-character prefix of its version text.
  const bool v2 = version.size() >= 5 && version.compare(3, 2, "2.") == 0;
  // Text such as "abc2.1" has "2." at index 3 and counts as version 2. Text under five characters
  // counts as version 1 without being compared.
  FRouter->NewRouterExperience = v2;
  if (v2) FSerial->CharDelay = 1;
  setWindowTitle(QString("KEL Config") + (v2 ? " Version 2 Router" : " Version 1 Router"));
  lblRouterVersion->setText(QString::fromStdString(version));
  lblCommVersion->setText(QString::fromStdString(comm));
  SetConnectedPanel("Connected to " + port + ".", true);
  StatusMessage("");
  QApplication::restoreOverrideCursor();
  FConnected = true;
  return true;
}

}  // namespace kel
