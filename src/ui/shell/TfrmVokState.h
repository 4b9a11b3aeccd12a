// The live view of one controller: its status block read every interval while the view is open.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "base/Prompts.h"
#include "model/Controllers.h"
#include "router/RouterInterface.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace kel {

class TfrmVokState : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDefaultIntervalMs = 300;
  // The flag labels by their tags, as the status block's flags word has them.
  static constexpr int kFlagCount = 11;

  TfrmVokState(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Polls `controller`'s status block through `router` until the view is closed.
  int Execute(const TVOK& controller, TRouterInterface& router);

  void Timer1Timer();
  // A whole number other than -1 becomes the interval; anything else is ignored.
  void edtIntervalChange();
  // Shows a block; an invalid one (zeros after a time-out, an older router) changes nothing.
  void ShowBlock(const std::array<uint8_t, kStatusBlockSize>& block);

  int Polls() const { return FPolls; }

  QLabel* Label1;  // "State:"
  QLabel* lblState;
  QLabel* Label2;  // "EQ:"
  QComboBox* cbEQ;
  QLabel* Label3;  // "Volume:"
  QSlider* tbVolume;
  QLabel* Label4;  // "Source:"
  QComboBox* cbSource;
  QLabel* Label5;  // "Update Interval (ms):"
  QLineEdit* edtInterval;
  QLabel* Label6;  // "Bass:"
  QSlider* tbBass;
  QLabel* Label7;  // "Treble:"
  QSlider* tbTreble;
  QLabel* Label8;  // "Balance:"
  QSlider* tbBalance;
  QLabel* Label9;  // "Flags:"
  QLineEdit* edtFlags;
  std::array<QLabel*, kFlagCount> lblFlags;  // each with its tag
  QLabel* Label10;                           // "Raw CSB:"
  QLineEdit* edtCSB;
  QPushButton* btnPower;
  QTimer* Timer1;

 protected:
  void done(int result) override;  // closing stops the timer

 private:
  TUserPrompts& FPrompts;
  const TVOK* FController = nullptr;
  TRouterInterface* FRouter = nullptr;
  bool FPolling = false;  // a read is waiting: the tick that comes meanwhile is skipped
  int FPolls = 0;
};

}  // namespace kel
