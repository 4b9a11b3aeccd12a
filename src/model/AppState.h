// Application-wide state shared by the main window and the dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CustomEQ.h"

namespace kel {

class TAppState {
 public:
  // What still has to be written to the router, the controllers or a file.
  bool SourceTableChanged = false;
  bool RouterOptionsChanged = false;
  bool ControllersChanged = false;

  uint16_t IRModulation = 0;                    // IR modulation word of the router options table
  std::unique_ptr<TCustomEQList> CustomEQList;  // nullptr when CUSTOMEQ.TXT failed to load
  std::string CustomEQProblem;                  // why it failed, for the window to tell

  // Set by the forced firmware upgrade chain; tell the router firmware loader how the part
  // being replaced is laid out.
  bool LegacyLayoutPart1 = false;
  bool LegacyLayoutPart2 = false;

  std::string ProgramFolder;  // where the data files stand

  // ProgramFolder joined with a file name.
  std::string ProgramFile(const std::string& name) const;
};

}  // namespace kel
