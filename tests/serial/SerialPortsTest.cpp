#include "serial/SerialPorts.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kel {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class SerialPortsTest : public ::testing::Test {
 protected:
  SerialPortsTest() {
    std::string pattern = (fs::temp_directory_path() / "kel-ports-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~SerialPortsTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Touch(const std::string& name) const { std::ofstream(dir_ + "/" + name).put('x'); }
  std::string In(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

TEST_F(SerialPortsTest, ListsSerialKindsInNaturalOrderAndSkipsOtherNames) {
  ASSERT_FALSE(dir_.empty());
  for (const char* name : {"ttyS10", "ttyACM1", "ttyS2", "ttyUSB0", "ttyS0", "ttyUSB11", "ttyUSB3",
                           "tty1", "ttyS", "ttyS1a", "xttyS4", "console", "ttyACM"})
    Touch(name);
  const Paths want = {In("ttyS0"),   In("ttyS2"),    In("ttyS10"), In("ttyUSB0"),
                      In("ttyUSB3"), In("ttyUSB11"), In("ttyACM1")};
  EXPECT_EQ(ListSerialDevices(dir_), want);
  EXPECT_EQ(ListSerialDevices(dir_ + "/"), want);  // no doubled separator
}

TEST_F(SerialPortsTest, MissingOrEmptyFolderGivesNoDevices) {
  EXPECT_TRUE(ListSerialDevices(dir_).empty());
  EXPECT_TRUE(ListSerialDevices(dir_ + "/absent").empty());
}

TEST(SerialPortNames, ComNumberUnlessADeviceIsChosen) {
  struct Case {
    int comPort;
    std::string device;
    std::string want;
  };
  const Case cases[] = {{1, "", "COM1"},
                        {255, "", "COM255"},
                        {3, "/dev/ttyUSB0", "/dev/ttyUSB0"},
                        {1, "/dev/pts/7", "/dev/pts/7"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PortText(c.comPort, c.device), c.want);
    EXPECT_EQ(PortName(c.comPort, c.device), c.want);
  }
}

}  // namespace
}  // namespace kel
