/*
 * Builds, arranges and runs the common parts of a dialog that edits one module setting on a
 * slider. A dialog first has its controls created here and stores the returned pointers, then
 * passes them back for layout, adding a layout of its own if it has one. Later its send button
 * hands over a function that does the router work, which runs here with the busy state around it
 * and the outcome reported after it. Nothing is kept between the calls: the widgets belong to the
 * dialog, and the send function holds its own context.
 */
#include "ui/modules/ModuleDialogKit.h"
#include <QCoreApplication>

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <optional>

#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/WaitCursor.h"

namespace kel {

// Callers unpack the tuple by position. The first four entries are all QLabel pointers and the
// last two both QPushButton pointers, so a changed order would still compile and put texts in the
// wrong places.
std::tuple<QLabel*, QLabel*, QLabel*, QLabel*, QSlider*, QPushButton*, QPushButton*>
NewModuleSettingControls(QDialog& dialog, const TModuleSetting& setting) {
  dialog.setObjectName(setting.ObjectName);
  dialog.setWindowTitle(setting.Caption);
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

  auto* versionCaption = NewNamed<QLabel>(
      &dialog, "Label1", QCoreApplication::translate("kel::ModuleDialogKit", "Module Version:"));
  auto* version = NewNamed<QLabel>(&dialog, "lblVersion");
  auto* valueCaption = NewNamed<QLabel>(&dialog, "Label2", setting.ValueCaption);
  auto* value = NewNamed<QLabel>(&dialog, setting.ValueName);
  value->setMinimumWidth(180);
  auto* slider = NewNamed<QSlider>(&dialog, setting.SliderName, Qt::Horizontal);
  // The range has to be set before the value, because a slider clamps a new value to the range it
  // has at that moment.
  slider->setRange(setting.Minimum, setting.Maximum);
  slider->setValue(setting.Initial);
  slider->setPageStep(1);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setMinimumWidth(320);
  auto* send = NewNamed<QPushButton>(
      &dialog, "btnSendChanges",
      QCoreApplication::translate("kel::ModuleDialogKit", "Send Changes to Module"));
  auto* close = NewNamed<QPushButton>(&dialog, "btnClose",
                                      QCoreApplication::translate("kel::ModuleDialogKit", "Close"));
  return {versionCaption, version, valueCaption, value, slider, send, close};
}

void LayOutModuleDialog(QDialog& dialog, QLabel* versionCaption, QLabel* version,
                        QLabel* valueCaption, QLabel* value, QSlider* slider, QLayout* extra,
                        QPushButton* send, QPushButton* close) {
  auto* values = new QGridLayout;
  values->addWidget(versionCaption, 0, 0);
  values->addWidget(version, 0, 1);
  values->addWidget(valueCaption, 1, 0);
  values->addWidget(value, 1, 1);
  values->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(send);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(values);
  layout->addWidget(slider);
  layout->addSpacing(6);
  if (extra) {
    layout->addLayout(extra);
    layout->addSpacing(6);
  }
  layout->addLayout(buttons);
  // Keeps the dialog at its layout's size hint, so the user cannot resize it and it follows its
  // contents when a label needs more room.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SendModuleChanges(TUserPrompts& prompts, std::initializer_list<QWidget*> controls,
                       const std::function<TFlowResult()>& send) {
  TWaitCursor wait;
  std::optional<TDisabledWhile> busy;
  // Held in an optional so that the controls can be released before the end of the function. If
  // `send` throws, the lines below are skipped, no result is shown and the exception goes on to
  // the caller.
  busy.emplace(controls);
  const TFlowResult result = send();
  // The controls and the cursor are given back before the message, which would otherwise be shown
  // over a disabled dialog under an hourglass.
  busy.reset();
  wait.Restore();
  prompts.Message(result.Ok ? TMsgType::Information : TMsgType::Error, kApplicationTitle,
                  result.Message);
}

}  // namespace kel
