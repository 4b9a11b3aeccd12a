#include "flows/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace kel {

namespace {
bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}
}  // namespace

std::string FindProgramFolder(const std::string& executableDir, const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const std::filesystem::path beside = std::filesystem::path(executableDir) / "data";
  if (IsFolder(beside)) return beside.string();
#ifdef KEL_SOURCE_DATA_DIR
  if (IsFolder(KEL_SOURCE_DATA_DIR)) return KEL_SOURCE_DATA_DIR;
#endif
  return executableDir;
}

}  // namespace kel
