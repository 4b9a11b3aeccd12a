#include "ui/transfers/TfrmFlash.h"
#include "base/TrNoop.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"
#include "ui/common/PageLook.h"
#include "ui/transfers/TfrmFlashVOK.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"
#include "ui/transfers/TfrmLoadXilinxFirmware.h"

namespace kel {
namespace {

constexpr const char* kNeedsReboot = KEL_TR_NOOP("kel::Messages", "Needs Reboot");
constexpr const char* kControllerLabelNames[kControllerCount] = {
    "lblFlashVOKAFirmware",  "lblFlashVOKBFirmware",  "lblFlashVOKCFirmware",
    "lblFlashVOKDFirmware",  "lblFlashVOKAEFirmware", "lblFlashVOKBEFirmware",
    "lblFlashVOKCEFirmware", "lblFlashVOKDEFirmware"};

}  // namespace

TfrmFlash::TfrmFlash(QWidget* parent) : QDialog(parent) {
  setObjectName("frmFlash");
  setWindowTitle(tr("Load Firmware Upgrades"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Firmware Upgrades"));
  Label2 = NewNamed<QLabel>(
      this, "Label2",
      tr("WARNING: During the firmware upgrade process, you will not be able to listen to \n"
         "audio through your KeL system, or control it from the VOK Controllers. Once the \n"
         "upgrades are finished, you should power cycle the KeL system."));
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Current Router Firmware:"));
  lblFlashRouterFirmware = NewNamed<QLabel>(this, "lblFlashRouterFirmware");
  Label4 = NewNamed<QLabel>(this, "Label4", tr("Current VOK Firmware:"));
  for (int i = 0; i < kControllerCount; ++i)
    lblFlashVOKFirmware[static_cast<size_t>(i)] = NewNamed<QLabel>(this, kControllerLabelNames[i]);
  Button11 = NewNamed<QPushButton>(this, "Button11", tr("Upgrade Router Firmware..."));
  Button13 = NewNamed<QPushButton>(this, "Button13", tr("Upgrade Controllers (VOK)..."));
  Button14 = NewNamed<QPushButton>(this, "Button14", tr("Upgrade FPGA Firmware..."));
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Close"));

  QFont title = Label1->font();
  title.setBold(true);
  title.setPointSize(title.pointSize() + 4);
  Label1->setFont(title);
  Label2->setStyleSheet(
      QString("color: %1;").arg(ReadableOn(QColor(0xb0, 0, 0), Label2->palette()).name()));
  QFont bold = Label3->font();
  bold.setBold(true);
  Label3->setFont(bold);
  Label4->setFont(bold);

  connect(Button11, &QPushButton::clicked, this, &TfrmFlash::Button11Click);
  connect(Button13, &QPushButton::clicked, this, &TfrmFlash::Button13Click);
  connect(Button14, &QPushButton::clicked, this, &TfrmFlash::Button14Click);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  // The versions on the left, main controllers beside their sub-zones; the buttons on the right.
  auto* versions = new QGridLayout;
  versions->setHorizontalSpacing(24);
  versions->addWidget(Label3, 0, 0, 1, 2);
  versions->addWidget(lblFlashRouterFirmware, 1, 0, 1, 2);
  versions->setRowMinimumHeight(2, 12);
  versions->addWidget(Label4, 3, 0, 1, 2);
  for (int zone = 0; zone < 4; ++zone) {
    versions->addWidget(lblFlashVOKFirmware[static_cast<size_t>(zone)], 4 + zone, 0);
    versions->addWidget(lblFlashVOKFirmware[static_cast<size_t>(zone + 4)], 4 + zone, 1);
  }
  versions->setColumnMinimumWidth(0, 150);
  versions->setColumnMinimumWidth(1, 170);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {Button11, Button14, Button13}) buttons->addWidget(button);
  setTabOrder(Button14, Button13);  // Tab follows the buttons as they stand
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* body = new QHBoxLayout;
  body->addLayout(versions, 1);
  body->addSpacing(16);
  body->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addWidget(Label1);
  layout->addSpacing(6);
  layout->addWidget(Label2);
  layout->addSpacing(12);
  layout->addLayout(body);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmFlash::Execute(TRouterInterface& router, TControllerList& controllers,
                       const TFirmwareLabels& labels) {
  // Both objects are borrowed, not owned, and must outlive the exec() call below.
  FRouter = &router;
  FControllers = &controllers;
  FPrimaryVersion = labels.PrimaryVersion;
  FCommVersion = labels.CommVersion;
  lblFlashRouterFirmware->setText(QString::fromStdString(labels.RouterLabel));
  // Every label is rewritten at each opening, so no text from an earlier one stays. This has to
  // come before ShowNeedsReboot, whose texts it would otherwise overwrite.
  for (size_t i = 0; i < lblFlashVOKFirmware.size(); ++i)
    lblFlashVOKFirmware[i]->setText(QString::fromStdString(labels.ControllerLabels[i]));
  // Loaded during an earlier opening: still waiting for the power cycle.
  ShowNeedsReboot();
  // exec() runs its own event loop, so the button handlers run inside this call, while the
  // pointers are set. Clearing them afterwards turns a handler called outside an opening into a
  // no-op.
  const int result = exec();
  FRouter = nullptr;
  FControllers = nullptr;
  return result;
}

// Passes on the version texts copied in Execute. The router's label is not refreshed afterwards,
// so it keeps the text from the opening.
void TfrmFlash::Button11Click() {
  if (FRouter && LoadRouterFirmware)
    LoadRouterFirmware->Execute(*FRouter, FPrimaryVersion, FCommVersion);
}

void TfrmFlash::Button13Click() {
  // The list is checked here too because ShowNeedsReboot dereferences FControllers without a test
  // of its own.
  if (!FRouter || !FControllers || !FlashVOK) return;
  FlashVOK->Execute(*FRouter, *FControllers);
  // The dialog's result is not looked at: the NeedsReboot flags tell which controllers were
  // loaded, whereas "Close" also gives Accepted.
  ShowNeedsReboot();
}

void TfrmFlash::Button14Click() {
  if (FRouter && LoadXilinxFirmware) LoadXilinxFirmware->Execute(*FRouter);
}

// Needs FControllers to be set, which both callers see to. It touches only the labels of flagged
// controllers and never puts a version back; a flagged controller with ordinal 5 gets "B-Sub:
// Needs Reboot".
void TfrmFlash::ShowNeedsReboot() {
  for (const auto& controller : *FControllers)
    if (controller->NeedsReboot)
      lblFlashVOKFirmware[static_cast<size_t>(Ord(controller->ID))]->setText(
          QString::fromStdString(ControllerFirmwareLabel(controller->ID, kNeedsReboot)));
}

}  // namespace kel
