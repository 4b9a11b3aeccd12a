// Where the program's data files stand (CUSTOMEQ.TXT, default.vtb, the firmware files of the
// forced upgrade chain, icons and skins).
#pragma once

#include <string>

namespace kel {

// The first of: `chosen` (given on the command line) when not empty; a "data" folder beside the
// executable; the source tree's data folder this program was built from; the executable's folder.
std::string FindProgramFolder(const std::string& executableDir, const std::string& chosen = "");

}  // namespace kel
