// Sending a controller command file to the controllers: one controller with its sub-zone, or all
// of them with the pauses between, refusals of a controller that needs a reboot and the first
// failure ending the loop.
#include "flows/IRTransfers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "flows/ControllerUpdates.h"
#include "ir/IRFiles.h"
#include "ir/IRTableFixture.h"
#include "sim/SimRAX.h"
#include "support/SyntheticFirmware.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

class IRDataToControllersTest : public test::FlowTest {
 protected:
  // By default zones A..D are connected, with sub-zones of A, B and D.
  void Begin(int routerKind, uint8_t controllers = kelsim::kDefaultControllerMask,
             uint8_t subZones = kelsim::kDefaultSubZoneMask) {
    kelsim::TSimOptions options;
    options.RouterKind = routerKind;
    options.Controllers = controllers;
    options.SubZones = subZones;
    Start(options);
    FRouter.NewRouterExperience = routerKind == 2;
    FSim->Controllers().SetProgressStep(std::chrono::milliseconds(1));
    FModel.FConnectedSet = FRouter.Status().ReadConnectStatus();
    SetConnected(FModel.FControllers, FModel.FConnectedSet);
    FFile = FDir.Write("AUTO_GEN_CUR.RCF", SyntheticImage(TControllerFirmware::kIRDataSize));
  }
  std::vector<std::string> Received() const {
    std::vector<std::string> names;
    for (int i = 0; i < kControllerCount; ++i)
      if (!FSim->Controllers().Update(i).IRData.empty())
        names.push_back(test::Label(static_cast<TVOKID>(i)));
    return names;
  }
  TScratchDir FDir;
  std::string FFile;
};

TEST_F(IRDataToControllersTest, AllControllersWithAPauseAfterEachOfTheListAndARefusal) {
  Begin(2);
  Controller(TVOKID::VOKB).NeedsReboot = true;
  const TFlowResult result =
      SendIRDataToAllControllers(FRouter, FModel.FControllers, FFile, FEvents);
  EXPECT_TRUE(result.Ok);
  EXPECT_EQ(result.Message, kControllerUpdatesComplete);
  EXPECT_EQ(Received(), (std::vector<std::string>{"A", "C", "D", "A-Sub", "B-Sub", "D-Sub"}));
  EXPECT_EQ(Logged("problem"),
            std::vector<std::string>{NeedsRebootRefusal(Controller(TVOKID::VOKB).Name)});
  // Eight controllers in the list, connected or not, refused or not: eight pauses.
  EXPECT_EQ(Logged("wait"), std::vector<std::string>(8, "3000"));
  EXPECT_EQ(Logged("activity").size(), 7u);  // the sub-zone of C is not connected
}

TEST_F(IRDataToControllersTest, TheFirstFailureEndsTheLoopWithoutItsPause) {
  // Zones A and D answer; the model believes in C as well, which does not answer.
  Begin(1, 0x09, 0x00);
  Controller(TVOKID::VOKC).Connected = true;
  const TFlowResult result =
      SendIRDataToAllControllers(FRouter, FModel.FControllers, FFile, FEvents);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(Received(), std::vector<std::string>{"A"});  // D, after the failure, gets nothing
  const auto problems = Logged("problem");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(
      problems[0].starts_with("There was an error while attempting to update the RAX data "
                              "for \"" +
                              Controller(TVOKID::VOKC).Name + "\". The error message was: "))
      << problems[0];
  // After A and after A-Sub, B and B-Sub, which are not connected; none after C.
  EXPECT_EQ(Logged("wait"), std::vector<std::string>(4, "3000"));
}

TEST_F(IRDataToControllersTest, OneControllerThenItsSubZoneAfterASecond) {
  Begin(2);
  TVOK& a = Controller(TVOKID::VOKA);
  a.NeedsReboot = true;
  const std::string entry = ControllerEntryText(FModel.FControllers, a);
  const TFlowResult result =
      SendIRDataToControllerAndSubZone(FRouter, FModel.FControllers, a, entry, FFile, FEvents);
  EXPECT_EQ(result.Message, "Controller updates completed. ");
  EXPECT_EQ(Received(), std::vector<std::string>{"A-Sub"});
  EXPECT_EQ(FLog, (std::vector<std::string>{"problem " + NeedsRebootRefusal(entry), "wait 1000"}));
}

TEST_F(IRDataToControllersTest, TheListOffersAllConnectedControllersFirst) {
  Begin(2);
  const auto entries = IRDataEntries(FModel.FControllers);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].Text, kAllConnectedControllers);
  EXPECT_EQ(entries[0].Controller, nullptr);
  for (int i = 1; i <= 4; ++i) {
    TVOK& main = Controller(static_cast<TVOKID>(i - 1));
    EXPECT_EQ(entries[i].Controller, &main);
    EXPECT_EQ(entries[i].Text, ControllerEntryText(FModel.FControllers, main));
  }
  // One main controller: its entry alone.
  Controller(TVOKID::VOKB).Connected = Controller(TVOKID::VOKC).Connected = false;
  Controller(TVOKID::VOKD).Connected = false;
  const auto single = IRDataEntries(FModel.FControllers);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].Controller, &Controller(TVOKID::VOKA));
}

// Files and the module's learned keys: the flows both front ends use.
class IRConfigurationTest : public test::FlowTest {
 protected:
  void SetUp() override {
    Start();
    FLibrary = irtest::MakeLibrary();
    irtest::MakeNineDevices(FSlots);
  }
  std::string Path(const std::string& name) const { return FDir.Path() + "/" + name; }
  TScratchDir FDir;
  TIRCodeLibrary FLibrary;
  TIRDeviceList FSlots;
};

TEST_F(IRConfigurationTest, SavedFilesLoadBackIntoTheSlots) {
  const std::string file = Path("HOUSE.MCF");
  const TFlowResult saved =
      SaveIRConfigurationFiles(FImage, FSlots, FModel.FInputs, FLibrary, file);
  ASSERT_TRUE(saved.Ok) << saved.Message;
  EXPECT_TRUE(std::filesystem::exists(Path("HOUSE.RCF")));
  const std::string before = irtest::Dump(FSlots, FModel.FInputs);

  TIRDeviceList loaded;
  CreateDefaultIRDevices(loaded);
  int maxID = 0;
  const TFlowResult read =
      LoadIRConfigurationFile(FImage, FModel.FInputs, FLibrary, loaded, maxID, file, FEvents);
  ASSERT_TRUE(read.Ok) << read.Message;
  EXPECT_EQ(irtest::Dump(loaded, FModel.FInputs), before);
  EXPECT_EQ(maxID, 31);  // the highest learned key id of the nine devices
  EXPECT_TRUE(Logged("problem").empty());
}

// The module file and the controller file never share a path, whatever name the installer typed:
// a name ending in ".RCF" gives the module file its ".MCF" form, and the load takes it back.
TEST_F(IRConfigurationTest, ModuleAndControllerFilesNeverShareAName) {
  ASSERT_TRUE(
      SaveIRConfigurationFiles(FImage, FSlots, FModel.FInputs, FLibrary, Path("REF.MCF")).Ok);
  const std::string commands = test::ReadRaw(Path("REF.RCF"));
  const std::string before = irtest::Dump(FSlots, FModel.FInputs);
  struct Case {
    const char* Chosen;
    const char* Module;
    const char* Controller;
  };
  const Case cases[] = {
      {"HOUSE.MCF", "HOUSE.MCF", "HOUSE.RCF"}, {"HOUSE.RCF", "HOUSE.MCF", "HOUSE.RCF"},
      {"flat.rcf", "flat.MCF", "flat.RCF"},    {"Küche.Rcf", "Küche.MCF", "Küche.RCF"},
      {"VILLA", "VILLA", "VILLA.RCF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Chosen);
    EXPECT_EQ(ModuleConfigurationFileName(Path(c.Chosen)), Path(c.Module));
    const TFlowResult saved =
        SaveIRConfigurationFiles(FImage, FSlots, FModel.FInputs, FLibrary, Path(c.Chosen));
    ASSERT_TRUE(saved.Ok) << saved.Message;
    EXPECT_EQ(test::ReadRaw(Path(c.Controller)), commands);

    TIRDeviceList loaded;
    CreateDefaultIRDevices(loaded);
    int maxID = 0;
    const TFlowResult read = LoadIRConfigurationFile(FImage, FModel.FInputs, FLibrary, loaded,
                                                     maxID, Path(c.Module), FEvents);
    ASSERT_TRUE(read.Ok) << read.Message;
    EXPECT_EQ(irtest::Dump(loaded, FModel.FInputs), before);
    std::filesystem::remove(Path(c.Module));  // the next case finds nothing left over
    std::filesystem::remove(Path(c.Controller));
  }
}

TEST_F(IRConfigurationTest, AFileThatIsNotAConfigurationChangesNothing) {
  const std::string file = Path("NOTES.MCF");
  std::ofstream(file) << "shopping list";
  const std::string before = irtest::Dump(FSlots, FModel.FInputs);
  int maxID = 7;
  const TFlowResult read =
      LoadIRConfigurationFile(FImage, FModel.FInputs, FLibrary, FSlots, maxID, file, FEvents);
  EXPECT_FALSE(read.Ok);
  EXPECT_EQ(read.Message, "The file \"" + file +
                              "\" is not a module configuration file. It is 13 bytes long; a "
                              "module configuration file holds exactly 28688 bytes.");
  EXPECT_EQ(irtest::Dump(FSlots, FModel.FInputs), before);
  EXPECT_EQ(maxID, 7);
}

TEST_F(IRConfigurationTest, ClearingLearnedKeysIsConfirmedByTheModule) {
  ASSERT_FALSE(FSim->Bays().RAX(1)->LearnedKeys().empty());
  const TFlowResult cleared = ClearModuleLearnedKeys(FRouter, 1, FEvents);
  EXPECT_TRUE(cleared.Ok);
  EXPECT_EQ(cleared.Message, "RAX-232 Memory Cleared Successfully.");
  EXPECT_TRUE(FSim->Bays().RAX(1)->LearnedKeys().empty());
  // An empty bay does not answer: no success is claimed.
  const TFlowResult silent = ClearModuleLearnedKeys(FRouter, 2, FEvents);
  EXPECT_FALSE(silent.Ok);
  EXPECT_TRUE(silent.Message.starts_with(
      "The RAX-232 module did not confirm that its learned keys were erased. The last status "
      "was \""))
      << silent.Message;
}

}  // namespace
}  // namespace kel
