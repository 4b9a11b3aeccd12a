// The red warning that must be confirmed before controller firmware is sent: "Proceed Anyway"
// gives Accepted, "Cancel" (also the default and Escape) gives Rejected.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kel {

class TfrmFirmwareWarning : public QDialog {
  Q_OBJECT

 public:
  // The line of our own asking the user to call technical support first.
  static constexpr const char* kSupportLine = KEL_TR_NOOP(
      "kel::Messages",
      "Please contact KEL technical support before you download firmware: they will confirm "
      "that this firmware is right for your components.");

  explicit TfrmFirmwareWarning(QWidget* parent = nullptr);

  QLabel* Label1;        // what can go wrong
  QLabel* Label2;        // the support line
  QLabel* Label3;        // "Keep power connected to computer and router."
  QLabel* Label4;        // "Disconnect all inputs from the router"
  QPushButton* Button1;  // "Proceed Anyway"
  QPushButton* Cancel;
};

}  // namespace kel
