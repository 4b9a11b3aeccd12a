#include "serial/PortName.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

// Every name a user gives (a command line, the stored last port, the port dialog) is read once:
// what it is, how texts show it and the settings keep it, and the device opened for it.
TEST(PortName, EveryFormReadsToItsTextAndDevice) {
  const struct {
    const char* Given;
    bool Com;
    const char* Text;
    const char* Device;
  } cases[] = {
      {"COM1", true, "COM1", "/dev/ttyS0"},
      {"COM12", true, "COM12", "/dev/ttyS11"},
      {"com3", true, "COM3", "/dev/ttyS2"},
      {"COM007", true, "COM7", "/dev/ttyS6"},
      {"COM0", true, "COM0", "/dev/COM0"},
      {"COM123456789", true, "COM123456789", "/dev/ttyS123456788"},
      {"COM1234567890", false, "COM1234567890", "/dev/COM1234567890"},  // too long for a number
      {"/dev/pts/7", false, "/dev/pts/7", "/dev/pts/7"},
      {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", false,
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
      {"ttyUSB0", false, "ttyUSB0", "/dev/ttyUSB0"},
      {"serial/by-id/usb-x", false, "serial/by-id/usb-x", "/dev/serial/by-id/usb-x"},
      {"COMX", false, "COMX", "/dev/COMX"},
      {"COM", false, "COM", "/dev/COM"},
      {"COM3 ", false, "COM3 ", "/dev/COM3 "},
      {"/tmp/Küche", false, "/tmp/Küche", "/tmp/Küche"},
  };
  for (const auto& c : cases) {
    const TPortName port = TPortName::Parse(c.Given);
    EXPECT_EQ(port.IsCom(), c.Com) << c.Given;
    EXPECT_EQ(port.Text(), c.Text) << c.Given;
    EXPECT_EQ(port.DevicePath(), c.Device) << c.Given;
    EXPECT_EQ(TPortName::Parse(port.Text()), port) << c.Given << ": the stored text reads back";
  }
}

TEST(PortName, ANumberAndADeviceAreDifferentPorts) {
  EXPECT_EQ(TPortName(), TPortName::Com(1));
  EXPECT_EQ(TPortName::Com(4).ComNumber(), 4);
  EXPECT_EQ(TPortName::Com(4).Device(), "");
  EXPECT_EQ(TPortName::Com(255).Text(), "COM255");
  EXPECT_EQ(TPortName::Device("/dev/ttyUSB0").Text(), "/dev/ttyUSB0");
  EXPECT_EQ(TPortName::Device("/dev/ttyS3").Device(), "/dev/ttyS3");
  EXPECT_NE(TPortName::Com(4), TPortName::Device("/dev/ttyS3"));
  EXPECT_EQ(TPortName::Device(""), TPortName::Com(1)) << "no device: the number counts";
}

}  // namespace
}  // namespace kel
