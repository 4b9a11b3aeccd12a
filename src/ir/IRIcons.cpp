#include "ir/IRIcons.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/Paths.h"
#include "base/TextCase.h"

namespace kel {

namespace {

constexpr int kIconHeight = 16;
constexpr int kNarrowIconWidth = 16;
constexpr int kWideIconWidth = 32;
constexpr int kDisplayCopyTop = 8;
constexpr int kNarrowIconLeft = 8;  // a 16-wide icon sits in the middle of its display copy

const char kSizeRule[] =
    " Bitmaps for use with the RAX-232 must always be 16 pixels high, and 16 or 32 pixels in "
    "width.";

bool HasBmpExtension(const std::string& name) {
  return EndsWithIgnoringCase(name, ".BMP");
}

// Without letter case first, so the order does not depend on how a name was typed; bytes break
// ties so that it is total.
bool NameOrder(const std::string& a, const std::string& b) {
  // "a.bmp" and "A.BMP" are equal in upper case, so the byte comparison decides and puts "A.BMP"
  // first.
  const std::string ua = AsciiUpperText(a);
  const std::string ub = AsciiUpperText(b);
  return ua != ub ? ua < ub : a < b;
}

// The bitmap files of a folder in a fixed order; a folder that cannot be read has none, and
// `problem` says why (also when it holds no bitmap file).
std::vector<std::string> BitmapFiles(const std::string& folder, std::string& problem) {
  std::vector<std::string> names;
  std::error_code error;
  const std::string where = folder.empty() ? "." : folder;
  std::filesystem::directory_iterator it(where, error);
  if (error) {
    problem = error == std::errc::no_such_file_or_directory
                  ? "The icon folder \"" + folder + "\" does not exist."
                  : "The icon folder \"" + folder + "\" cannot be read: " + error.message() + ".";
    return names;
  }
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code kindError;
    if (HasBmpExtension(name) && it->is_regular_file(kindError)) names.push_back(name);
  }
  if (error)
    problem =
        "The icon folder \"" + folder + "\" could not be read to its end: " + error.message() + ".";
  else if (names.empty())
    problem = "The icon folder \"" + folder + "\" holds no bitmap (.BMP) files.";
  std::sort(names.begin(), names.end(), NameOrder);
  return names;
}

constexpr int kBlankPageSize = 16;

}  // namespace

TIRIcons::TIRIcons(const std::string& programFolder, TIconDecoder decoder)
    : FDecode(std::move(decoder)) {
  const std::pair<TIRBitmap*, const char*> pages[] = {
      {&PageLeft, kPageLeftFile}, {&PageRight, kPageRightFile}, {&PageExit, kPageExitFile}};
  for (const auto& [page, file] : pages) {
    try {
      *page = FDecode(JoinPath(programFolder, file));
    } catch (const std::exception& e) {
      *page = TIRBitmap(kBlankPageSize, kBlankPageSize);  // white: drawn as nothing
      PageErrors.push_back(e.what());
    }
    page->Transparent = true;
  }
}

void TIRIcons::LoadIconDirectory(const std::string& folder, std::vector<std::string>* errorList) {
  if (ImageList) ImageList->clear();
  Icons.clear();
  if (errorList) errorList->clear();
  std::string problem;
  const std::vector<std::string> names = BitmapFiles(folder, problem);
  if (errorList && !problem.empty()) errorList->push_back(problem);
  for (const std::string& name : names) {
    try {
      LoadIcon(JoinPath(folder, name), errorList);
    } catch (const std::exception&) {
      // Told in errorList by LoadIcon; the other icons still load.
    }
  }
}

bool TIRIcons::LoadIcon(const std::string& fileName, std::vector<std::string>* errorList) {
  TIRBitmap icon;
  try {
    icon = FDecode(fileName);
  } catch (...) {
    if (errorList)
      errorList->push_back("The specified file, \"" + fileName +
                           "\" could not be opened. It is either not a BMP file or has been "
                           "corrupted.");
    // Passes the decoder's own exception on. Nothing has been added for this file yet, and icons
    // accepted earlier in the scan stay.
    throw;
  }
  const std::string prefix = "The file \"" + fileName + "\" contains a bitmap which is ";
  if (icon.Height != kIconHeight) {
    if (errorList)
      errorList->push_back(prefix + std::to_string(icon.Height) + " pixels in height." + kSizeRule);
    // True here means handled, not accepted: a skipped icon differs from an added one only by its
    // message and the unchanged lists.
    return true;
  }
  if (icon.Width != kNarrowIconWidth && icon.Width != kWideIconWidth) {
    if (errorList)
      errorList->push_back(prefix + std::to_string(icon.Width) + " pixels in width." + kSizeRule);
    return true;
  }
  icon.Transparent = true;
  // The copy must be made before the next line moves the pixels out of `icon`.
  if (ImageList) ImageList->push_back(DisplayCopy(icon));
  Icons.push_back(std::move(icon));
  return true;
}

TIRBitmap DisplayCopy(const TIRBitmap& icon) {
  TIRBitmap copy(kDisplayCopySize, kDisplayCopySize);
  // A 16 x 16 icon fills columns 8 to 23 and rows 8 to 23; a 32-wide one starts at column 0. The
  // two limits below cut off whatever would fall outside the copy, so other sizes cannot write
  // past its edge.
  const int left = icon.Width >= kWideIconWidth ? 0 : kNarrowIconLeft;
  const int width = std::min(icon.Width, kDisplayCopySize - left);
  const int height = std::min(icon.Height, kDisplayCopySize - kDisplayCopyTop);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) copy.SetPixel(left + x, kDisplayCopyTop + y, icon.Pixel(x, y));
  return copy;
}

}  // namespace kel
