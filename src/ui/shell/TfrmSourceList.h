// The source restrictions of one main controller: which active sources it may select.
#pragma once

#include <QDialog>

#include "model/AppState.h"
#include "model/Inputs.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kel {

class TfrmSourceList : public QDialog {
  Q_OBJECT

 public:
  TfrmSourceList(TAppState& state, QWidget* parent = nullptr);

  // Lists the active inputs but the controller's own monitor input, checked when the controller
  // may select them; OK stores the check marks in the inputs' restrictions.
  int Execute(TVOKID id, const TInputList& inputs);

  void btnOKClick();

  bool Changed() const { return FChanged; }

  QLabel* Label1;
  QListWidget* lbSources;  // each item carries its input
  QLabel* Label2;
  QPushButton* btnOK;
  QPushButton* Button1;  // "Cancel"

 private:
  TAppState& FState;
  TVOKID FControllerID = TVOKID::VOKA;
  bool FChanged = false;
};

}  // namespace kel
