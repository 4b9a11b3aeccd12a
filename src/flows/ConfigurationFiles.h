// Configuration files taken in and copied out while the application runs: loading a file's
// sources and controllers over the current model (the advanced options, the router page), and the
// name of the dated copy kept before the router options are sent.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "base/Prompts.h"
#include "flows/FlowEvents.h"
#include "model/SystemModel.h"

namespace kel {

inline constexpr const char* kLoadOverChangesCaption = "Are you sure?";
inline constexpr const char* kLoadOverChanges =
    "Loading a new SCF file will overwrite any changes you have made. Are you sure you want to "
    "continue?";
inline constexpr const char* kSCFLoaded = "The data from the SCF file was successfully loaded.";

// "The file "<path>" does not exist."
std::string FileDoesNotExistMessage(const std::string& fileName);
// "Your current configuration has been saved to the file "<path>"."
std::string ConfigurationSavedMessage(const std::string& fileName);
// "A copy of the current configuration settings has been written to a configuration file named
// '<path>'."
std::string ConfigurationCopyMessage(const std::string& fileName);

// The file's sources and controllers (Connected by the model's connected set) replace the model's;
// its router section, the custom EQ choices, the modules and the IR modulation stay. The file is
// read into a model of its own and taken over only when wholly read, so a failure (Ok false, with
// the reason and the file named) leaves the model as it was. A file without a system's sections,
// or one SystemConfigFileProblems finds problems in (a cut file), is refused with the findings.
TFlowResult LoadSourcesAndControllers(const std::string& fileName, TSystemModel& model);

// A configuration file's controllers keep each controller's firmware version and reboot mark as
// the model had them: facts of the hardware no file carries, and the version decides how the
// monitor permission is stored. Copied from the controller of the same ID in `held`.
void KeepControllerVersions(const TControllerList& held, TControllerList& loaded);

// The file to load over the model, chosen by the user: asks first when there are changes that the
// load would overwrite, refuses a file that does not exist (told), and marks all three tables
// changed, since what is loaded has still to be sent. Nothing when the user stopped.
std::optional<std::string> ChooseConfigurationToLoad(TUserPrompts& prompts, TAppState& state,
                                                     const std::string& caption);

// The dated copy in `folder`: "mm-dd-yy hh-mm-ss.SCF" of the local time given, 24-hour clock.
std::string ConfigurationCopyName(const std::string& folder, const std::tm& localTime);
// The folder below the user's data folder that holds those copies.
inline constexpr const char* kConfigurationCopies = "copies";

}  // namespace kel
