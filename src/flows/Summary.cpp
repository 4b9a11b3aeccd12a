#include "flows/Summary.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kel {

void SaveSummary(const TRouterInterface& router, const std::string& fileName) {
  router.WriteConfigurationSummary(fileName);
}

std::string SummaryText(const TRouterInterface& router) {
  const auto tmp = std::filesystem::temp_directory_path() / "kelcfg-summary-XXXXXX";
  std::string folder = tmp.string();
  if (!::mkdtemp(folder.data()))
    throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
  struct TRemove {
    std::string folder;
    ~TRemove() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } remove{folder};
  const std::string file = folder + "/summary.txt";
  router.WriteConfigurationSummary(file);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kel
