// The advanced settings of one controller: default bass, treble, balance and EQ, and a
// sub-zone's option flags. Ctrl+S shows a button to the live view.
#pragma once

#include <QDialog>

#include "base/Prompts.h"
#include "model/AppState.h"
#include "model/Controllers.h"
#include "router/RouterInterface.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace kel {

class TfrmVokState;

class TfrmControllerAdvanced : public QDialog {
  Q_OBJECT

 public:
  TfrmControllerAdvanced(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Edits `controller` (nullptr is reported and nothing shown); OK stores at once.
  int Execute(TVOK* controller, TRouterInterface& router);

  void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void btnStateClick();

  TfrmVokState* VokState = nullptr;  // the live view btnState opens

  QLabel* Label1;  // "Default Bass Level:"
  QSlider* tbBass;
  QLabel* lblBassLevel;
  QLabel* Label2;  // "Default Treble Level:"
  QSlider* tbTreble;
  QLabel* lblTrebleLevel;
  QLabel* Label3;  // "Default Balance:"
  QSlider* tbBalance;
  QLabel* Label4;  // "Default EQ Setting:"
  QComboBox* cbEQ;
  QCheckBox* cbDigitalPeakProtect;
  QCheckBox* cbAutoMellow;
  QCheckBox* cbRepeatIR;
  QCheckBox* cbProcessLocalIR;
  QPushButton* btnState;  // hidden until Ctrl+S
  QPushButton* Button1;   // "OK"
  QPushButton* Button2;   // "Cancel"

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateLevelLabels();

  TUserPrompts& FPrompts;
  TAppState& FState;
  TVOK* FController = nullptr;
  TRouterInterface* FRouter = nullptr;
};

}  // namespace kel
