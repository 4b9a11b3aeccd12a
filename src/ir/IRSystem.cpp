#include "ir/IRSystem.h"

#include <filesystem>
#include <system_error>

#include "base/Paths.h"

namespace kel {

namespace {

// The remembered folder, else the user's own icon folder when there is one, else the shipped
// "Icons/".
std::string FindIconDirectory(const TIRSystem& ir) {
  std::string folder = ir.FolderStore ? ir.FolderStore->ReadIconDir() : std::string();
  std::error_code error;
  if (folder.empty() && !ir.UserIconFolder.empty() &&
      std::filesystem::is_directory(ir.UserIconFolder, error))
    folder = WithTrailingSlash(ir.UserIconFolder);
  if (folder.empty()) folder = JoinPath(ir.ProgramFolder, "Icons/");
  return folder;
}

}  // namespace

void LoadIRDefaults(TIRSystem& ir, std::vector<std::string>* errorList,
                    std::vector<TIRBitmap>* imageList) {
  CreateDefaultIRDevices(ir.IRDevices);
  ir.MaxLearnedKeyID = 0;
  LoadIconSet(ir, errorList, imageList);
}

bool EnsureIconSet(TIRSystem& ir, std::vector<std::string>* errorList) {
  if (ir.IRIconSet) return false;
  LoadIconSet(ir, errorList, nullptr);
  return true;
}

namespace {

// A new, empty icon set in place of the old one, its page bitmaps read.
void NewIconSet(TIRSystem& ir, std::vector<TIRBitmap>* imageList) {
  // The old set goes first: should the new one fail, no set is left pointing at an image list
  // that was meant to be replaced.
  ir.IRIconSet.reset();
  auto icons = std::make_unique<TIRIcons>(ir.ProgramFolder, ir.Decoder);
  icons->ImageList = imageList;
  ir.IRIconSet = std::move(icons);
}

}  // namespace

void LoadIconSet(TIRSystem& ir, std::vector<std::string>* errorList,
                 std::vector<TIRBitmap>* imageList) {
  NewIconSet(ir, imageList);
  ir.IconDirectory = FindIconDirectory(ir);
  ir.IRIconSet->LoadIconDirectory(WithTrailingSlash(ir.IconDirectory), errorList);
  if (errorList)
    errorList->insert(errorList->begin(), ir.IRIconSet->PageErrors.begin(),
                      ir.IRIconSet->PageErrors.end());
}

void SetIconDirectory(TIRSystem& ir, const std::string& folder) {
  ir.IconDirectory = folder;
  if (ir.FolderStore) ir.FolderStore->WriteIconDir(folder);
  if (!ir.IRIconSet) NewIconSet(ir, nullptr);
  ir.IRIconSet->LoadIconDirectory(WithTrailingSlash(folder), nullptr);
}

}  // namespace kel
