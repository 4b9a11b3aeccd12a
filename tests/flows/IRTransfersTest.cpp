// Sending a controller command file to the controllers: one controller with its sub-zone, or all
// of them with the pauses between, refusals of a controller that needs a reboot and the first
// failure ending the loop.
#include "flows/IRTransfers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "flows/ControllerUpdates.h"
#include "support/SyntheticFirmware.h"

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
    router_.NewRouterExperience = routerKind == 2;
    sim_->Controllers().SetProgressStep(std::chrono::milliseconds(1));
    model_.FConnectedSet = router_.ReadConnectStatus();
    SetConnected(model_.FControllers, model_.FConnectedSet);
    file_ = dir_.Write("AUTO_GEN_CUR.RCF", SyntheticImage(TRouterInterface::kIRDataSize));
  }
  std::vector<std::string> Received() const {
    std::vector<std::string> names;
    for (int i = 0; i < kControllerCount; ++i)
      if (!sim_->Controllers().Update(i).IRData.empty())
        names.push_back(test::Label(static_cast<TVOKID>(i)));
    return names;
  }
  TScratchDir dir_;
  std::string file_;
};

TEST_F(IRDataToControllersTest, AllControllersWithAPauseAfterEachOfTheListAndARefusal) {
  Begin(2);
  Controller(TVOKID::VOKB).NeedsReboot = true;
  const TFlowResult result =
      SendIRDataToAllControllers(router_, model_.FControllers, file_, events_);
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
      SendIRDataToAllControllers(router_, model_.FControllers, file_, events_);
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
  const std::string entry = ControllerEntryText(model_.FControllers, a);
  const TFlowResult result =
      SendIRDataToControllerAndSubZone(router_, model_.FControllers, a, entry, file_, events_);
  EXPECT_EQ(result.Message, "Controller updates completed. ");
  EXPECT_EQ(Received(), std::vector<std::string>{"A-Sub"});
  EXPECT_EQ(log_, (std::vector<std::string>{"problem " + NeedsRebootRefusal(entry), "wait 1000"}));
}

}  // namespace
}  // namespace kel
