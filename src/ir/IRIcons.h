// The icon set: the bitmaps an installer can put on the controllers' displays, read from the icon
// folder, and the three page bitmaps the preview draws.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ir/IRBitmap.h"

namespace kel {

// Reads a bitmap file as a monochrome 8-bit picture (white 255, black 0), transparent in white.
// Raises EIRError when the file is missing or is no readable bitmap. The GUI's decoder sits in
// the UI layer; the IR layer never decodes images itself.
using TIconDecoder = std::function<TIRBitmap(const std::string& fileName)>;

inline constexpr const char* kPageLeftFile = "pageleft.bmp";
inline constexpr const char* kPageRightFile = "pageright.bmp";
inline constexpr const char* kPageExitFile = "pageexit.bmp";
inline constexpr int kDisplayCopySize = 32;

class TIRIcons {
 public:
  // Loads the three page bitmaps from programFolder. One that cannot be read is drawn blank and
  // its error kept in PageErrors, so the icon set is there whatever the page bitmaps.
  TIRIcons(const std::string& programFolder, TIconDecoder decoder);

  std::vector<TIRBitmap> Icons;  // accepted icons, files taken in name order
  TIRBitmap PageLeft;
  TIRBitmap PageRight;
  TIRBitmap PageExit;
  std::vector<TIRBitmap>* ImageList = nullptr;  // display copies, same order as Icons; not owned
  std::vector<std::string> PageErrors;          // the decoder's errors for the page bitmaps

  // Clears ImageList, Icons and errorList, then LoadIcon for every *.BMP file in folder (any
  // case, sorted by name so every machine offers the same set). An unreadable file is left out
  // (its message in errorList) and the scan goes on; a folder that is missing, cannot be read or
  // holds no bitmap file is told in errorList too.
  void LoadIconDirectory(const std::string& folder, std::vector<std::string>* errorList);
  // Accepts or skips one file (the size messages go to errorList when given); an unreadable file
  // adds its message and raises.
  bool LoadIcon(const std::string& fileName, std::vector<std::string>* errorList);

 private:
  TIconDecoder FDecode;
};

// A 32 x 32 picture with the icon at (8, 8) when 16 wide, at (0, 8) when 32 wide.
TIRBitmap DisplayCopy(const TIRBitmap& icon);

// Where the icon folder is remembered between runs (the settings store of the GUI).
class TIconFolderStore {
 public:
  virtual ~TIconFolderStore() = default;
  virtual std::string ReadIconDir() = 0;  // empty when not set or unreadable
  virtual void WriteIconDir(const std::string& folder) = 0;
};

}  // namespace kel
