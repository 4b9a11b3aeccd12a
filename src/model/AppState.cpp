/*
 * Keeps track of the controllers still awaiting settings, and picks the folders for reading and
 * writing files. Both marking methods start from UnsentControllers, so flag and mask count as one
 * state.
 */
#include "model/AppState.h"

#include "base/Paths.h"

#include <filesystem>
#include <system_error>

namespace kel {

void TAppState::MarkControllersChanged(TVOKS which) {
  // Bits left in the mask while the flag is clear are dropped here, not revived.
  ControllersUnsent = TVOKS::FromMask(UnsentControllers().Mask() | which.Mask());
  ControllersChanged = !ControllersUnsent.Empty();
}

void TAppState::MarkControllersSent(TVOKS which) {
  // With the flag set and an empty mask, sending 0x01 starts from 0xFF and leaves 0xFE.
  ControllersUnsent = TVOKS::FromMask(UnsentControllers().Mask() & ~which.Mask());
  ControllersChanged = !ControllersUnsent.Empty();
}

void TAppState::ClearControllersChanged() {
  ControllersUnsent = {};
  ControllersChanged = false;
}

TVOKS TAppState::UnsentControllers() const {
  if (!ControllersChanged) return {};
  return ControllersUnsent.Empty() ? kAllControllers : ControllersUnsent;
}

std::string TAppState::ProgramFile(const std::string& name) const {
  return JoinPath(ProgramFolder, name);
}

std::string TAppState::UserDataFolder(const std::string& below) const {
  const std::string folder = below.empty() ? Folders.Data() : JoinPath(Folders.Data(), below);
  MakeFolders(folder);  // a folder that cannot be made fails the write, which tells why
  return folder;
}

std::string TAppState::FolderHolding(const std::string& name) const {
  const std::string user = Folders.Data();
  std::error_code error;
  // With the error_code overload a failed lookup does not throw; it falls through to
  // ProgramFolder.
  if (!user.empty() && std::filesystem::is_regular_file(JoinPath(user, name), error)) return user;
  return ProgramFolder;
}

std::string TAppState::UserCacheFolder() const {
  const std::string folder = Folders.Cache();
  MakeFolders(folder);
  return folder;
}

}  // namespace kel
