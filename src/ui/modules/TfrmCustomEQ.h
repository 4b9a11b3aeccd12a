// The custom EQ curve of each main zone, VOK A to VOK D: each one shown, and changed through the
// chooser. The assignments are the model's own and reach the router with the router options
// table.
#pragma once

#include <QDialog>
#include <array>
#include <span>

#include "model/AppState.h"
#include "model/CustomEQ.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kel {

class TfrmCustomEQList;

class TfrmCustomEQ : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCustomEQ(TAppState& state, QWidget* parent = nullptr);

  // Shows and edits `list` in place: the model's four assignments (nullptr: none). Any other
  // count raises "Invalid custom EQ settings array used as parameter.".
  int Execute(std::span<const TCustomEQItem*> list);

  // A "Select..." button: tag 1..4 is the zone.
  void Button1Click(int tag);

  TfrmCustomEQList* CustomEQList = nullptr;  // the chooser the "Select..." buttons open

  std::array<QLabel*, 4> Labels{};  // "Equalization Data (.KEQ) for Kel Amp/Controller A".."D"
  QLineEdit* edtCustomEQA;
  QLineEdit* edtCustomEQB;
  QLineEdit* edtCustomEQC;
  QLineEdit* edtCustomEQD;
  QPushButton* Button1;  // "Select..." for A .. Button4 for D
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;  // "Close"

 private:
  void ShowAssignments();

  TAppState& FState;
  std::span<const TCustomEQItem*> FList;
};

}  // namespace kel
