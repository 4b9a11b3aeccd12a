// The start-up choice: connect to a router, change the port, or work on a configuration file.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kel {

class TfrmConnectChoices : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kExit = 100;
  static constexpr const char* kChangePortCaption =
      KEL_TR_NOOP("kel::Messages", "Change the serial port used for connections.");

  explicit TfrmConnectChoices(QWidget* parent = nullptr);

  // Shows the choices with rb1 naming portText ("COM1" or a device path) and checked. Returns
  // 1..5 for the radio button checked when OK is pressed, kExit for Exit or a closed window.
  int Execute(const QString& portText);

  QLabel* lblHeading;
  QLabel* lblRouter;    // over rb1, rb2
  QLabel* lblAdvanced;  // over rb4, rb5
  QLabel* lblOffline;
  QRadioButton* rb1;
  QRadioButton* rb2;
  QRadioButton* rb3;  // hidden
  QRadioButton* rb4;
  QRadioButton* rb5;
  QPushButton* Button1;
  QPushButton* Button2;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Button1Click();
};

}  // namespace kel
