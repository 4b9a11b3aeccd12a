// The PGX-11 page interface module's one setting, the VOX delay, read from the module when the
// dialog opens and written only by "Send Changes to Module".
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "base/Prompts.h"
#include "model/ExpansionModule.h"
#include "router/RouterInterface.h"

class QLabel;
class QPushButton;
class QSlider;

namespace kel {

class TfrmPGX11 : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPGX11(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Shows the module's version and its current delay ("Could not read from module." when it does
  // not answer: the slider stays where it was), modally.
  int Execute(TRouterInterface& router, const TExpansionModule& module);

  // Told the module's setting as one line of text (its bay, "VOX delay: 256 Milliseconds") whenever
  // it was read or sent: what the hand-over pack shows of the module.
  std::function<void(int bay, const std::string& setting)> OnSettingKnown;

  void tbVoxDelayChange();
  void btnSendChangesClick();

  QLabel* Label1;  // "Module Version:"
  QLabel* lblVersion;
  QLabel* Label2;  // "VOX Delay:"
  QLabel* lblVoxDelay;
  QSlider* tbVoxDelay;  // steps of 256 ms, 1..32
  QPushButton* btnSendChanges;
  QPushButton* btnClose;

 private:
  void TellSetting(int value);

  TUserPrompts& FPrompts;
  TRouterInterface* FRouter = nullptr;
  const TExpansionModule* FModule = nullptr;
};

}  // namespace kel
