// kelcfg's ir commands: a RAX-232 module's configuration to and from the IR configuration files,
// and the controllers' IR command data, through the IR layer's conversions.
#pragma once

#include "CliArgs.h"
#include "CliSession.h"

namespace kel {

// ir read, ir write or ir send. Raises ECliFailure when the operation failed; the IR layer's
// conversion errors pass through.
void RunIRCommand(const TCliCommand& command, TCliSession& session);

// The bay must hold a RAX-232 module (asked twice, as the modules are when connecting).
void RequireRAXModule(TCliSession& session, int bay);

}  // namespace kel
