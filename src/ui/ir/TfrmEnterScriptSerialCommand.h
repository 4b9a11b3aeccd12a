// The script editor's serial text dialog: the text a send-serial step puts out, its terminator
// and the "\XX" choice, tried through the module before it is accepted.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>

#include "base/Prompts.h"
#include "ir/IRScript.h"
#include "router/RouterInterface.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kel {

inline constexpr const char* kSerialCancelQuestion = KEL_TR_NOOP(
    "kel::Messages",
    "Changes made to this serial command will be lost, are you sure you want to cancel?");

class TfrmEnterScriptSerialCommand : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEnterScriptSerialCommand(TUserPrompts& prompts, QWidget* parent = nullptr);

  // Edits the text, terminator and "\XX" flag of `command`; true when closed with "OK" (only then
  // is the command changed). "Test Command" sends the text as shown to the module in `bay`.
  bool Execute(TIRScriptCommand_Serial& command, TRouterInterface& router, int bay);

  void btnTestClick();
  void btnOKClick();
  void btnCancelClick();
  // Escape and the window's close button cancel the same way.
  void reject() override;

  bool Changed() const { return FChanged; }

  QLabel* Label1;
  QLineEdit* edtCommand;
  QCheckBox* cbHexCodes;
  QLabel* Label2;
  QRadioButton* rbNone;
  QRadioButton* rbCR;
  QRadioButton* rbCRLF;
  QPushButton* btnTest;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  // False, with the refusal shown, when the text has a character the system cannot store.
  bool StoreInto(TIRScriptCommand_Serial& command) const;

  TUserPrompts& FPrompts;
  TIRScriptCommand_Serial* FCommand = nullptr;
  TRouterInterface* FRouter = nullptr;
  int FBay = 0;
  bool FChanged = false;
  bool FFilling = false;
};

}  // namespace kel
