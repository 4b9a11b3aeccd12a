#include "flows/SystemDefaults.h"

namespace kel {

void RestoreDefaults(TRouterInterface& router, TSystemModel& model) {
  // Asked first: while the router is awaited the window keeps painting the current lists.
  const TVOKS connected = router.Status().ReadConnectStatus();
  model.FConnectedSet = connected;
  model.FControllers.clear();
  CreateDefaultControllers(model.FControllers, connected);
  CreateDefaultInputs(model.FInputs);
  CopyInputsToControllers(model.FControllers, model.FInputs);
  model.State.SourceTableChanged = true;
  model.State.RouterOptionsChanged = true;
  model.State.MarkControllersChanged();
}

}  // namespace kel
