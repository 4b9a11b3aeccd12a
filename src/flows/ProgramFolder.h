// Where the program's data files stand (CUSTOMEQ.TXT, default.vtb, the firmware files of the
// forced upgrade chain, icons and skins).
#pragma once

#include <string>

namespace kel {

// How the data folder was found, in the order the places are tried.
enum class TProgramFolderKind {
  Chosen,         // --data-dir
  Installed,      // the installed data (share/kelconfig beside the bin folder)
  BesideProgram,  // a "data" folder beside the executable
  SourceTree,     // the data folder of the sources the program was built from
  ProgramOnly,    // none of these: the executable's own folder
};

struct TProgramFolder {
  std::string Path;
  TProgramFolderKind Kind = TProgramFolderKind::ProgramOnly;
};

// The first of: `chosen` (given on the command line) when not empty; the installed data folder,
// found relative to the executable so that a package unpacked anywhere finds its own; a "data"
// folder beside the executable; the source tree's data folder this program was built from; the
// executable's folder.
TProgramFolder LocateProgramFolder(const std::string& executableDir,
                                   const std::string& chosen = "");
std::string FindProgramFolder(const std::string& executableDir, const std::string& chosen = "");

// The folder of the user manual (index.html and its pages): the installed one relative to the
// executable, else the source tree's; empty when neither is there.
std::string LocateManualFolder(const std::string& executableDir);

// "PATH (how it was found)", for --help and --version.
std::string DescribeProgramFolder(const TProgramFolder& folder);

}  // namespace kel
