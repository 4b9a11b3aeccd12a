#include "ui/modules/TfrmPGX11.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <optional>

#include "flows/ModuleSettings.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"

namespace kel {

TfrmPGX11::TfrmPGX11(TUserPrompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmPGX11");
  setWindowTitle("PGX-11 Configuration");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

  Label1 = NewNamed<QLabel>(this, "Label1", "Module Version:");
  lblVersion = NewNamed<QLabel>(this, "lblVersion");
  Label2 = NewNamed<QLabel>(this, "Label2", "VOX Delay:");
  lblVoxDelay = NewNamed<QLabel>(this, "lblVoxDelay");
  lblVoxDelay->setMinimumWidth(180);
  tbVoxDelay = NewNamed<QSlider>(this, "tbVoxDelay", Qt::Horizontal);
  tbVoxDelay->setRange(kMinVoxStep, kMaxVoxStep);
  tbVoxDelay->setValue(kMinVoxStep);
  tbVoxDelay->setPageStep(1);
  tbVoxDelay->setTickPosition(QSlider::TicksBelow);
  tbVoxDelay->setTickInterval(1);
  tbVoxDelay->setMinimumWidth(320);
  btnSendChanges = NewNamed<QPushButton>(this, "btnSendChanges", "Send Changes to Module");
  btnClose = NewNamed<QPushButton>(this, "btnClose", "Close");

  connect(tbVoxDelay, &QSlider::valueChanged, this, &TfrmPGX11::tbVoxDelayChange);
  connect(btnSendChanges, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { btnSendChangesClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* values = new QGridLayout;
  values->addWidget(Label1, 0, 0);
  values->addWidget(lblVersion, 0, 1);
  values->addWidget(Label2, 1, 0);
  values->addWidget(lblVoxDelay, 1, 1);
  values->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSendChanges);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(values);
  layout->addWidget(tbVoxDelay);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  tbVoxDelayChange();
}

int TfrmPGX11::Execute(TRouterInterface& router, const TExpansionModule& module) {
  FRouter = &router;
  FModule = &module;
  lblVersion->setText(QString::fromStdString(module.Version));
  int step = -1;
  {
    TWaitCursor wait;
    step = ReadVoxStep(router, module);
  }
  if (step == -1) {
    lblVoxDelay->setText(kModuleReadFailed);
  } else {
    tbVoxDelay->setValue(step);
    tbVoxDelayChange();  // also when the slider was there already
  }
  return exec();
}

void TfrmPGX11::tbVoxDelayChange() {
  lblVoxDelay->setText(QString::fromStdString(VoxDelayText(tbVoxDelay->value())));
}

void TfrmPGX11::btnSendChangesClick() {
  if (!FRouter || !FModule) return;
  TWaitCursor wait;
  std::optional<TDisabledWhile> busy;
  busy.emplace(std::initializer_list<QWidget*>{btnSendChanges, btnClose});
  const TFlowResult result = SendVoxStep(*FRouter, *FModule, tbVoxDelay->value());
  busy.reset();
  wait.Restore();
  FPrompts.Message(result.Ok ? TMsgType::Information : TMsgType::Error, kApplicationTitle,
                   result.Message);
}

}  // namespace kel
