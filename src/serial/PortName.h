// A serial port's name as the user gives and sees it: a COM number ("COM3"), a device path
// (/dev/ttyUSB0, /dev/serial/by-id/...), or a name under /dev (ttyUSB0). One parser for every
// place a name comes from: the command lines, the stored last port, the port dialog.
#pragma once

#include <string>

namespace kel {

class TPortName {
 public:
  TPortName() = default;  // COM1
  static TPortName Com(int number);
  // A device path, or a name under /dev, as given; an empty one is COM1.
  static TPortName Device(std::string device);
  // "COM" and one to nine digits, in any case, is a COM number; any other text a device.
  static TPortName Parse(const std::string& text);

  bool IsCom() const { return FDevice.empty(); }
  int ComNumber() const { return FCom; }                 // meaningful for a COM number only
  const std::string& Device() const { return FDevice; }  // as given; empty for a COM number
  // As texts show it and the settings keep it: "COM" + n, or the device as given.
  std::string Text() const;
  // The device to open: COMn is /dev/ttyS(n-1), a path is itself, any other name is under /dev.
  std::string DevicePath() const;

  bool operator==(const TPortName&) const = default;

 private:
  int FCom = 1;
  std::string FDevice;
};

}  // namespace kel
