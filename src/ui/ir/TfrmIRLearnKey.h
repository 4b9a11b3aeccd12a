// "Learn New IR Key": the RAX-232 learns a key from a remote control, either storing it under the
// next free number (it then becomes a learned key of the device on "OK") or only showing its code.
#pragma once

#include <QDialog>

#include "base/Prompts.h"
#include "ir/IRDevice.h"
#include "ir/IRSystem.h"
#include "router/RouterInterface.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kel {

class TfrmIRLearnKey : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmIRLearnKey(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Modal. "OK" appends the learned key to the device's LearnedKeys and makes its number
  // ir.MaxLearnedKeyID. A key learned and then cancelled stays in the module, and its number is
  // used again by the next one.
  int Execute(TRouterInterface& router, TIRSystem& ir, TIRDevice& device, int bay);

  void btnLearnClick();
  void btnTestClick();
  void btnOKClick();

  bool Learned() const { return FLearned; }
  int NewID() const { return FNewID; }

  QLabel* Label1;  // "Key Name:"
  QLineEdit* edtName;
  QLabel* Label2;           // "Select a Learning Method:"
  QRadioButton* rbSave;     // rgMethod's first item: learn and store (the default)
  QRadioButton* rbDisplay;  // rgMethod's second item: learn and show the code
  QPushButton* btnLearn;
  QPushButton* btnTest;
  QLabel* Label3;  // "Status:"
  QLabel* lblStatus;
  QPlainTextEdit* Memo1;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  TUserPrompts& FPrompts;
  TRouterInterface* FRouter = nullptr;
  TIRSystem* FIR = nullptr;
  TIRDevice* FDevice = nullptr;
  int FBay = 0;
  bool FLearned = false;
  int FNewID = 0;
};

}  // namespace kel
