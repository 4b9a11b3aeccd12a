// Sending the edited tables to the router: the master source table (the controllers' tables and
// the router options, "Save Master Source Table to Router") and the router options alone ("Save All
// Changes to System"). Build the tables into the image first.
#pragma once

#include <string>

#include "flows/FlowEvents.h"
#include "model/AppState.h"
#include "router/RouterInterface.h"

namespace kel {

inline constexpr const char* kSourceTableSaved = "The Master Source Table was saved successfully.";
inline constexpr const char* kSourceTableSaveFailed =
    "An error was encountered when saving the master source table. It may be necessary to power "
    "cycle the KEL router and re-start this application. The error message was ";
inline constexpr const char* kRouterDataSaved = "Router data was saved successfully.";
inline constexpr const char* kRouterDataSaveFailed =
    "An error occured while writing to the settings table. The error message was: ";

// Whether a router of this version text takes the sub-zone tables: firmware number 160 or more.
bool SendsSubZoneTables(const std::string& routerVersion);

// The controller tables of VOKA..VOKD, those of the sub-zones when SendsSubZoneTables, then the
// router options table, each announced by its Activity text and a Progress of 0. Stops at the first
// failed upload; the change flags stay set then. On success SourceTableChanged and
// RouterOptionsChanged are cleared. The router's progress goes to events.Progress meanwhile.
// events.StopAsked is checked before each table: a stop leaves every table whole, the ones sent new
// and the rest as they were (kWriteStopped). `confirmed`, when given, counts the tables whose
// transfer the router confirmed, in that order.
inline constexpr const char* kWriteStopped = "The write was stopped as asked, between two tables.";

TFlowResult SendMasterSourceTable(TRouterInterface& router, const TRouterImage& image,
                                  const std::string& routerVersion, TAppState& state,
                                  const TFlowEvents& events, size_t* confirmed = nullptr);

// The router options table alone; success clears RouterOptionsChanged.
TFlowResult SendRouterOptions(TRouterInterface& router, const TRouterImage& image, TAppState& state,
                              const TFlowEvents& events);

}  // namespace kel
