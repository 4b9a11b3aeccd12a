/*
 * Produces the configuration report as a file or a string, and turns report bytes into displayable
 * UTF-8. The report is always generated by WriteConfigurationSummary, which needs a file name, so
 * SummaryText goes through a temporary file and reads it back.
 */
#include "flows/Summary.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "base/InputFile.h"
#include "base/TextEncoding.h"
#include "router/ConfigurationSummary.h"

namespace kel {

void SaveSummary(const TRouterImage& image, const std::string& fileName) {
  WriteConfigurationSummary(image, fileName);
}

std::string SummaryText(const TRouterImage& image) {
  // mkdtemp overwrites the six X's in place with a unique ending, which is why the path is copied
  // to a modifiable string.
  const auto tmp = std::filesystem::temp_directory_path() / "kelcfg-summary-XXXXXX";
  std::string folder = tmp.string();
  if (!::mkdtemp(folder.data()))
    throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
  // Set up only once the folder exists, its destructor also runs when writing or reading throws;
  // the error_code form keeps a failed removal from throwing during that unwinding.
  struct TRemove {
    std::string folder;
    ~TRemove() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } remove{folder};
  const std::string file = folder + "/summary.txt";
  WriteConfigurationSummary(image, file);
  return ReadInputText(file);
}

std::string ReadSummaryForDisplay(const std::string& fileName) {
  try {
    return SummaryForDisplay(ReadInputText(fileName));
  } catch (const EMappingError& e) {
    throw std::runtime_error(e.what());
  }
}

std::string SummaryForDisplay(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Only the CR is skipped; the LF after it writes the line end. "a\r\nb\rc" becomes "a\nb\nc".
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;  // CR LF: one end
    if (c == '\n' || c == '\r')
      text += '\n';
    else if (c >= 0x20 && c < 0x7F)
      text += static_cast<char>(c);
    else if (c >= 0x80 && DecodedCharacter(c) > 0x9F)
      text += Utf8FromText(std::string(1, static_cast<char>(c)));  // a letter of the 8-bit text
    else
      text += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
  }
  return text;
}

}  // namespace kel
