/*
 * Loads a configuration file's sources and controllers over the model being edited, and makes the
 * messages and file names that go with loading and saving. ChooseConfigurationToLoad settles the
 * file with the user and sets the change marks; LoadSourcesAndControllers reads a file into a
 * separate model and moves its two lists over once all checks have passed.
 */
#include "flows/ConfigurationFiles.h"

#include <exception>
#include <filesystem>

#include "base/InputFile.h"
#include "base/Paths.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/SystemConnect.h"

namespace kel {

std::string FileDoesNotExistMessage(const std::string& fileName) {
  return "The file " + Quoted(fileName) + " does not exist.";
}

std::string ConfigurationSavedMessage(const std::string& fileName) {
  return "Your current configuration has been saved to the file " + Quoted(fileName) + ".";
}

std::string ConfigurationCopyMessage(const std::string& fileName) {
  return "A copy of the current configuration settings has been written to a configuration file "
         "named '" +
         fileName + "'.";
}

TFlowResult LoadSourcesAndControllers(const std::string& fileName, TSystemModel& model) {
  TAppState state;
  TSystemModel loaded(state);
  // Has to be set before the controllers are read, since their Connected comes from this set.
  loaded.FConnectedSet = model.FConnectedSet;
  try {
    const TIniFile ini(fileName);
    // Taking in an empty list would wipe the installation being edited.
    if (!HoldsSystemConfiguration(ini)) return {false, NotAConfigurationFileMessage(fileName)};
    ReadSources(ini, loaded);
    ReadControllers(ini, loaded);
    // A cut file would leave the controllers after the cut with their defaults.
    if (const auto problems = SystemConfigFileProblems(ini); !problems.empty())
      return {false, NotWholeConfigurationFileMessage(fileName, problems)};
  } catch (const std::exception& e) {
    return {false, std::string(e.what()) + "\n\nThe file " + Quoted(fileName) +
                       " was not loaded; nothing has changed."};
  }
  // Has to run before the moves below: afterwards the old list, with its versions and reboot
  // marks, is gone.
  KeepControllerVersions(model.FControllers, loaded.FControllers);
  model.FInputs = std::move(loaded.FInputs);
  model.FControllers = std::move(loaded.FControllers);
  return {true, kSCFLoaded};
}

// A loaded controller without a counterpart in `held` keeps the values it came with.
void KeepControllerVersions(const TControllerList& held, TControllerList& loaded) {
  for (auto& c : loaded) {
    if (const TVOK* same = FindController(held, c->ID)) {
      c->Version = same->Version;
      c->NeedsReboot = same->NeedsReboot;
    }
  }
}

std::string ConfigurationCopyName(const std::string& folder, const std::tm& localTime) {
  char name[32];
  // The pattern gives 17 characters, well within the buffer. Hyphens stand in the time because
  // Windows allows no colon in a file name; 14:07:09 becomes 14-07-09. Two copies made within one
  // second get the same name.
  std::strftime(name, sizeof name, "%m-%d-%y %H-%M-%S", &localTime);
  return JoinPath(folder, std::string(name) + ".SCF");
}

std::optional<std::string> ChooseConfigurationToLoad(TUserPrompts& prompts, TAppState& state,
                                                     const std::string& caption) {
  // The question comes only when something is marked changed, and any answer but Yes stops the
  // load.
  if ((state.SourceTableChanged || state.RouterOptionsChanged || state.ControllersChanged) &&
      prompts.Message(TMsgType::Warning, kLoadOverChangesCaption, kLoadOverChanges,
                      TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return std::nullopt;
  auto name = prompts.OpenFileName(caption, kSCFFileFilter, "");
  if (!name) return std::nullopt;
  // An empty text means the file may be read; anything else is shown to the user as the reason.
  if (const std::string refusal =
          InputFileRefusal(*name, kTextFileLimit, FileDoesNotExistMessage(*name));
      !refusal.empty()) {
    prompts.Message(TMsgType::Plain, kApplicationTitle, refusal);
    return std::nullopt;
  }
  // Reached only with an accepted file, so a cancelled or refused choice leaves the marks as they
  // were.
  state.SourceTableChanged = true;
  state.RouterOptionsChanged = true;
  state.MarkControllersChanged();
  return name;
}

}  // namespace kel
