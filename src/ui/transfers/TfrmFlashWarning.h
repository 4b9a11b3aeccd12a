// The precautions the user confirms before the controllers are sent their settings.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kel {

class TfrmFlashWarning : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFlashWarning(QWidget* parent = nullptr);

  // Shows it modally: "OK" gives QDialog::Accepted, "Cancel" (or closing it) QDialog::Rejected.
  bool Confirmed() { return exec() == QDialog::Accepted; }

  QLabel* Label1;  // "Warning! Before downloading be sure to:"
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* Button1;  // "OK"
  QPushButton* Cancel;
};

}  // namespace kel
