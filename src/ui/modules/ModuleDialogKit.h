// What the PGX-11 and BLX3 dialogs share: the module's version and one setting on a slider, read
// when the dialog opens and written only by "Send Changes to Module", then "Close".
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <tuple>

#include "base/Prompts.h"
#include "flows/FlowEvents.h"

class QDialog;
class QLabel;
class QLayout;
class QPushButton;
class QSlider;
class QWidget;

namespace kel {

struct TModuleSetting {
  const char* ObjectName;  // the dialog's
  QString Caption;         // the dialog's
  QString ValueCaption;    // "VOX Delay:"
  const char* ValueName;   // the label showing the value, "lblVoxDelay"
  const char* SliderName;  // "tbVoxDelay"
  int Minimum, Maximum, Initial;
};

// Sets up `dialog` and creates, in this order: Label1 "Module Version:", lblVersion, Label2 (the
// value's caption), the value label, the slider, btnSendChanges and btnClose.
std::tuple<QLabel*, QLabel*, QLabel*, QLabel*, QSlider*, QPushButton*, QPushButton*>
NewModuleSettingControls(QDialog& dialog, const TModuleSetting& setting);

// The version and value rows, the slider, `extra` (may be null) and the button row.
void LayOutModuleDialog(QDialog& dialog, QLabel* versionCaption, QLabel* version,
                        QLabel* valueCaption, QLabel* value, QSlider* slider, QLayout* extra,
                        QPushButton* send, QPushButton* close);

// Runs `send` with the hourglass and `controls` disabled, then tells its result.
void SendModuleChanges(TUserPrompts& prompts, std::initializer_list<QWidget*> controls,
                       const std::function<TFlowResult()>& send);

}  // namespace kel
