// Application-wide state shared by the main window and the dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/UserFolders.h"
#include "model/CustomEQ.h"
#include "router/RouterTypes.h"

namespace kel {

class TAppState {
 public:
  // What still has to be written to the router, the controllers or a file.
  bool SourceTableChanged = false;
  bool RouterOptionsChanged = false;
  bool ControllersChanged = false;  // some controller has not yet taken its settings
  // Which controllers have not yet taken their settings (TVOKID ordinals, sub-zones too). A bare
  // ControllersChanged with no controller named stands for every one.
  TVOKS ControllersUnsent;

  // Every controller (VOK A..D and their sub-zones).
  static constexpr TVOKS kAllControllers = TVOKS::FromMask(0xFF);
  void MarkControllersChanged(TVOKS which = kAllControllers);
  // `id` took its settings; ControllersChanged stays while another has not.
  void MarkControllerSent(TVOKID id) { MarkControllersSent(TVOKS{id}); }
  void MarkControllersSent(TVOKS which);
  // Nothing left to send to any controller (the changes went to a file, or the program starts).
  void ClearControllersChanged();
  // The controllers still to be sent to: none when ControllersChanged is clear.
  TVOKS UnsentControllers() const;

  uint16_t IRModulation = 0;                    // IR modulation word of the router options table
  std::unique_ptr<TCustomEQList> CustomEQList;  // nullptr when CUSTOMEQ.TXT failed to load
  std::string CustomEQProblem;                  // why it failed, for the window to tell

  // Set by the forced firmware upgrade chain; tell the router firmware loader how the part
  // being replaced is laid out.
  bool LegacyLayoutPart1 = false;
  bool LegacyLayoutPart2 = false;

  std::string ProgramFolder;  // where the data files stand: only ever read

  // The user's folders: what the program writes for itself goes there, never into ProgramFolder.
  TUserFolders Folders = UserFoldersFromEnvironment();

  // ProgramFolder joined with a file name.
  std::string ProgramFile(const std::string& name) const;
  // <data>/kelconfig, or a folder below it, for what the user may want back (the last IR save,
  // the dated copies); made when missing.
  std::string UserDataFolder(const std::string& below = "") const;
  // <cache>/kelconfig, for what can be made again (the summary text); made when missing.
  std::string UserCacheFolder() const;
  // The folder to read a data file from: the user's data folder when the user put the file there
  // (their own IR code library), else ProgramFolder.
  std::string FolderHolding(const std::string& name) const;
};

}  // namespace kel
