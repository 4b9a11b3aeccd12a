// "About KEL Config": the program's version, where its data and the user's own files are, and
// its licence.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kel {

class TAppState;

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(const TAppState& state, QWidget* parent = nullptr);

  // Fills the texts from the state (the data folder is known only once the program has started).
  void Refresh();

  QLabel* lblTitle;
  QLabel* lblVersion;
  QLabel* lblFolders;
  QLabel* lblLicence;
  QPushButton* btnClose;  // "Close"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const TAppState& FState;
};

}  // namespace kel
