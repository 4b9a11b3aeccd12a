/*
 * Lets the user read one module setting, change it with a slider and send it back. Execute stores
 * the router and module, reads the step and then runs the dialog; moving the slider only updates
 * the label, and the router is written to when the send button is clicked. OnSettingKnown hears of
 * a step after a successful read or send, not of a slider that was merely moved.
 */
#include "ui/modules/TfrmPGX11.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "flows/ModuleSettings.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"
#include "ui/modules/ModuleDialogKit.h"

namespace kel {

TfrmPGX11::TfrmPGX11(TUserPrompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
  std::tie(Label1, lblVersion, Label2, lblVoxDelay, tbVoxDelay, btnSendChanges, btnClose) =
      NewModuleSettingControls(
          *this, {"frmPGX11", tr("PGX-11 Configuration"), tr("VOX Delay:"), "lblVoxDelay",
                  "tbVoxDelay", kMinVoxStep, kMaxVoxStep, kMinVoxStep});

  connect(tbVoxDelay, &QSlider::valueChanged, this, &TfrmPGX11::tbVoxDelayChange);
  connect(btnSendChanges, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { btnSendChangesClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  LayOutModuleDialog(*this, Label1, lblVersion, Label2, lblVoxDelay, tbVoxDelay, nullptr,
                     btnSendChanges, btnClose);
  tbVoxDelayChange();
}

int TfrmPGX11::Execute(TRouterInterface& router, const TExpansionModule& module) {
  FRouter = &router;
  FModule = &module;
  lblVersion->setText(QString::fromStdString(module.Version));
  // -1 marks a failed read; it lies below the slider's lowest step, so it cannot be mistaken for a
  // setting.
  int step = -1;
  {
    TWaitCursor wait;
    step = ReadVoxStep(router, module);
  }
  if (step == -1) {
    lblVoxDelay->setText(kModuleReadFailed);
  } else {
    tbVoxDelay->setValue(step);
    // An earlier failed read may have left its text in the label, and setValue emits no
    // valueChanged for an unchanged step.
    tbVoxDelayChange();  // also when the slider was there already
    TellSetting(step);
  }
  return exec();
}

void TfrmPGX11::tbVoxDelayChange() {
  lblVoxDelay->setText(QString::fromStdString(VoxDelayText(tbVoxDelay->value())));
}

void TfrmPGX11::btnSendChangesClick() {
  // Both pointers are null until Execute has run, so a call before that does nothing.
  if (!FRouter || !FModule) return;
  SendModuleChanges(FPrompts, {btnSendChanges, btnClose}, [this] {
    const TFlowResult sent = SendVoxStep(*FRouter, *FModule, tbVoxDelay->value());
    if (sent.Ok) TellSetting(tbVoxDelay->value());
    return sent;
  });
}

void TfrmPGX11::TellSetting(int value) {
  if (OnSettingKnown && FModule)
    OnSettingKnown(FModule->Bay, tr("VOX delay: ").toStdString() + VoxDelayText(value));
}

}  // namespace kel
