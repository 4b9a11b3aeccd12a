/*
 * Picks the folder for the data files and the one for the manual by trying candidate paths in a
 * fixed order and taking the first that is a directory. Some candidates exist only when the build
 * defines their macro. LocateProgramFolder pairs the path with the way it was found;
 * FindProgramFolder keeps the path alone and DescribeProgramFolder turns the pair into text.
 */
#include "flows/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace kel {

namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& path) {
  std::error_code error;
  // With the error_code overload a path that is missing or cannot be examined counts as no folder
  // instead of throwing, so the search moves on to the next place.
  return fs::is_directory(path, error);
}

}  // namespace

TProgramFolder LocateProgramFolder(const std::string& executableDir, const std::string& chosen) {
  // Returned without checking that it exists, so a mistyped choice is not silently replaced by
  // another folder.
  if (!chosen.empty()) return {chosen, TProgramFolderKind::Chosen};
#ifdef KEL_INSTALLED_DATA_FROM_BIN
  // Normalised as text only: /opt/kel/bin joined with ../share/kelconfig would become
  // /opt/kel/share/kelconfig, with no symbolic link resolved.
  const fs::path installed =
      (fs::path(executableDir) / KEL_INSTALLED_DATA_FROM_BIN).lexically_normal();
  if (IsFolder(installed)) return {installed.string(), TProgramFolderKind::Installed};
#endif
  const fs::path beside = fs::path(executableDir) / "data";
  if (IsFolder(beside)) return {beside.string(), TProgramFolderKind::BesideProgram};
#ifdef KEL_SOURCE_DATA_DIR
  if (IsFolder(KEL_SOURCE_DATA_DIR)) return {KEL_SOURCE_DATA_DIR, TProgramFolderKind::SourceTree};
#endif
  return {executableDir, TProgramFolderKind::ProgramOnly};
}

std::string FindProgramFolder(const std::string& executableDir, const std::string& chosen) {
  return LocateProgramFolder(executableDir, chosen).Path;
}

std::string LocateManualFolder(const std::string& executableDir) {
#ifdef KEL_INSTALLED_MANUAL_FROM_BIN
  const fs::path installed =
      (fs::path(executableDir) / KEL_INSTALLED_MANUAL_FROM_BIN).lexically_normal();
  if (IsFolder(installed)) return installed.string();
#else
  (void)executableDir;
#endif
#ifdef KEL_SOURCE_MANUAL_DIR
  if (IsFolder(KEL_SOURCE_MANUAL_DIR)) return KEL_SOURCE_MANUAL_DIR;
#endif
  return {};
}

std::string DescribeProgramFolder(const TProgramFolder& folder) {
  const char* how = "";
  switch (folder.Kind) {
    case TProgramFolderKind::Chosen:
      how = "given with --data-dir";
      break;
    case TProgramFolderKind::Installed:
      how = "installed with the program";
      break;
    case TProgramFolderKind::BesideProgram:
      how = "beside the program";
      break;
    case TProgramFolderKind::SourceTree:
      how = "the source tree's";
      break;
    case TProgramFolderKind::ProgramOnly:
      how = "the program's own folder: no data folder found";
      break;
  }
  return folder.Path + " (" + how + ")";
}

}  // namespace kel
