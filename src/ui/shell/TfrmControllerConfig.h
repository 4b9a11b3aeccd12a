// The controller dialog ("Configure Controller..."): name, page level, paging and menu
// permissions, source restrictions, a sub-zone's speaker impedance, the advanced settings and,
// while a router is connected, the controller's live state.
#pragma once

#include <QDialog>
#include <functional>

#include "base/Prompts.h"
#include "model/AppState.h"
#include "model/Controllers.h"
#include "model/Inputs.h"
#include "router/RouterInterface.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace kel {

class TfrmControllerAdvanced;
class TfrmSourceList;
class TfrmVokState;

class TfrmControllerConfig : public QDialog {
  Q_OBJECT

 public:
  TfrmControllerConfig(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Edits `controller`; OK stores the edit in it. `inputs` is the master source table (the
  // restrictions and the duplicate test).
  int Execute(TVOK& controller, TInputList& inputs, TRouterInterface& router);

  void Button3Click();  // OK
  void Button7Click();  // "Restrict Sources..."
  void btnAdvancedClick();
  void btnLiveStateClick();

  bool Changed() const { return FChanged; }

  // The dialogs this one opens.
  TfrmSourceList* SourceList = nullptr;
  TfrmControllerAdvanced* Advanced = nullptr;
  TfrmVokState* VokState = nullptr;
  // Whether a controller's live state can be read now (a router connected that has status
  // blocks); nothing: never.
  std::function<bool(const TVOK&)> LiveStateAvailable;

  QFrame* Panel1;  // decorative, top
  QLabel* Label7;
  QLabel* lblConnectionName;
  QLabel* Label9;
  QLabel* lblConnected;
  QLabel* Label3;
  QLabel* lblVersion;
  QLabel* Label4;
  QLineEdit* edtName;
  QLabel* Label1;
  QLabel* lblPageLevel;
  QSlider* TrackBar1;
  QCheckBox* cbDenyPages;
  QCheckBox* cbAllowMenuAccess;
  QPushButton* Button7;
  QLabel* lblOhm;
  QRadioButton* rb4Ohm;
  QRadioButton* rb8Ohm;
  QPushButton* btnAdvanced;
  QPushButton* btnLiveState;  // "Live State...", only while the live state can be read
  QPushButton* Button3;       // "OK"
  QPushButton* Button2;       // "Cancel"

 private:
  void Change() { FChanged = true; }

  TUserPrompts& FPrompts;
  TAppState& FState;
  TVOK* FController = nullptr;
  TInputList* FInputList = nullptr;
  TRouterInterface* FRouter = nullptr;
  bool FFilling = false;
  bool FChanged = false;
};

}  // namespace kel
