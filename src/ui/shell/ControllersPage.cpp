// The main window's controllers page: the controller dialog and the monitoring dialog. A
// controller and its monitor input are one thing seen twice, so both lists are refreshed after
// either dialog.
#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmControllerConfig.h"
#include "ui/shell/TfrmMonitor.h"
#include "ui/shell/kser.h"

namespace kel {

void TForm1::ConnectControllersPage() {
  const auto guarded = [this](void (TForm1::*handler)()) {
    return [this, handler] {
      if (!Busy()) Guarded([this, handler] { (this->*handler)(); });
    };
  };
  connect(lvControllers, &QTreeWidget::itemDoubleClicked, this,
          guarded(&TForm1::lvControllersDblClick));
  connect(Button9, &QPushButton::clicked, this, guarded(&TForm1::lvControllersDblClick));
  connect(Button5, &QPushButton::clicked, this, guarded(&TForm1::Button5Click));
}

void TForm1::lvControllersDblClick() {
  const QList<QTreeWidgetItem*> selected = lvControllers->selectedItems();
  if (selected.isEmpty()) return;
  const auto* wanted =
      reinterpret_cast<const TVOK*>(selected.front()->data(0, Qt::UserRole).value<quintptr>());
  TVOK* controller = nullptr;
  for (const auto& c : FSession.Model.FControllers)
    if (c.get() == wanted) controller = c.get();
  if (!controller) return;
  {
    // The live view it may open sends commands: nothing else may start meanwhile.
    TOperation operation(FSession.Operations);
    Dialogs().frmControllerConfig->Execute(*controller, FSession.Model.FInputs, FSession.Router());
  }
  FillControllerList();
  CopyControllersToInputs(FSession.Model.FControllers, FSession.Model.FInputs);
  FillInputList(cbShowInactive->isChecked());
}

void TForm1::Button5Click() {
  Dialogs().frmMonitor->Execute(FSession.Model.FControllers);
  FillControllerList();
  CopyControllersToInputs(FSession.Model.FControllers, FSession.Model.FInputs);
  FillInputList(cbShowInactive->isChecked());
}

bool TForm1::LiveStateAvailable(const TVOK& controller) const {
  return FConnected && FConfigFileName.empty() && FSession.Line().IsOpen() &&
         FSession.Router().NewRouterExperience && controller.Connected;
}

}  // namespace kel
