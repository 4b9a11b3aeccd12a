// Two configurations side by side, field by field, in an installer's words: what a write would
// change in the system, or what differs between two saved files. Only what a configuration file
// carries is compared (sources, controllers, the page options), so a file and a router compare
// fairly.
#pragma once

#include <string>
#include <vector>

#include "model/SystemModel.h"

namespace kel {

struct TDifference {
  std::string Where;  // "Source 1 \"INPUT ONE\"", "Controller VOK A", "Router"
  std::string What;   // "name \"INPUT ONE\" -> \"VINYL\""
};

// "Where: What", the form both front ends list.
std::string DifferenceLine(const TDifference& difference);

// From `before` to `after`. Sources are matched by what they are (module input n, controller n's
// monitor, the router input), not by position, so a moved source shows as a new position rather
// than as every name changing; controllers are matched by their identifier. Empty when equal.
std::vector<TDifference> CompareConfigurations(const TSystemModel& before,
                                               const TSystemModel& after);

}  // namespace kel
