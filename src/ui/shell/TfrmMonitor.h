// Which main controllers may be monitored (their monitor inputs active).
#pragma once

#include <QDialog>

#include "model/AppState.h"
#include "model/Controllers.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kel {

class TfrmMonitor : public QDialog {
  Q_OBJECT

 public:
  TfrmMonitor(TAppState& state, QWidget* parent = nullptr);

  // Lists the main controllers, checked when they may be monitored; OK stores AllowMonitor.
  int Execute(const TControllerList& controllers);

  void Button1Click();

  bool Changed() const { return FChanged; }

  QLabel* Label1;
  QListWidget* lbControllers;  // each item carries its controller
  QPushButton* Button1;        // "OK"
  QPushButton* Button2;        // "Cancel"

 private:
  TAppState& FState;
  bool FChanged = false;
};

}  // namespace kel
