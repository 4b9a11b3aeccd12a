// kelcfg's safety net: comparing two configurations (diff), checking one (check) and the
// automatic backups (backup list, backup restore).
#pragma once

#include <ostream>

#include "CliArgs.h"
#include "CliSession.h"

namespace kel {

// diff and check of files: no line. Returns the exit status; raises
// ECliFailure.
int RunOfflineSafetyCommand(const TCliCommand& command, const TCliGlobalOptions& options,
                            std::ostream& out, std::ostream& err);

// diff and check with the router, backup restore: on a session whose line is open; a difference
// or an error finding sets session.ExitStatus to 1.
void RunSafetyCommand(const TCliCommand& command, TCliSession& session);

}  // namespace kel
