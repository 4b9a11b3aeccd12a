// The carrier at which the router re-modulates the IR it passes through: 37, 45 or 50 kHz or a
// custom whole number of kHz, kept as the router option's modulation word.
#pragma once

#include <QDialog>
#include <cstdint>

#include "base/Prompts.h"
#include "model/IRModulation.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kel {

class TfrmIRModulation : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmIRModulation(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Shows `value` (a word outside 1..65534 as the default); afterwards Value holds the word
  // chosen, or the shown one when the dialog was closed otherwise.
  int Execute(uint16_t value);

  // The dialog closes only with a usable frequency, however it is closed (Close, Escape, the
  // window's close button), and then stores its word in Value.
  void done(int result) override;

  void UpdateFromControls();

  uint16_t Value = 0;

  QLabel* Label1;  // "Select IR Passthrough Modulation Frequency:"
  QRadioButton* rb37;
  QRadioButton* rb45;
  QRadioButton* rb50;
  QRadioButton* rbCustom;
  QLineEdit* edtCustom;
  QLabel* Label2;  // "kHz"
  QPushButton* btnClose;

 private:
  TIRCarrier Carrier() const;

  TUserPrompts& FPrompts;
  long long FFrequency = 0;  // Hz; -1,000 for a custom text that is not a whole number
};

}  // namespace kel
