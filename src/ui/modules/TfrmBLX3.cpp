#include "ui/modules/TfrmBLX3.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <optional>

#include "flows/ModuleSettings.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"

namespace kel {

TfrmBLX3::TfrmBLX3(TUserPrompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
  setObjectName("frmBLX3");
  setWindowTitle("BLX3 Configuration");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

  Label1 = NewNamed<QLabel>(this, "Label1", "Module Version:");
  lblVersion = NewNamed<QLabel>(this, "lblVersion");
  Label2 = NewNamed<QLabel>(this, "Label2", "Playback Level:");
  lblPlaybackLevel = NewNamed<QLabel>(this, "lblPlaybackLevel");
  lblPlaybackLevel->setMinimumWidth(180);
  tbPlaybackLevel = NewNamed<QSlider>(this, "tbPlaybackLevel", Qt::Horizontal);
  tbPlaybackLevel->setRange(0, kMaxPlaybackPosition);
  tbPlaybackLevel->setValue(1);
  tbPlaybackLevel->setPageStep(1);
  tbPlaybackLevel->setTickPosition(QSlider::TicksBelow);
  tbPlaybackLevel->setTickInterval(1);
  tbPlaybackLevel->setMinimumWidth(320);
  Label3 = NewNamed<QLabel>(this, "Label3", "Manual Trigger Control:");
  const char* const names[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
  for (int i = 0; i < kLastSound; ++i) {
    const int sound = i + 1;
    Buttons[i] = NewNamed<QPushButton>(this, names[i], QString::number(sound));
    Buttons[i]->setProperty("tag", sound);
    Buttons[i]->setFixedWidth(36);
    connect(Buttons[i], &QPushButton::clicked, this, [this, sound] {
      Guarded(FPrompts, kApplicationTitle, [this, sound] { TriggerClick(sound); });
    });
  }
  btnSendChanges = NewNamed<QPushButton>(this, "btnSendChanges", "Send Changes to Module");
  btnClose = NewNamed<QPushButton>(this, "btnClose", "Close");

  connect(tbPlaybackLevel, &QSlider::valueChanged, this, &TfrmBLX3::tbPlaybackLevelChange);
  connect(btnSendChanges, &QPushButton::clicked, this,
          [this] { Guarded(FPrompts, kApplicationTitle, [this] { btnSendChangesClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* values = new QGridLayout;
  values->addWidget(Label1, 0, 0);
  values->addWidget(lblVersion, 0, 1);
  values->addWidget(Label2, 1, 0);
  values->addWidget(lblPlaybackLevel, 1, 1);
  values->setColumnStretch(1, 1);
  auto* triggers = new QHBoxLayout;
  triggers->addWidget(Label3);
  for (QPushButton* button : Buttons) triggers->addWidget(button);
  triggers->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSendChanges);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(values);
  layout->addWidget(tbPlaybackLevel);
  layout->addSpacing(6);
  layout->addLayout(triggers);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  tbPlaybackLevelChange();
}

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
    tbPlaybackLevelChange();
  }
  wait.Restore();
  return exec();
}

void TfrmBLX3::tbPlaybackLevelChange() {
  lblPlaybackLevel->setText(QString::fromStdString(PlaybackLevelText(tbPlaybackLevel->value())));
}

void TfrmBLX3::btnSendChangesClick() {
  if (!FRouter || !FModule) return;
  TWaitCursor wait;
  std::optional<TDisabledWhile> busy;
  busy.emplace(std::initializer_list<QWidget*>{btnSendChanges, btnClose, Buttons[0], Buttons[1],
                                               Buttons[2], Buttons[3], Buttons[4]});
  const TFlowResult result = SendPlaybackPosition(*FRouter, *FModule, tbPlaybackLevel->value());
  busy.reset();
  wait.Restore();
  FPrompts.Message(result.Ok ? TMsgType::Information : TMsgType::Error, kApplicationTitle,
                   result.Message);
}

void TfrmBLX3::TriggerClick(int sound) {
  if (!FRouter || !FModule) return;
  const TDisabledWhile busy{btnSendChanges, btnClose,   Buttons[0], Buttons[1],
                            Buttons[2],     Buttons[3], Buttons[4]};
  TriggerSound(*FRouter, *FModule, sound);
}

}  // namespace kel
