// kelcfg's commands. Each runs the configuration program's own flow for its job over the router
// interface and the model, file and firmware units, and reports through the console.
#pragma once

#include <string>

#include "CliArgs.h"
#include "CliSession.h"

namespace kel {

// The refusals that need no line: a file the command reads that does not exist, a configuration
// file that cannot be loaded or holds no system, no default.vtb for a volume table. Raises
// ECliFailure.
void CheckCliCommandFiles(const TCliCommand& command, const std::string& dataFolder);

// Runs the command on a session whose line is open. Raises ECliFailure when the operation
// failed; errors of the layers below (files, the port) pass through.
void RunCliCommand(const TCliCommand& command, TCliSession& session);

}  // namespace kel
