// Serial ports as the user sees and chooses them: a COM number (shown as "COMn") or a device
// path found on this machine or given on the command line.
#pragma once

#include <string>
#include <vector>

namespace kel {

// Full paths of the serial devices present under devDir (ttyS*, ttyUSB*, ttyACM*), sorted by
// kind and then by number, so ttyS2 comes before ttyS10.
std::vector<std::string> ListSerialDevices(const std::string& devDir = "/dev");

// The port as shown in texts: "COM" + comPort when no device path is chosen, else the path.
std::string PortText(int comPort, const std::string& devicePath);

// The name to open the port by (TkxSerial accepts "COMn" and device paths alike).
std::string PortName(int comPort, const std::string& devicePath);

}  // namespace kel
