// The configuration summary report of the system as the router image holds it.
#pragma once

#include <string>

#include "router/RouterInterface.h"

namespace kel {

// The report into `fileName`, replaced whole or not at all.
void SaveSummary(const TRouterInterface& router, const std::string& fileName);

// The report as text: written through a file of its own in a fresh temporary folder, which is
// removed afterwards whatever happens.
std::string SummaryText(const TRouterInterface& router);

}  // namespace kel
