// A simulated RAX-232's tables, read through the router interface with the code library the
// application ships, as devices and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "IRTableFixture.h"
#include "ir/IRTables.h"
#include "router/RouterInterface.h"
#include "sim/SimRAX.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel {
namespace {

// Reads the tables of a simulated module into devices and writes those devices back as a table
// image. The fixture loads the code library from the data directory and joins a router interface
// to a simulator inside the process. The test fills one image through that interface, converts it
// to devices and checks them against the simulator's own default configuration. It then converts
// the devices into a fresh image, which must equal the module's memory byte for byte. The second
// half depends on the first, since the same device list goes in and out.
class IRTablesSimTest : public ::testing::Test {
 protected:
  IRTablesSimTest() {
    const std::string data = std::string(KEL_SOURCE_DIR) + "/data";
    std::ifstream codes(data + "/devicecodes.csv");
    std::ifstream keys(data + "/keycodes.csv");
    // ASSERT macros cannot be used in a constructor, so a failed load is recorded here and the
    // test body still runs.
    EXPECT_EQ(FLibrary.LoadDeviceCodes(codes), 0);
    EXPECT_EQ(FLibrary.LoadKeyCodes(keys), 0);
    // The conversion looks up each source ordinal of the tables among these inputs and raises on
    // one it cannot find.
    CreateDefaultInputs(FInputs);
    FSim = std::make_unique<kelsim::TSimulator>(kelsim::TSimOptions{});  // a RAX-232 in bay A
    test::LinkInProcess(FRouter, *FSim);
  }
  ~IRTablesSimTest() override { FSim.reset(); }  // no reply after the router is gone

  // Members are built in declaration order, so the timing must stand before the pump, and both
  // before the router that takes them.
  testing::TVirtualTiming FTiming{0.01};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  std::unique_ptr<kelsim::TSimulator> FSim;
  TInputList FInputs;
  TIRCodeLibrary FLibrary;
};

TEST_F(IRTablesSimTest, ModuleTablesBecomeDevicesAndTheSameBytesAgain) {
  // Stops the test on failure, because the rest of it reads FImage.
  ASSERT_TRUE(FRouter.Reading().ReadRAXTables(FImage, 1));
  TIRDeviceList devices;
  int maxId = 0;
  ConvertRouterFormatToIRData(&FImage, FInputs, devices, FLibrary, maxId);

  const kelsim::TSimRAXConfiguration module = kelsim::DefaultRAXConfiguration();
  // Both lists are indexed together below, so a difference in length must end the test here.
  ASSERT_EQ(devices.size(), module.Devices.size());
  for (size_t d = 0; d < devices.size(); ++d) {
    const TIRDevice& device = *devices[d];
    const kelsim::TSimRAXDevice& want = module.Devices[d];
    SCOPED_TRACE(want.Description);
    EXPECT_EQ(device.Description, want.Description);
    ASSERT_NE(DeviceInput(device, FInputs), nullptr);
    EXPECT_EQ(Ord(device.Input), want.SourceOrdinal);
    EXPECT_EQ(device.UserDefined, want.TypeCode.empty());
    if (!want.TypeCode.empty()) {
      // An unmatched code gives -1, which must not reach the two lookups that follow.
      ASSERT_NE(device.CodeIndex, -1);
      EXPECT_EQ(FLibrary.DeviceCodes[device.CodeIndex].DeviceType, want.TypeCode);
      EXPECT_EQ(FLibrary.DeviceCodes[device.CodeIndex].Code, want.DeviceCode);
    }
    ASSERT_EQ(device.LearnedKeys.size(), want.LearnedKeys.size());
    for (size_t k = 0; k < want.LearnedKeys.size(); ++k) {
      EXPECT_EQ(device.LearnedKeys[k]->ID, want.LearnedKeys[k].Id);
      EXPECT_EQ(device.LearnedKeys[k]->Name, want.LearnedKeys[k].Name);
    }
    // Each icon: its spacers, a divider when it starts a page after the first, then the icon.
    size_t c = 0;
    // The counter c runs over commands while i runs over icons. An icon with two spacers that
    // opens a later page uses c to c+1 for the spacers, c+2 for the divider and c+3 for itself.
    for (size_t i = 0; i < want.Icons.size(); ++i) {
      const kelsim::TSimRAXIcon& icon = want.Icons[i];
      SCOPED_TRACE(icon.Label);
      for (int s = 0; s < icon.Spacers; ++s, ++c) {
        ASSERT_LT(c, device.Commands.size());
        EXPECT_TRUE(device.Commands[c]->Spacer);
      }
      if (icon.NewPage && i > 0) {
        ASSERT_LT(c, device.Commands.size());
        EXPECT_TRUE(device.Commands[c++]->PageDivider);
      }
      ASSERT_LT(c, device.Commands.size());
      const TIRCommand& command = *device.Commands[c++];
      EXPECT_EQ(command.LabelText, icon.Label);
      EXPECT_EQ(command.Bitmap.Width, icon.Wide ? 32 : 16);
      EXPECT_EQ(command.Learned, icon.LearnedIndex >= 0);
      EXPECT_EQ(command.PlayScript, icon.ScriptOffset >= 0);
      // A learned key index counts within the device's own list, while a library key index points
      // into FLibrary.KeyCodes, hence the two separate checks.
      if (icon.LearnedIndex >= 0) {
        EXPECT_EQ(command.KeyIndex, icon.LearnedIndex);
      }
      if (!icon.KeyCode.empty()) {
        ASSERT_GE(command.KeyIndex, 0);
        EXPECT_EQ(FLibrary.KeyCodes[command.KeyIndex].KeyCode, icon.KeyCode);
      }
    }
    // No command may be left over after the last icon.
    EXPECT_EQ(c, device.Commands.size());
  }
  EXPECT_EQ(maxId, 2);

  // The script: the television, a pause, the disc player, a serial command, the tuner.
  const TIRCommand& allOn = *devices[0]->Commands[5];
  ASSERT_EQ(allOn.LabelText, "ALL ON");
  ASSERT_EQ(allOn.Script.Commands.size(), module.Script.size());
  // One entry for each script step, null where the step sends no key. It has to be kept in line
  // with the simulator's default script.
  const TIRDevice* keyDevices[] = {devices[0].get(), nullptr, devices[1].get(), nullptr,
                                   devices[2].get()};
  for (size_t i = 0; i < module.Script.size(); ++i) {
    if (keyDevices[i] == nullptr) continue;
    // The cast to a reference throws when the step is not a key step. The comparison is by
    // address, so the step must point at the device object in this list.
    EXPECT_EQ(dynamic_cast<const TIRScriptCommand_SendKey&>(*allOn.Script.Commands[i]).Device,
              keyDevices[i])
        << i;
  }

  TRouterImage again;
  ConvertIRDataToRouterFormat(&again, &devices, FInputs, FLibrary);
  // Taken straight from the simulated module and not from FImage, so an error in the first read
  // cannot hide itself.
  const std::vector<uint8_t> memory =
      FSim->Bays().RAX(1)->ReadMemory(kelsim::kRAXTablesAddress, kRAXImageSize);
  const auto [mine, theirs] =
      std::mismatch(again.RAXImage.begin(), again.RAXImage.end(), memory.begin());
  EXPECT_EQ(mine, again.RAXImage.end())
      << "first difference at offset 0x" << std::hex << (mine - again.RAXImage.begin());
}

}  // namespace
}  // namespace kel
