/*
 * Holds a port as a number or a device string; an empty string marks the number form, so
 * Device("") reads as COM1.
 */
#include "serial/PortName.h"

#include <algorithm>
#include <utility>

#include "base/TextCase.h"

namespace kel {

namespace {

constexpr size_t kMaxComDigits = 9;  // an int holds every such number

}  // namespace

TPortName TPortName::Com(int number) {
  TPortName port;
  port.FCom = number;
  return port;
}

TPortName TPortName::Device(std::string device) {
  TPortName port;
  port.FDevice = std::move(device);
  return port;
}

TPortName TPortName::Parse(const std::string& text) {
  const size_t digits = text.size() > 3 ? text.size() - 3 : 0;
  // The length is checked before stoi, which therefore cannot overflow: "COM" and ten digits
  // becomes a device.
  if (digits >= 1 && digits <= kMaxComDigits && StartsWithIgnoringCase(text, "COM") &&
      std::all_of(text.begin() + 3, text.end(), IsAsciiDigit))
    return Com(std::stoi(text.substr(3)));
  return Device(text);
}

std::string TPortName::Text() const {
  return IsCom() ? "COM" + std::to_string(FCom) : FDevice;
}

std::string TPortName::DevicePath() const {
  // COM3 gives /dev/ttyS2; COM0 has no ttyS counterpart and gives /dev/COM0.
  if (IsCom()) return FCom >= 1 ? "/dev/ttyS" + std::to_string(FCom - 1) : "/dev/" + Text();
  if (FDevice[0] == '/') return FDevice;
  return "/dev/" + FDevice;
}

}  // namespace kel
