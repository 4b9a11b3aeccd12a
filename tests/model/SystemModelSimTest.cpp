// The model read from a simulated router's tables, the way connecting reads it, and written back.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/SystemModel.h"
#include "router/RouterInterface.h"
#include "router/VersionNumbers.h"
#include "sim/SimRouterMemory.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"
#include "support/ScriptedPrompts.h"

namespace kel {
namespace {

// Runs a simulated router inside the test process and takes its tables through the calls that
// connecting makes. Start must come first: it creates the simulator, links FRouter to it and loads
// the custom EQ list. ReadSystem then carries the data from the router into FImage and from FImage
// into FModel. The tests compare the model with what the simulator was set up with, or build new
// tables from it and compare those with the router's memory.
class SimulatedRouterTest : public ::testing::Test {
 protected:
  void Start(kelsim::TSimOptions options) {
    FSim = std::make_unique<kelsim::TSimulator>(std::move(options));
    test::LinkInProcess(FRouter, *FSim);
    // Loaded before the system is read, because the router's curve is matched by identifier
    // against this list; without it FCustomEQ would stay null.
    LoadCustomEQList(std::string(KEL_SOURCE_DIR) + "/data/CUSTOMEQ.TXT", FState.CustomEQList);
  }
  void TearDown() override { FSim.reset(); }  // no reply after the router is gone

  // Reads the system as connecting does.
  void ReadSystem() {
    // The version text becomes a plain number, so "HQ 2.0.3" gives 203, and that number decides
    // whether sub-zones take part.
    const int firmware = VersionToNumber(FRouter.Status().ReadRouterVersion());
    // Set before the controllers are loaded, since loading gives each controller its Connected
    // flag from this set.
    FModel.FConnectedSet = FRouter.Status().ReadConnectStatus();
    FRouter.Reading().ReadControllerTables(FImage);
    if (firmware > 160) FRouter.Reading().ReadSubZoneTables(FImage);
    FRouter.Reading().ReadRouterOptionsTable(FImage);
    // An image without the signature stops the helper here, before anything is loaded into the
    // model.
    ASSERT_TRUE(FImage.HasOptionsSignature());
    FModel.LoadInputsFromRouter(FImage);
    FModel.LoadControllersFromRouter(FImage, firmware);
    FModel.LoadRouterOptionsFromRouter(FImage);
    // Needs both lists loaded: a main controller's name is not in its own table but comes from its
    // monitor input.
    CopyInputsToControllers(FModel.FControllers, FModel.FInputs);
    FModel.LoadCustomEQFromRouter(FImage);
  }
  std::vector<uint8_t> SimMemory(uint16_t address, size_t count) {
    return FSim->Router().ReadMemory(address, count);
  }
  // Throws when the ID is missing, so the test fails instead of using a null pointer. The
  // reference lasts until the controller list is next rebuilt.
  TVOK& Controller(TVOKID id) {
    for (auto& c : FModel.FControllers)
      if (c->ID == id) return *c;
    throw std::logic_error("no such controller");
  }

  testing::TVirtualTiming FTiming{0.01};
  testing::TVirtualPump FPump{FTiming};
  // Constructed from FTiming and FPump, so it must stay declared after them, as FModel must after
  // FState.
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  std::unique_ptr<kelsim::TSimulator> FSim;
  TAppState FState;
  TSystemModel FModel{FState};
};

TEST_F(SimulatedRouterTest, ReadsTheInstallationIntoTheModel) {
  Start({});
  ReadSystem();
  const auto installation = kelsim::DefaultInstallation();

  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(FModel.FInputs.size(), installation.Sources.size());
  for (size_t i = 0; i < installation.Sources.size(); ++i) {
    const auto& want = installation.Sources[i];
    const TInput& input = *FModel.FInputs[i];
    SCOPED_TRACE(want.Name);
    EXPECT_EQ(Ord(input.SourceCode), want.Ordinal);
    EXPECT_EQ(input.Name, want.Name);
    EXPECT_EQ(input.Active, want.Active);
    EXPECT_EQ(input.Trim, want.Trim);
    EXPECT_EQ(input.Restrict.Mask(), want.Restrict);
  }

  ASSERT_EQ(FModel.FControllers.size(), 8u);  // HQ 2.0.3: firmware 203
  const TVOK& a = Controller(TVOKID::VOKA);
  EXPECT_EQ(a.Name, "KITCHEN");  // from its monitor input
  EXPECT_TRUE(a.AllowMonitor);
  EXPECT_EQ(a.Bass, 28);
  EXPECT_EQ(a.Treble, 26);
  EXPECT_EQ(a.PageLevel, -6);
  EXPECT_EQ(Controller(TVOKID::VOKB).EQ, 1);
  EXPECT_EQ(Controller(TVOKID::VOKB).PageLevel, 0);
  EXPECT_TRUE(Controller(TVOKID::VOKC).DenyMenu);
  EXPECT_FALSE(Controller(TVOKID::VOKC).AllowMonitor);
  EXPECT_TRUE(Controller(TVOKID::VOKD).DenyPages);
  EXPECT_EQ(Controller(TVOKID::VOKD).PageLevel, -10);
  EXPECT_EQ(Controller(TVOKID::VOKD).Balance, 30);
  const char* subNames[] = {"BACK PATIO", "DEN", "GUEST ROOM", "POOL HOUSE"};
  for (int z = 0; z < 4; ++z) {
    // Sub-zone IDs follow the four main ones, so z = 0 to 3 gives IDs 4 to 7. The cast to a
    // reference throws if the controller is not a TVOK30.
    const auto& sub = dynamic_cast<const TVOK30&>(Controller(static_cast<TVOKID>(4 + z)));
    EXPECT_EQ(sub.Name, subNames[z]);
    EXPECT_EQ(sub.RepeatIR, z != 2);
    EXPECT_EQ(sub.Options, z == 3 ? 39u : 7u);
  }
  for (const auto& c : FModel.FControllers)
    EXPECT_EQ(c->Connected, FModel.FConnectedSet.Contains(c->ID)) << c->Name;

  EXPECT_TRUE(FModel.RoutePages);
  EXPECT_TRUE(FModel.ReceivePages);
  EXPECT_EQ(FState.IRModulation, 26);
  // Stops the test on a null curve, which the next line would dereference.
  ASSERT_NE(FModel.FCustomEQ[0], nullptr);
  EXPECT_EQ(FModel.FCustomEQ[0]->Identifier, 101);
  EXPECT_EQ(FModel.FCustomEQ[1], nullptr);
}

TEST_F(SimulatedRouterTest, TablesBuiltFromTheModelMatchTheRoutersOwn) {
  Start({});
  ReadSystem();
  // Monitoring words 3 and 1 come from the controllers' firmware, which connecting reads: VOK A
  // runs 2.05, VOK B is given 2.04.
  auto b = FSim->Controllers().Controller(1);
  b.Version = "2.04";
  // b is a copy, so the changed version reaches the simulator when it is put back.
  FSim->Controllers().SetController(1, b);
  for (TVOKID id : {TVOKID::VOKA, TVOKID::VOKB}) {
    int hardware = 0;
    std::string text;
    FRouter.Status().ReadControllerVersion(id, hardware, text);
    ASSERT_FALSE(text.empty());
    Controller(id).Version = text;
  }

  // A fresh image rather than FImage, so matching bytes must come from the model and cannot be
  // left over from the read.
  TRouterImage built;
  FModel.BuildRouterOptionsTable(built);
  FModel.BuildControllerTables(built);
  for (int z = 0; z < 4; ++z) {
    SCOPED_TRACE(z);
    const auto vok = SimMemory(kVOKTableAddress[z], kVOKTableSize);
    EXPECT_TRUE(std::equal(vok.begin(), vok.end(), built.VOKTable[z].begin()));
    const auto sub = SimMemory(kSubZoneTableAddress[z], kSubZoneTableSize);
    EXPECT_TRUE(std::equal(sub.begin(), sub.end(), built.SubZoneTable[z].begin()));
  }
  // The options table matches except the coefficients of zone A's curve: the list's item
  // supplies them, not what the router held.
  auto options = SimMemory(kRouterOptionsAddress, kRouterOptionsTableSize);
  const int words = kOffsetCustomEQBlocks + kCustomEQWordsOffset;
  for (int i = 0; i < kCustomEQWordCount; ++i) {
    EXPECT_EQ(built.GetCustomEQWord(0, i),
              static_cast<uint32_t>(FModel.FCustomEQ[0]->Coefficients[i]));
  }
  // Puts the built coefficients, four bytes a word, over the router's copy. The comparison below
  // then still covers the rest of the table byte for byte.
  std::copy_n(built.RouterOptionsTable.begin() + words, 4 * kCustomEQWordCount,
              options.begin() + words);
  EXPECT_TRUE(std::equal(options.begin(), options.end(), built.RouterOptionsTable.begin()));
}

// A router version below 1.6.0 has no sub-zones, so the same reading sequence ends with the four
// main controllers.
TEST_F(SimulatedRouterTest, OlderRouterGivesMainControllersOnly) {
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  options.RouterVersion = "HQ 1.5.9";
  Start(options);
  ReadSystem();
  ASSERT_EQ(FModel.FControllers.size(), 4u);
  for (const auto& c : FModel.FControllers) EXPECT_FALSE(c->IsSubZone());
}

TEST_F(SimulatedRouterTest, IdentifiesTheModulesInTheBays) {
  kelsim::TSimOptions options;
  // The order is the bay order: entry i here must turn up as FModules[i], and an empty bay still
  // gets an entry, of type mtNone.
  options.Bays = {kelsim::TSimModuleKind::RAX232, kelsim::TSimModuleKind::None,
                  kelsim::TSimModuleKind::PGX11, kelsim::TSimModuleKind::Unknown};
  Start(options);
  TScriptedPrompts prompts;
  FModel.ReadExpansionModules(FRouter, prompts);
  ASSERT_EQ(FModel.FModules.size(), 4u);
  const int types[] = {mtRAX232, mtNone, mtPGX11, mtUnknown};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FModel.FModules[i]->ModuleType, types[i]) << i;
  EXPECT_EQ(FModel.FModules[0]->ModuleName, "RAX-232");
  EXPECT_EQ(FModel.FModules[0]->Version, "1.3.2");
  EXPECT_EQ(FModel.FModules[2]->TypeName, "PGX-11 Page Interface Module");
  // The unknown module is reported to the user but the empty bay is not. The message counts bays
  // from 1, so index 3 is bay 4.
  ASSERT_EQ(prompts.Shown().size(), 1u);
  EXPECT_EQ(prompts.Shown()[0].text, UnsupportedModuleText(4));
  // Asking empty and unknown bays what they hold must not send anything the simulator counts as a
  // protocol error.
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

}  // namespace
}  // namespace kel
