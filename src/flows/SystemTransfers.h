// Sending the edited system to the router: the sequence behind "Save Master Source Table to
// Router", shared by its dialog and the command-line tool.
#pragma once

#include <functional>
#include <string>

#include "router/RouterInterface.h"

namespace kel {

inline constexpr const char* kSourceTableSaved = "The Master Source Table was saved successfully.";
inline constexpr const char* kSourceTableSaveFailed =
    "An error was encountered when saving the master source table. It may be necessary to power "
    "cycle the KEL router and re-start this application. The error message was ";

struct TTransferEvents {
  std::function<void(const std::string&)> Activity;  // "Sending Controller A Data..." and so on
  std::function<void(int)> Progress;                 // 0 before each upload starts
};

// Whether a router of this version text takes the sub-zone tables: firmware number 160 or more.
bool SendsSubZoneTables(const std::string& routerVersion);

// The controller tables of VOKA..VOKD, those of the sub-zones when SendsSubZoneTables, then the
// router options table, each flashed from the image as it stands (build the tables first). Stops
// at the first failed upload and returns false; the reason is the router interface's
// LastStatus().
bool SendMasterSourceTable(TRouterInterface& router, const std::string& routerVersion,
                           const TTransferEvents& events);

}  // namespace kel
