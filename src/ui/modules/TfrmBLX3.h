// The BLX3 doorbell module: its playback level, read when the dialog opens and written only by
// "Send Changes to Module", and five buttons that play its sounds at once.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "base/Prompts.h"
#include "model/ExpansionModule.h"
#include "router/RouterInterface.h"

class QLabel;
class QPushButton;
class QSlider;

namespace kel {

class TfrmBLX3 : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBLX3(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Shows the module's version and its current level ("Could not read from module." with the
  // slider at -10 dB when it does not answer), modally.
  int Execute(TRouterInterface& router, const TExpansionModule& module);

  // Told the module's setting as one line of text (its bay, "Playback level: -10 dB") whenever it
  // was read or sent: what the hand-over pack shows of the module.
  std::function<void(int bay, const std::string& setting)> OnSettingKnown;

  void tbPlaybackLevelChange();
  void btnSendChangesClick();
  void TriggerClick(int sound);  // Button1 .. Button5

  QLabel* Label1;  // "Module Version:"
  QLabel* lblVersion;
  QLabel* Label2;  // "Playback Level:"
  QLabel* lblPlaybackLevel;
  QSlider* tbPlaybackLevel;             // 30 minus the attenuation: the right end is full level
  QLabel* Label3;                       // "Manual Trigger Control:"
  std::array<QPushButton*, 5> Buttons;  // Button1 .. Button5, tags 1..5
  QPushButton* btnSendChanges;
  QPushButton* btnClose;

 private:
  void TellSetting(int value);

  TUserPrompts& FPrompts;
  TRouterInterface* FRouter = nullptr;
  const TExpansionModule* FModule = nullptr;
};

}  // namespace kel
