#include "serial/SerialPorts.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

#include "base/Paths.h"
#include "base/TextCase.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

// The order here is the order of the listing: the index becomes TDevice::kind, the first sort key.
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
    // A bare prefix is refused too, so the digits are never empty, which std::stoul would answer
    // with an exception.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // Nine digits at most, so the number fits even a 32-bit unsigned long.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit)) continue;
    device = {k, std::stoul(digits), name};
    return true;
  }
  return false;
}

// The error_code form does not throw on a failed lookup; such a path counts as absent.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// The kernel lists a tty without a device behind it (a virtual console), a device no driver took,
// and a UART port slot whose probe found no chip (type 0, "unknown").
bool HasHardware(const fs::path& sysTty) {
  if (!Exists(sysTty / "device" / "driver")) return false;
  std::ifstream typeFile(sysTty / "type");
  if (!typeFile) return true;  // not a UART port (USB adapters, modems)
  long type = 0;
  // A type file that opens but holds no number also counts as no hardware.
  return typeFile >> type && type != 0;
}

fs::path SysFolder(const std::string& devDir, const std::string& sysDir) {
  if (!sysDir.empty()) return sysDir;
  // For "/dev/" the normal form keeps its slash and has no file name, so one step up gives "/dev"
  // and the next "/", hence "/sys".
  fs::path dev = fs::path(devDir).lexically_normal();
  if (!dev.has_filename()) dev = dev.parent_path();  // "/dev/" names the same folder as "/dev"
  return dev.parent_path() / "sys";
}

// Stable names of devices, by the kernel name each link points at, sorted.
std::map<std::string, std::vector<std::string>> StableNames(const fs::path& byId) {
  std::map<std::string, std::vector<std::string>> names;
  std::error_code error;
  // A missing folder sets error at once and the loop is skipped, leaving the map empty.
  for (fs::directory_iterator it(byId, error), end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    // Only the last part of the target matters: a link to "../../ttyUSB0" is filed under
    // "ttyUSB0".
    const fs::path target = fs::read_symlink(it->path(), linkError);
    if (linkError) continue;
    names[target.filename().string()].push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting keeps the listing the same from call to call.
  for (auto& [device, links] : names) std::sort(links.begin(), links.end());
  return names;
}

}  // namespace

std::vector<TSerialPort> ListSerialPorts(const std::string& devDir, const std::string& sysDir) {
  const fs::path sysTty = SysFolder(devDir, sysDir) / "class" / "tty";
  std::vector<TDevice> found;
  if (DIR* dir = ::opendir(devDir.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      TDevice device;
      if (Classify(entry->d_name, device) && HasHardware(sysTty / device.name))
        found.push_back(std::move(device));
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end(), [](const TDevice& a, const TDevice& b) {
    return std::tie(a.kind, a.number, a.name) < std::tie(b.kind, b.number, b.name);
  });
  const std::string dev = WithTrailingSlash(devDir);
  const std::string byId = dev + "serial/by-id";
  const auto stable = StableNames(byId);
  const std::string sys = SysFolder(devDir, sysDir).string();
  const std::set<std::string> consoles = ConsoleDevices(sys);
  std::vector<TSerialPort> ports;
  for (const auto& d : found) {
    const TPortDescription description = DescribePort(sys, d.name, consoles);
    if (const auto it = stable.find(d.name); it != stable.end())
      for (const auto& link : it->second)
        ports.push_back({JoinPath(byId, link), d.name, description});
    ports.push_back({dev + d.name, d.name, description});
  }
  return ports;
}

std::vector<std::string> ListSerialDevices(const std::string& devDir, const std::string& sysDir) {
  std::vector<std::string> paths;
  for (auto& port : ListSerialPorts(devDir, sysDir)) paths.push_back(std::move(port.Path));
  return paths;
}

std::optional<std::string> FirstRunPort(const std::vector<TSerialPort>& ports) {
  // Each device once, by the first name the list gives it (its stable name when it has one).
  std::map<std::string, const TSerialPort*> usb, other;
  for (const auto& port : ports) {
    if (port.Description.Console) continue;
    auto& kind = port.Description.Usb ? usb : other;
    kind.emplace(port.Device, &port);
  }
  if (usb.size() == 1) return usb.begin()->second->Path;
  if (usb.empty() && other.size() == 1) return other.begin()->second->Path;
  return std::nullopt;
}

std::string PortAboutText(const TSerialPort& port) {
  std::string text = PortDescriptionText(port.Description);
  if (fs::path(port.Path).filename() != port.Device) text += ", " + port.Device;
  return text;
}

std::string PortListText(const TSerialPort& port) {
  return port.Path + "  (" + PortAboutText(port) + ")";
}

}  // namespace kel
