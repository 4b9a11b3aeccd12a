// The input dialog ("Configure Input"): the name, trim and active choice of one source of the
// master source table.
#pragma once

#include <QDialog>

#include "base/Prompts.h"
#include "model/AppState.h"
#include "model/Inputs.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace kel {

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  TForm2(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Shows the dialog for `input`; OK stores the edit in it. `inputs` is the whole table, for the
  // duplicate test.
  int Execute(TInput& input, const TInputList& inputs);

  // The kind as lblKind shows it.
  static QString KindText(TInputKind kind);

  void btnSaveClick();
  void Button2Click();

  bool Changed() const { return FChanged; }

  QFrame* Panel1;  // decorative, top
  QFrame* Panel2;  // decorative, left
  QLabel* lblType;
  QLabel* lblKind;
  QLabel* Label7;
  QLabel* lblConnectionName;
  QLabel* Label4;
  QLineEdit* edtName;
  QLabel* Label3;
  QSlider* TrackBar1;
  QLabel* lblTrim;
  QLabel* Label5;
  QComboBox* cmbActive;
  QPushButton* btnSave;
  QPushButton* Button2;
  QPushButton* Button4;  // "Advanced...", hidden

 protected:
  void reject() override;  // Escape and the window frame ask like Cancel

 private:
  void edtNameChange();
  void cmbActiveChange();
  void TrackBar1Change();

  TUserPrompts& FPrompts;
  TAppState& FState;
  TInput* FInput = nullptr;
  const TInputList* FInputList = nullptr;
  bool FFilling = false;  // the controls are being filled: no change
  bool FChanged = false;
  bool FActiveChanged = false;
  bool FTrimMoved = false;
};

}  // namespace kel
