#include "ui/common/DialogKit.h"
#include "ui/common/WindowText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace kel {

bool Guarded(TUserPrompts& prompts, const std::string& caption, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    prompts.Message(TMsgType::Error, caption, e.what());
    return false;
  }
}

TTransferDialog::TTransferDialog(QWidget* parent) : QDialog(parent) {}

void TTransferDialog::CreateTransferControls(const char* startCaption) {
  ProgressBar1 = NewNamed<QProgressBar>(this, "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  btnStart = NewNamed<QPushButton>(this, "btnStart", startCaption);
  btnClose = NewNamed<QPushButton>(this, "btnClose", "Close");
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QHBoxLayout* TTransferDialog::NewButtonRow() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnClose);
  return buttons;
}

void TTransferDialog::LayOutWarningAndBar(QLabel* warning, QLabel* activity) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addWidget(warning);
  layout->addSpacing(10);
  layout->addWidget(activity);
  layout->addWidget(ProgressBar1);
  layout->addSpacing(8);
  layout->addLayout(NewButtonRow());
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TTransferDialog::ExecuteWithProgress(TRouterInterface& router) {
  const TScopedFlashProgress progress(router, [this](int percent) { ShowProgress(percent); });
  EnableButtons(true);
  ShowProgress(0);
  return exec();
}

void TTransferDialog::reject() {
  if (!FTransferring) QDialog::reject();
}

void TTransferDialog::ShowProgress(int percent) {
  ProgressBar1->setValue(std::clamp(percent, 0, 100));
}

TFlowEvents TTransferDialog::RepaintingEvents(QLabel* activity) {
  TFlowEvents events;
  events.BeforeWrite = BeforeWrite;
  events.StopAsked = StopAsked;
  if (activity)
    events.Activity = [activity](const std::string& text) {
      activity->setText(FromMessage(text));
      QCoreApplication::processEvents();
    };
  events.Progress = [this](int percent) {
    ShowProgress(percent);
    QCoreApplication::processEvents();
  };
  return events;
}

void TTransferDialog::EnableButtons(bool enabled) {
  btnStart->setEnabled(enabled);
  btnClose->setEnabled(enabled);
}

TTransferDialog::TTransfer::TTransfer(TTransferDialog& dialog) : FDialog(dialog) {
  FDialog.FTransferring = true;
  FDialog.EnableButtons(false);
}

TTransferDialog::TTransfer::~TTransfer() {
  FDialog.FTransferring = false;
  FDialog.EnableButtons(true);
}

TDisabledWhile::TDisabledWhile(std::initializer_list<QWidget*> controls) {
  for (QWidget* control : controls) {
    FControls.emplace_back(control, control->isEnabled());
    control->setEnabled(false);
  }
}

TDisabledWhile::~TDisabledWhile() {
  for (auto& [control, enabled] : FControls)
    if (control) control->setEnabled(enabled);
}

}  // namespace kel
