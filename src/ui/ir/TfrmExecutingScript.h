// The window that plays a script once through the module, showing each command as it runs; the
// remote designer's Enter key on a script icon opens it. It does not block the rest of the
// program's painting, and "Cancel Execution" stops it before the next command.
#pragma once

#include <QDialog>
#include <string>

#include "ir/IRCodeLibrary.h"
#include "ir/IRScript.h"
#include "router/RouterInterface.h"

class QLabel;
class QPushButton;

namespace kel {

class TfrmExecutingScript : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmExecutingScript(const TIRCodeLibrary& library, QWidget* parent = nullptr);

  // Plays `script` (nothing happens without one) through the module in `bay` and closes; false
  // when it was cancelled.
  bool Run(const TIRScript* script, TRouterInterface& router, int bay);

  void btnCancelClick();

  QLabel* Label1;
  QLabel* lblCommand;
  QPushButton* btnCancel;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  const TIRCodeLibrary& FLibrary;
  bool FRunning = false;
  bool FCancelled = false;
};

}  // namespace kel
