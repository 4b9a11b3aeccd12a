#include "serial/PortDescription.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "base/SplitFields.h"

namespace kel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxStringLength = 80;  // longer than any real descriptor string
constexpr int kMaxLevelsUp = 4;               // tty, interface, USB device: a hub or two spare

// A sysfs attribute's first line, without control characters; empty when there is none.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  std::string clean;
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) continue;
    if (clean.size() == kMaxStringLength) break;
    clean += c;
  }
  return std::string(TrimBlanks(clean));
}

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The USB device the tty hangs from: the nearest folder above the tty's device, within the sys
// folder, that carries a vendor id.
std::optional<fs::path> UsbDeviceFolder(const fs::path& sysRoot, const fs::path& ttyFolder) {
  std::error_code error;
  fs::path folder = fs::canonical(ttyFolder / "device", error);
  if (error) return std::nullopt;
  const fs::path root = fs::canonical(sysRoot, error);
  if (error) return std::nullopt;
  for (int level = 0; level <= kMaxLevelsUp; ++level) {
    const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), folder.begin());
    if (rootEnd != root.end() || folder == root) return std::nullopt;  // left the sys folder
    if (IsFile(folder / "idVendor")) return folder;
    folder = folder.parent_path();
  }
  return std::nullopt;
}

}  // namespace

std::set<std::string> ConsoleDevices(const std::string& sysDir) {
  std::set<std::string> names;
  std::istringstream words(
      ReadAttribute(fs::path(sysDir) / "class" / "tty" / "console" / "active"));
  for (std::string word; words >> word;) names.insert(word);
  return names;
}

TPortDescription DescribePort(const std::string& sysDir, const std::string& device,
                              const std::set<std::string>& consoles) {
  TPortDescription description;
  description.Console = consoles.count(device) > 0;
  const auto usb = UsbDeviceFolder(sysDir, fs::path(sysDir) / "class" / "tty" / device);
  if (!usb) return description;
  description.Usb = true;
  description.Maker = ReadAttribute(*usb / "manufacturer");
  description.Model = ReadAttribute(*usb / "product");
  description.SerialNumber = ReadAttribute(*usb / "serial");
  description.VendorId = ReadAttribute(*usb / "idVendor");
  description.ProductId = ReadAttribute(*usb / "idProduct");
  return description;
}

std::string PortDescriptionText(const TPortDescription& d) {
  std::string text;
  if (!d.Usb) {
    text = "built-in serial port";
  } else if (d.Maker.empty() && d.Model.empty()) {
    text = "USB device " + d.VendorId + ":" + d.ProductId;
  } else {
    text = d.Maker;
    // Many adapters repeat the maker at the start of the model ("FTDI" / "FTDI FT232R").
    if (d.Model.rfind(d.Maker, 0) == 0 && !d.Maker.empty())
      text = d.Model;
    else if (!d.Model.empty())
      text += (text.empty() ? "" : " ") + d.Model;
  }
  if (d.Usb && !d.SerialNumber.empty()) text += ", serial number " + d.SerialNumber;
  if (d.Console) text += ", the system console";
  return text;
}

}  // namespace kel
