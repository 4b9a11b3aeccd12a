// Where file choosers open: in the folder a file of the same kind (the chooser's filter) was last
// chosen in, remembered per user in the settings; otherwise in the user's documents folder.
// A save never starts in the program's data folder, which is only read.
#pragma once

#include <optional>
#include <string>

#include "base/Prompts.h"
#include "ui/common/UserSettings.h"

namespace kel {

// Wraps the prompts the program shows: messages pass unchanged; file choosers get their start
// folder and the folder of what was chosen is remembered.
class TFolderRememberingPrompts : public TUserPrompts {
 public:
  TFolderRememberingPrompts(TUserPrompts& inner, TUserSettings& settings,
                            std::string programFolder);

  TMsgResult Message(TMsgType type, const std::string& caption, const std::string& text,
                     TMsgButtons buttons) override;
  // `initialDir`, when not empty, is where the caller wants the chooser to open (the folder of the
  // file already named in a dialog), or a suggested file name, which keeps its name in the
  // remembered folder; otherwise the chooser opens in the remembered folder of the kind.
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;

  // The folder a chooser for `filter` opens in.
  std::string StartFolder(const std::string& filter, const std::string& initialDir,
                          bool saving) const;

 private:
  std::optional<std::string> Remember(const std::string& filter, std::optional<std::string> name);

  TUserPrompts& FInner;
  TUserSettings& FSettings;
  std::string FProgramFolder;
};

// The user's documents folder, else the home folder.
std::string DocumentsFolder();

}  // namespace kel
