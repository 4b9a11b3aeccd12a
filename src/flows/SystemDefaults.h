// Restoring the system's defaults from the advanced options: every controller and input as at
// start-up, with the controllers the router reports marked connected.
#pragma once

#include "model/SystemModel.h"
#include "router/RouterInterface.h"

namespace kel {

inline constexpr const char* kRestoreDefaultsCaption = "Are you sure?";
inline constexpr const char* kRestoreDefaultsQuestion =
    "Restoring system defaults will overwrite any changes you have made so far, are you sure you "
    "want to continue?";
inline constexpr const char* kDefaultsRestored =
    "Defaults restored successfully. You will need to save these changes to the Router and "
    "Controllers (or to a file)before they will take effect.";

// Asks the router which controllers are connected (without a router the wait times out and none
// is), then replaces the controllers and inputs by the defaults, copies the monitor inputs onto
// the controllers and sets the three change flags. The custom EQ choices, the page options and
// the modules stay.
void RestoreDefaults(TRouterInterface& router, TSystemModel& model);

}  // namespace kel
