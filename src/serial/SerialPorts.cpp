#include "serial/SerialPorts.h"

#include <dirent.h>

#include <algorithm>
#include <tuple>

#include "base/Paths.h"
#include "base/TextCase.h"

namespace kel {
namespace {

constexpr const char* kKinds[] = {"ttyS", "ttyUSB", "ttyACM"};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

struct TDevice {
  int kind;
  unsigned long number;
  std::string name;
};

// A name of one of the kinds followed by decimal digits only.
bool Classify(const std::string& name, TDevice& device) {
  for (int k = 0; k < kKindCount; ++k) {
    const std::string prefix = kKinds[k];
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit)) continue;
    device = {k, std::stoul(digits), name};
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> ListSerialDevices(const std::string& devDir) {
  std::vector<TDevice> found;
  if (DIR* dir = ::opendir(devDir.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      TDevice device;
      if (Classify(entry->d_name, device)) found.push_back(std::move(device));
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end(), [](const TDevice& a, const TDevice& b) {
    return std::tie(a.kind, a.number, a.name) < std::tie(b.kind, b.number, b.name);
  });
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (const auto& d : found) paths.push_back(JoinPath(devDir, d.name));
  return paths;
}

std::string PortText(int comPort, const std::string& devicePath) {
  return devicePath.empty() ? "COM" + std::to_string(comPort) : devicePath;
}

std::string PortName(int comPort, const std::string& devicePath) {
  return PortText(comPort, devicePath);
}

}  // namespace kel
