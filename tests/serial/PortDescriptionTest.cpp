/*
 * Checks how serial ports are described to the user and which one becomes the first-run default.
 * Where the system is read, a test fills a fake dev and sys tree, runs the listing or lookup over
 * it and compares the resulting text or fields. The text and default-port cases need no tree and
 * take descriptions built by Described() through its shorthands Uart() and Usb().
 */
#include "serial/PortDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/SerialPorts.h"
#include "support/FakeSerialTree.h"

namespace kel {
namespace {

using test::TFakeSerialTree;
using TUsb = TFakeSerialTree::TUsbStrings;

// The kernel's UART type number of a 16550A. The type must not be 0, which marks a slot without a
// UART and keeps the port off the list.
constexpr int k16550A = 4;

TPortDescription Described(bool usb, std::string maker, std::string model, std::string serial,
                           std::string vendor, std::string product, bool console) {
  TPortDescription d;
  d.Usb = usb;
  d.Maker = std::move(maker);
  d.Model = std::move(model);
  d.SerialNumber = std::move(serial);
  d.VendorId = std::move(vendor);
  d.ProductId = std::move(product);
  d.Console = console;
  return d;
}
TPortDescription Uart(bool console = false) {
  return Described(false, "", "", "", "", "", console);
}
// The ids are fixed, so a device with neither maker nor model must show as "USB device 067b:2303".
TPortDescription Usb(std::string maker, std::string model, std::string serial = "",
                     bool console = false) {
  return Described(true, std::move(maker), std::move(model), std::move(serial), "067b", "2303",
                   console);
}

// A laptop's UART (the kernel's console), an FTDI cable and a board on cdc_acm behind a hub.
class PortDescriptionTest : public testing::Test {
 protected:
  // The stable name points at ttyUSB0, so that one adapter is listed twice. Of the two active
  // consoles only ttyS0 is a serial port; tty0 must not add an entry.
  PortDescriptionTest() {
    FTree.Port("ttyS0", "serial8250", k16550A);
    FTree.Port("ttyS1", "serial8250", k16550A);
    FTree.UsbPort("ttyUSB0", "ftdi_sio", {"FTDI", "FT232R USB UART", "A50285BI"});
    FTree.UsbPort("ttyACM0", "cdc_acm", {"Arduino (www.arduino.cc)", "Uno", "7543", "2341", "0043"},
                  "usb1/1-2/1-2.3");
    FTree.StableName("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
    FTree.Console("tty0 ttyS0");
  }

  TFakeSerialTree FTree;
};

TEST_F(PortDescriptionTest, ListedPortsCarryTheirMakerModelSerialNumberAndTheConsole) {
  const std::vector<TSerialPort> ports = ListSerialPorts(FTree.DevDir());
  std::vector<std::string> lines;
  // The text is path, two spaces, then the description in brackets. A stable path also gets its
  // node name at the end, since "serial/by-id/..." does not tell which tty it is.
  for (const auto& port : ports) lines.push_back(PortListText(port));
  const std::string dev = FTree.DevDir() + "/";
  const std::vector<std::string> want = {
      dev + "ttyS0  (built-in serial port, the system console)",
      dev + "ttyS1  (built-in serial port)",
      dev +
          "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0  (FTDI FT232R USB UART, "
          "serial number A50285BI, ttyUSB0)",
      dev + "ttyUSB0  (FTDI FT232R USB UART, serial number A50285BI)",
      dev + "ttyACM0  (Arduino (www.arduino.cc) Uno, serial number 7543)",
  };
  EXPECT_EQ(lines, want);
  // Entry 4 is ttyACM0. Its ids are kept in the description even though the text leaves them out
  // when maker or model is known.
  EXPECT_EQ(ports[4].Description.VendorId, "2341");
  EXPECT_EQ(ports[4].Description.ProductId, "0043");
}

TEST(PortDescription, TextCases) {
  struct TCase {
    TPortDescription Description;
    const char* Want;
  };
  // Ids stand in only when both maker and model are empty. A model that already starts with the
  // maker is not prefixed again: "FTDI" and "FTDI USB Serial" give "FTDI USB Serial". The serial
  // number and then the console note follow.
  const TCase cases[] = {
      {Uart(), "built-in serial port"},
      {Uart(true), "built-in serial port, the system console"},
      {Usb("", ""), "USB device 067b:2303"},
      {Usb("", "", "X1"), "USB device 067b:2303, serial number X1"},
      {Usb("Prolific", ""), "Prolific"},
      {Usb("", "USB-Serial Controller"), "USB-Serial Controller"},
      {Usb("FTDI", "FTDI USB Serial"), "FTDI USB Serial"},
      {Usb("Silicon Labs", "CP2102", "", true), "Silicon Labs CP2102, the system console"},
  };
  for (const auto& c : cases) EXPECT_EQ(PortDescriptionText(c.Description), c.Want) << c.Want;
}

TEST(PortDescription, AnAdaptersStringsCannotCarryControlCharactersOrRunOn) {
  TFakeSerialTree tree;
  // The serial number is two literals because "\x7f34" would be read as one long hex escape.
  // Dropping the tab and the DEL and trimming the end leaves "1234"; the 500-character model is
  // cut to 80.
  tree.UsbPort("ttyUSB0", "ftdi_sio",
               {"Evil\x1b]0;pwned\x07 Corp\r", std::string(500, 'M'),
                "\t12\x7f"
                "34  "});
  const TPortDescription d = DescribePort(tree.SysDir(), "ttyUSB0", {});
  EXPECT_EQ(d.Maker, "Evil]0;pwned Corp");
  EXPECT_EQ(d.Model, std::string(80, 'M'));
  EXPECT_EQ(d.SerialNumber, "1234");
}

TEST(PortDescription, ATtyWithoutAUsbDeviceAboveItIsNotUsbAndTheSearchStaysInTheSysFolder) {
  TFakeSerialTree tree;
  tree.Port("ttyS0", "serial8250", k16550A);
  // An idVendor file above the sys folder itself must not be taken for the device's.
  std::ofstream(std::filesystem::path(tree.SysDir()).parent_path() / "idVendor") << "dead\n";
  // Nor may one lying directly in the sys folder count: the search upwards has to end below it.
  std::ofstream(std::filesystem::path(tree.SysDir()) / "idVendor") << "beef\n";
  EXPECT_EQ(DescribePort(tree.SysDir(), "ttyS0", {}), TPortDescription{});
  // No such node exists in the tree, so the ttyUSB name alone does not make it USB. The console
  // flag comes only from the set passed in.
  EXPECT_EQ(DescribePort(tree.SysDir(), "ttyUSB5", {"ttyUSB5"}), Uart(true));
}

TEST(PortDescription, ConsoleDevicesAreTheActiveOnes) {
  TFakeSerialTree tree;
  EXPECT_TRUE(ConsoleDevices(tree.SysDir()).empty());
  tree.Console("tty0 ttyS0 ttyUSB1");
  EXPECT_EQ(ConsoleDevices(tree.SysDir()), (std::set<std::string>{"tty0", "ttyS0", "ttyUSB1"}));
}

// The first-run default: never the console, never a guess among several.
TEST(FirstRunPort, Cases) {
  const TPortDescription uart = Uart(), console = Uart(true), usb = Usb("", "");
  const TPortDescription usbConsole = Usb("", "", "", true);
  struct TCase {
    const char* Name;
    std::vector<TSerialPort> Ports;
    std::optional<std::string> Want;
  };
  // Consoles drop out first. A single USB adapter then wins over UARTs, and a single UART is taken
  // only when there is no adapter. Adapters are counted by node name: usb-A, usb-B and
  // /dev/ttyUSB0 all lead to ttyUSB0, so they are one adapter and its first listed path is the
  // answer.
  const std::vector<TCase> cases = {
      {"nothing found", {}, std::nullopt},
      {"the console alone", {{"/dev/ttyS0", "ttyS0", console}}, std::nullopt},
      {"one UART beside the console",
       {{"/dev/ttyS0", "ttyS0", console}, {"/dev/ttyS1", "ttyS1", uart}},
       "/dev/ttyS1"},
      {"two UARTs", {{"/dev/ttyS0", "ttyS0", uart}, {"/dev/ttyS1", "ttyS1", uart}}, std::nullopt},
      {"the only USB adapter, by its stable name, over UARTs",
       {{"/dev/ttyS0", "ttyS0", uart},
        {"/dev/serial/by-id/usb-A", "ttyUSB0", usb},
        {"/dev/serial/by-id/usb-B", "ttyUSB0", usb},
        {"/dev/ttyUSB0", "ttyUSB0", usb}},
       "/dev/serial/by-id/usb-A"},
      {"two USB adapters",
       {{"/dev/ttyUSB0", "ttyUSB0", usb}, {"/dev/ttyACM0", "ttyACM0", usb}},
       std::nullopt},
      {"a USB console is no adapter",
       {{"/dev/ttyUSB0", "ttyUSB0", usbConsole}, {"/dev/ttyUSB1", "ttyUSB1", usb}},
       "/dev/ttyUSB1"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstRunPort(c.Ports), c.Want) << c.Name;
}

}  // namespace
}  // namespace kel
