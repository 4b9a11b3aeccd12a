/*
 * Reads a doorbell module's playback level into a slider, sends it back on request and triggers
 * the module's sounds. Execute must come first: it stores the router and module that the button
 * handlers work on, and until then those handlers return at once. The slider holds the pending
 * level and the label follows it through tbPlaybackLevelChange. A level that was read or sent
 * successfully is also passed on through TellSetting, whereas moving the slider alone reports
 * nothing.
 */
#include "ui/modules/TfrmBLX3.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "flows/ModuleSettings.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"
#include "ui/modules/ModuleDialogKit.h"

namespace kel {

TfrmBLX3::TfrmBLX3(TUserPrompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
  // The members must stand in the order in which NewModuleSettingControls returns its controls.
  std::tie(Label1, lblVersion, Label2, lblPlaybackLevel, tbPlaybackLevel, btnSendChanges,
           btnClose) =
      NewModuleSettingControls(
          *this, {"frmBLX3", tr("BLX3 Configuration"), tr("Playback Level:"), "lblPlaybackLevel",
                  "tbPlaybackLevel", 0, kMaxPlaybackPosition, 1});
  Label3 = NewNamed<QLabel>(this, "Label3", tr("Manual Trigger Control:"));
  const char* const names[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
  // The array counts from 0 and the sounds from 1: index 2 is Button3, which shows "3", has the
  // tag 3 and calls TriggerClick(3). The lambda captures `sound` by value because the variable
  // ends with each pass.
  for (int i = 0; i < kLastSound; ++i) {
    const int sound = i + 1;
    Buttons[i] = NewNamed<QPushButton>(this, names[i], QString::number(sound));
    Buttons[i]->setProperty("tag", sound);
    Buttons[i]->setFixedWidth(36);
    connect(Buttons[i], &QPushButton::clicked, this, [this, sound] {
      Guarded(FPrompts, kApplicationTitle, [this, sound] { TriggerClick(sound); });
    });
  }
  // The send and close buttons come after the triggers in the tab order, as they stand.
  setTabOrder(Buttons[kLastSound - 1], btnSendChanges);
  setTabOrder(btnSendChanges, btnClose);

  connect(tbPlaybackLevel, &QSlider::valueChanged, this, &TfrmBLX3::tbPlaybackLevelChange);
  connect(btnSendChanges, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { btnSendChangesClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* triggers = new QHBoxLayout;
  triggers->addWidget(Label3);
  for (QPushButton* button : Buttons) triggers->addWidget(button);
  triggers->addStretch();
  LayOutModuleDialog(*this, Label1, lblVersion, Label2, lblPlaybackLevel, tbPlaybackLevel, triggers,
                     btnSendChanges, btnClose);
  // The slider got its initial value before valueChanged was connected, so the label has to be
  // filled once by hand.
  tbPlaybackLevelChange();
}

// Keeps pointers to both arguments, not copies, so the router and the module must stay alive while
// the dialog can still use them. A failed read does not stop the dialog from opening, and nothing
// is told to OnSettingKnown in that case.
int TfrmBLX3::Execute(TRouterInterface& router, const TExpansionModule& module) {
  TWaitCursor wait;
  FRouter = &router;
  FModule = &module;
  lblVersion->setText(QString::fromStdString(module.Version));
  const int position = ReadPlaybackPosition(router, module);
  if (position == -1) {
    lblPlaybackLevel->setText(kModuleReadFailed);
    // The slider goes to the middle of the range without replacing the failure text.
    const QSignalBlocker quiet(tbPlaybackLevel);
    tbPlaybackLevel->setValue(kPlaybackPositionUnread);
  } else {
    tbPlaybackLevel->setValue(position);
    // setValue emits valueChanged only when the value really changes. If an earlier failed read
    // left the slider at the very position now read, the failure text would stay in the label
    // without this call.
    tbPlaybackLevelChange();
    TellSetting(position);
  }
  // exec() returns only when the dialog closes, so the hourglass has to end before it.
  wait.Restore();
  return exec();
}

void TfrmBLX3::tbPlaybackLevelChange() {
  lblPlaybackLevel->setText(QString::fromStdString(PlaybackLevelText(tbPlaybackLevel->value())));
}

// The level is reported through TellSetting only after a successful send. The result goes back to
// SendModuleChanges either way, which shows its message for success and failure alike.
void TfrmBLX3::btnSendChangesClick() {
  if (!FRouter || !FModule) return;
  SendModuleChanges(
      FPrompts,
      {btnSendChanges, btnClose, Buttons[0], Buttons[1], Buttons[2], Buttons[3], Buttons[4]},
      [this] {
        const TFlowResult sent = SendPlaybackPosition(*FRouter, *FModule, tbPlaybackLevel->value());
        if (sent.Ok) TellSetting(tbPlaybackLevel->value());
        return sent;
      });
}

// The buttons stay disabled until TriggerSound returns, since `busy` lives to the end of the
// function. The slider position plays no part here and is not sent.
void TfrmBLX3::TriggerClick(int sound) {
  if (!FRouter || !FModule) return;
  const TDisabledWhile busy{btnSendChanges, btnClose,   Buttons[0], Buttons[1],
                            Buttons[2],     Buttons[3], Buttons[4]};
  TriggerSound(*FRouter, *FModule, sound);
}

void TfrmBLX3::TellSetting(int value) {
  if (OnSettingKnown && FModule)
    OnSettingKnown(FModule->Bay, tr("Playback level: ").toStdString() + PlaybackLevelText(value));
}

}  // namespace kel
