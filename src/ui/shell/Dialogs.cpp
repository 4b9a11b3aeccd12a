#include "ui/shell/Dialogs.h"

#include "ui/shell/TfrmConnectChoices.h"
#include "ui/shell/TfrmSelectPort.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"

namespace kel {
namespace {

TfrmStatusMessageLog* NewStatusMessageLog(QWidget& owner) {
  auto* log = new TfrmStatusMessageLog(&owner);
  // A window of its own beside the main window, not a control inside it.
  if (!log->isWindow()) log->setWindowFlags(Qt::Window);
  return log;
}

}  // namespace

// The members are declared, and so created, in the table's order.
TDialogs::TDialogs(QWidget& owner, TUserPrompts& prompts, TAppState& state)
    : frmConnectChoices(new TfrmConnectChoices(&owner)),
      frmSelectPort(new TfrmSelectPort(&owner)),
      frmStatusMessageLog(NewStatusMessageLog(owner)),
      frmLoadRouterFirmware(new TfrmLoadRouterFirmware(prompts, state, &owner)) {}

}  // namespace kel
