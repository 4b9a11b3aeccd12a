#include "ir/IRSystem.h"

#include "base/Paths.h"

namespace kel {

namespace {

// The remembered folder, else "Icons/" beside the program.
std::string FindIconDirectory(const TIRSystem& ir) {
  std::string folder = ir.FolderStore ? ir.FolderStore->ReadIconDir() : std::string();
  if (folder.empty()) folder = JoinPath(ir.ProgramFolder, "Icons/");
  return folder;
}

}  // namespace

void LoadIRDefaults(TIRSystem& ir, std::vector<std::string>* errorList,
                    std::vector<TIRBitmap>* imageList) {
  CreateDefaultIRDevices(ir.IRDevices);
  ir.MaxLearnedKeyID = 0;

  // The old set goes first: should the new one fail, no set is left pointing at an image list
  // that was meant to be replaced.
  ir.IRIconSet.reset();
  auto icons = std::make_unique<TIRIcons>(ir.ProgramFolder, ir.Decoder);
  icons->ImageList = imageList;
  ir.IRIconSet = std::move(icons);

  ir.IconDirectory = FindIconDirectory(ir);
  ir.IRIconSet->LoadIconDirectory(WithTrailingSlash(ir.IconDirectory), errorList);
  if (errorList)
    errorList->insert(errorList->begin(), ir.IRIconSet->PageErrors.begin(),
                      ir.IRIconSet->PageErrors.end());
}

void SetIconDirectory(TIRSystem& ir, const std::string& folder) {
  ir.IconDirectory = folder;
  if (ir.FolderStore) ir.FolderStore->WriteIconDir(folder);
  if (ir.IRIconSet) ir.IRIconSet->LoadIconDirectory(WithTrailingSlash(folder), nullptr);
}

}  // namespace kel
