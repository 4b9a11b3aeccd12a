// Serial ports as the user sees and chooses them: a COM number (shown as "COMn") or a device
// path found on this machine or given on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "serial/PortDescription.h"

namespace kel {

// One port on offer: the path to open and the kernel's name of the device behind it.
struct TSerialPort {
  std::string Path;    // devDir/ttyUSB0, or a stable name such as devDir/serial/by-id/usb-...
  std::string Device;  // ttyUSB0
  TPortDescription Description;
  bool operator==(const TSerialPort&) const = default;
};

// The serial devices under devDir (ttyS*, ttyUSB*, ttyACM*) that have hardware behind them, as the
// kernel tells in sysDir/class/tty/NAME: a device with a driver bound to it and, for a UART port,
// a known UART type (all 32 ttyS nodes exist whether or not there is a port). Sorted by kind and
// then by number, so ttyS2 comes before ttyS10. A USB adapter is offered by its stable names
// under devDir/serial/by-id/ (maker, model, serial number: the same across re-plugging), then by
// its kernel name. Each port carries its description (maker, model, serial number, the console).
// An empty sysDir is the "sys" folder beside devDir (/sys for /dev), so a test
// builds both in one temporary folder.
std::vector<TSerialPort> ListSerialPorts(const std::string& devDir = "/dev",
                                         const std::string& sysDir = "");

// The paths of ListSerialPorts, in its order.
std::vector<std::string> ListSerialDevices(const std::string& devDir = "/dev",
                                           const std::string& sysDir = "");

// The port to offer when the user has never connected: the only USB adapter (by its first stable
// name), or else the only port that is not the console; nothing when the choice is not clear, so
// the console or a guessed COM1 is never taken on its own.
std::optional<std::string> FirstRunPort(const std::vector<TSerialPort>& ports);

// What the port is: its description; a stable name also names its device ("FTDI FT232R USB UART,
// serial number A50285BI, ttyUSB0").
std::string PortAboutText(const TSerialPort& port);
// A port as a list shows it: "PATH  (ABOUT)".
std::string PortListText(const TSerialPort& port);

}  // namespace kel
