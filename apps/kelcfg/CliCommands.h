// kelcfg's commands. Each runs the configuration program's own flow for its job over the router
// interface and the model, file and firmware units, and reports through the console.
#pragma once

#include <string>
#include <vector>

#include "CliArgs.h"
#include "CliSession.h"
#include "config/IniFile.h"
#include "flows/ConfigurationCheck.h"

namespace kel {

// A kelcfg built without Qt (the ThreadSanitizer build) has no report.
inline constexpr const char* kNoReportText =
    "This kelcfg was built without the Qt GUI library: it makes no hand-over packs.";

// The refusals that need no line: a file the command reads that does not exist, a configuration
// file that cannot be loaded or holds no system, no default.vtb for a volume table. Raises
// ECliFailure.
void CheckCliCommandFiles(const TCliCommand& command, const std::string& dataFolder);

// Sources, controllers and the page options of the file over the model; the IR modulation the
// model holds stays. The loader's warnings go to the console when given.
void LoadConfiguration(const TIniFile& ini, TSystemModel& model, TCliConsole* console);
// Refuses (ECliFailure) a file that does not exist, holds no system or does not load.
void CheckConfigurationFile(const std::string& name);
// check's findings for a file that loads: what keeps it from being written whole (cut short,
// sections missing) as errors, then the configuration's own findings.
std::vector<TFinding> FileFindings(const std::string& name);
// write's work: the file over the system as read, written and read back, then the controllers.
// A restore keeps the sub-zone settings the file does not carry as the router has them.
void WriteConfigurationFile(const std::string& file, bool updateControllers, TCliSession& s,
                            bool restore = false);

// Runs the command on a session whose line is open. Raises ECliFailure when the operation
// failed; errors of the layers below (files, the port) pass through.
void RunCliCommand(const TCliCommand& command, TCliSession& session);

}  // namespace kel
