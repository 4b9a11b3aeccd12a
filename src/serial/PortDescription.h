// What a serial port is, as the kernel tells it in sysfs: the USB adapter's maker, model and serial
// number, and whether the kernel uses the port as its console. Read from the files udev reads
// itself, so no udev library is needed.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kel {

struct TPortDescription {
  bool Usb = false;          // a USB device lies behind the tty
  std::string Maker;         // its "manufacturer" string; empty when it has none
  std::string Model;         // its "product" string
  std::string SerialNumber;  // its "serial" string
  std::string VendorId;      // "0403"
  std::string ProductId;     // "6001"
  bool Console = false;      // the kernel writes its console to this port
  bool operator==(const TPortDescription&) const = default;
};

// The description of the tty `device` (ttyUSB0) from sysDir/class/tty. USB strings are the
// device's own: control characters are dropped and each is cut to a sensible length, so a
// hostile adapter cannot write escape sequences into a terminal or a label.
TPortDescription DescribePort(const std::string& sysDir, const std::string& device,
                              const std::set<std::string>& consoles);

// The ttys the kernel's console writes to, from sysDir/class/tty/console/active ("tty0 ttyS0").
std::set<std::string> ConsoleDevices(const std::string& sysDir);

// One line for people: "FTDI FT232R USB UART, serial number A50285BI" for an adapter that names
// itself, "USB device 0403:6001" for one that does not, "built-in serial port" otherwise; the
// console is told ("..., the system console").
std::string PortDescriptionText(const TPortDescription& description);

}  // namespace kel
