// The expansion modules page: each bay's Configure button opens the settings of its module.
#include <QPushButton>

#include "flows/ModuleSettings.h"
#include "ui/modules/TfrmBLX3.h"
#include "ui/modules/TfrmPGX11.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/kser.h"

namespace kel {

void TForm1::ConnectModulesPage() {
  for (QPushButton* button : btnBayConfigure)
    connect(button, &QPushButton::clicked, this, [this, button] {
      if (!Busy()) Guarded([this, button] { btnBayAconfigureClick(button); });
    });
}

void TForm1::btnBayAconfigureClick(QObject* sender) {
  const int index = sender->property("tag").toInt();
  // No module list yet (nothing read, or a new configuration file): nothing to configure.
  if (index < 0 || index >= static_cast<int>(FSession.Model.FModules.size())) return;
  TExpansionModule& module = *FSession.Model.FModules[static_cast<size_t>(index)];
  // The dialogs talk to the module while they are open: nothing else may start meanwhile.
  TOperation operation(FSession.Operations);
  switch (module.ModuleType) {
    case mtRAX232:
      OpenIRModuleWindow(module);
      break;
    case mtPGX11:
      if (!PGXHasSettings(module.Version))
        FPrompts.Message(TMsgType::Information, kApplicationTitle, kPGXNoSettings);
      else
        Dialogs().frmPGX11->Execute(FSession.Router(), module);
      break;
    case mtBLX3:
      Dialogs().frmBLX3->Execute(FSession.Router(), module);
      break;
    default:
      break;
  }
}

void TForm1::OpenIRModuleWindow(TExpansionModule& module) {
  if (OnOpenIRModuleWindow) OnOpenIRModuleWindow(module);
}

}  // namespace kel
