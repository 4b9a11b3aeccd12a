// kelcfg report: the hand-over pack, made from the router (the system and the first RAX-232
// module's IR configuration, as read and ir read read them) or from a configuration file with
// the module's configuration file beside it. The only command that draws: it runs a GUI
// application on the offscreen platform for the fonts, never a display.
#pragma once

#include <ostream>
#include <string>

#include "CliArgs.h"
#include "CliSession.h"

namespace kel {

// From the router. Raises ECliFailure.
void RunReport(const TCliCommand& command, TCliSession& session);

// From the files of the command (--from, --ir); no line. Returns the exit status.
int RunOfflineReport(const TCliCommand& command, const TCliGlobalOptions& options,
                     const std::string& dataFolder, std::ostream& out, std::ostream& err);

}  // namespace kel
