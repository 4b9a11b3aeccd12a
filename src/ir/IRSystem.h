// The IR subsystem's state for the life of the program, shared by the IR windows: the code
// library, the nine device slots, the icon set and what has changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "ir/IRIcons.h"
#include "model/Inputs.h"

namespace kel {

class TIRSystem {
 public:
  TIRCodeLibrary Library;
  TIRDeviceList IRDevices;  // empty until the first load, then kIRDeviceSlots devices
  int MaxLearnedKeyID = 0;
  bool IRConfigModified = false;

  std::unique_ptr<TIRIcons> IRIconSet;  // absent until the IR window first loads its devices
  std::string IconDirectory;

  // What the module in HeldBay held when this run last read or wrote its tables, as module
  // configuration and controller command file text: kept with a backup before the next write.
  // HeldBay -1: not known.
  int HeldBay = -1;
  std::string HeldModuleConfiguration, HeldControllerCommands;

  // What the icon set needs from outside.
  std::string ProgramFolder;
  std::string UserIconFolder;  // <data>/kelconfig/Icons: the user's icons, when it exists
  TIconDecoder Decoder;
  TIconFolderStore* FolderStore = nullptr;  // not owned; nullptr: the default folder is used
};

// Nine default devices (each connected to its slot's input; see DeviceInput), MaxLearnedKeyID 0, a
// new icon set given imageList, icons reloaded from the icon folder (errors into errorList when
// given: the page bitmaps' first, then the folder's and the icons').
void LoadIRDefaults(TIRSystem& ir, std::vector<std::string>* errorList,
                    std::vector<TIRBitmap>* imageList);

// A new icon set given imageList, from the icon folder (errors into errorList as above).
void LoadIconSet(TIRSystem& ir, std::vector<std::string>* errorList,
                 std::vector<TIRBitmap>* imageList);
// The icon set when there is none yet, whatever the devices came from (a module read or a file
// needs icons as much as the defaults do); true when it was made now.
bool EnsureIconSet(TIRSystem& ir, std::vector<std::string>* errorList);

// Remembers the folder (state and store) and loads the icon set from it, made now if need be.
void SetIconDirectory(TIRSystem& ir, const std::string& folder);

}  // namespace kel
