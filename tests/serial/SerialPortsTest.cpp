#include "serial/SerialPorts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeSerialTree.h"

namespace kel {
namespace {

using Paths = std::vector<std::string>;
using test::TFakeSerialTree;

constexpr int k16550A = 4;  // the kernel's UART type number of a 16550A

TEST(SerialPorts, ListsSerialKindsInNaturalOrderAndSkipsOtherNames) {
  TFakeSerialTree tree;
  for (const char* name : {"ttyS10", "ttyACM1", "ttyS2", "ttyUSB0", "ttyS0", "ttyUSB11", "ttyUSB3",
                           "tty1", "ttyS", "ttyS1a", "xttyS4", "console", "ttyACM"})
    tree.Port(name, "serial8250", k16550A);
  const Paths want = {tree.Dev("ttyS0"),   tree.Dev("ttyS2"),   tree.Dev("ttyS10"),
                      tree.Dev("ttyUSB0"), tree.Dev("ttyUSB3"), tree.Dev("ttyUSB11"),
                      tree.Dev("ttyACM1")};
  EXPECT_EQ(ListSerialDevices(tree.DevDir()), want);
  EXPECT_EQ(ListSerialDevices(tree.DevDir() + "/"), want);  // no doubled separator
  EXPECT_EQ(ListSerialDevices(tree.DevDir(), tree.SysDir()), want);
}

// What a laptop with two built-in UART slots, a USB adapter and a USB modem shows, and what the
// kernel says of each node.
TEST(SerialPorts, OffersOnlyPortsWithHardwareAndUsbAdaptersByTheirStableNames) {
  TFakeSerialTree tree;
  tree.Port("ttyS0", "serial8250", k16550A);
  tree.Port("ttyS1", "serial8250", 0);  // a slot where no UART was found
  for (int n = 2; n < 32; ++n)
    if (n != 4) tree.Port("ttyS" + std::to_string(n), "serial8250", 0);
  tree.Port("ttyS4", "", k16550A);   // no driver bound
  tree.Port("ttyUSB0", "ftdi_sio");  // a USB adapter
  tree.Port("ttyUSB1", "");          // its driver unloaded
  tree.Port("ttyACM0", "cdc_acm");   // a USB modem
  tree.Node("ttyUSB7");              // a node left behind
  tree.VirtualTty("ttyS40");         // no device behind it
  tree.StableName("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
  tree.StableName("usb-Arduino_Uno_7543-if00", "ttyACM0");
  tree.StableName("usb-Arduino_Uno_7543-if00-alias", "ttyACM0");
  tree.StableName("usb-Prolific_PL2303-if00-port0", "ttyUSB1");  // a port not on offer
  tree.StableName("usb-Gone_Adapter-if00-port0", "ttyUSB9");     // dangling

  const std::string byId = tree.DevDir() + "/serial/by-id/";
  const std::vector<TSerialPort> want = {
      {tree.Dev("ttyS0"), "ttyS0", {}},
      {byId + "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0", {}},
      {tree.Dev("ttyUSB0"), "ttyUSB0", {}},
      {byId + "usb-Arduino_Uno_7543-if00", "ttyACM0", {}},
      {byId + "usb-Arduino_Uno_7543-if00-alias", "ttyACM0", {}},
      {tree.Dev("ttyACM0"), "ttyACM0", {}},
  };
  EXPECT_EQ(ListSerialPorts(tree.DevDir()), want);
  Paths paths;
  for (const auto& p : want) paths.push_back(p.Path);
  EXPECT_EQ(ListSerialDevices(tree.DevDir()), paths);
}

TEST(SerialPorts, TheKernelsViewComesFromTheGivenSysFolder) {
  TFakeSerialTree tree;
  tree.Port("ttyS0", "serial8250", k16550A);
  // The same nodes judged by a sys folder that knows none of them.
  TFakeSerialTree empty;
  EXPECT_EQ(ListSerialDevices(tree.DevDir()), Paths{tree.Dev("ttyS0")});
  EXPECT_TRUE(ListSerialDevices(tree.DevDir(), empty.SysDir()).empty());
}

TEST(SerialPorts, MissingOrEmptyFolderGivesNoDevices) {
  TFakeSerialTree tree;
  EXPECT_TRUE(ListSerialDevices(tree.DevDir()).empty());
  EXPECT_TRUE(ListSerialDevices(tree.DevDir() + "/absent").empty());
}

}  // namespace
}  // namespace kel
