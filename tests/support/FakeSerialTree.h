// A made-up machine for the port list: ROOT/dev with device nodes and the stable names under
// dev/serial/by-id, and ROOT/sys laid out as the kernel shows ttys (class/tty/NAME/device is a
// link into sys/devices, whose driver link names the driver bound to it).
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace kel::test {

class TFakeSerialTree {
 public:
  TFakeSerialTree() : FFolder("kel-ports") {
    std::filesystem::create_directories(FFolder.Root() / "dev");
    std::filesystem::create_directories(FFolder.Root() / "sys" / "class" / "tty");
  }

  std::string DevDir() const { return FFolder.Path("dev"); }
  std::string SysDir() const { return FFolder.Path("sys"); }
  std::string Dev(const std::string& name) const { return DevDir() + "/" + name; }

  // A device node only: the kernel knows nothing of it.
  void Node(const std::string& name) const { std::ofstream(Dev(name)).put('x'); }

  // A node whose tty has a device behind it; `driver` empty: no driver bound. `uartType` is the
  // tty's "type" file, which only UART ports have (0: no chip found at that slot).
  void Port(const std::string& name, const std::string& driver,
            std::optional<int> uartType = std::nullopt) const {
    namespace fs = std::filesystem;
    Node(name);
    const fs::path sys = FFolder.Root() / "sys";
    const fs::path device = sys / "devices" / name;
    fs::create_directories(device);
    if (!driver.empty()) {
      fs::create_directories(sys / "bus" / "drivers" / driver);
      fs::create_directory_symlink("../../bus/drivers/" + driver, device / "driver");
    }
    const fs::path tty = sys / "class" / "tty" / name;
    fs::create_directories(tty);
    fs::create_directory_symlink("../../../devices/" + name, tty / "device");
    if (uartType) std::ofstream(tty / "type") << *uartType << "\n";
  }

  // What a USB device says of itself, as its sysfs folder holds it; an empty field has no file.
  struct TUsbStrings {
    std::string Maker, Model, SerialNumber;
    std::string VendorId = "0403", ProductId = "6001";
  };

  // A USB adapter's tty as the kernel lays it out: the USB device's folder (with its strings),
  // its interface folder, and the tty below that (ttyUSB) or the interface itself (ttyACM).
  void UsbPort(const std::string& name, const std::string& driver, const TUsbStrings& usb,
               const std::string& usbPath = "usb1/1-1") const {
    namespace fs = std::filesystem;
    Node(name);
    const fs::path sys = FFolder.Root() / "sys";
    const fs::path usbDevice = sys / "devices" / usbPath;
    const fs::path interface = usbDevice / (usbPath.substr(usbPath.rfind('/') + 1) + ":1.0");
    const bool acm = name.rfind("ttyACM", 0) == 0;
    const fs::path device = acm ? interface : interface / name;
    fs::create_directories(device);
    const auto attribute = [&](const char* file, const std::string& value) {
      if (!value.empty()) std::ofstream(usbDevice / file) << value << "\n";
    };
    attribute("manufacturer", usb.Maker);
    attribute("product", usb.Model);
    attribute("serial", usb.SerialNumber);
    attribute("idVendor", usb.VendorId);
    attribute("idProduct", usb.ProductId);
    fs::create_directories(sys / "bus" / "drivers" / driver);
    fs::create_directory_symlink(fs::relative(sys / "bus" / "drivers" / driver, device),
                                 device / "driver");
    const fs::path tty = sys / "class" / "tty" / name;
    fs::create_directories(tty);
    fs::create_directory_symlink(fs::relative(device, tty), tty / "device");
  }

  // class/tty/console/active: the ttys the kernel's console writes to ("tty0 ttyS0").
  void Console(const std::string& active) const {
    namespace fs = std::filesystem;
    const fs::path console = FFolder.Root() / "sys" / "class" / "tty" / "console";
    fs::create_directories(console);
    std::ofstream(console / "active") << active << "\n";
  }

  // A tty the kernel lists without a device (a virtual console).
  void VirtualTty(const std::string& name) const {
    Node(name);
    std::filesystem::create_directories(FFolder.Root() / "sys" / "class" / "tty" / name);
  }

  // dev/serial/by-id/LINK -> ../../TARGET, as udev makes it for a USB adapter.
  void StableName(const std::string& link, const std::string& target) const {
    std::filesystem::create_directories(FFolder.Root() / "dev" / "serial" / "by-id");
    std::filesystem::create_symlink("../../" + target, Dev("serial/by-id/" + link));
  }

 private:
  TTempFolder FFolder;
};

}  // namespace kel::test
