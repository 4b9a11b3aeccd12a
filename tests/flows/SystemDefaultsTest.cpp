// Restoring the defaults: the router asked which controllers are connected, everything else of
// the model's choices kept.
#include "flows/SystemDefaults.h"

#include <gtest/gtest.h>

#include "FlowFixture.h"

namespace kel {
namespace {

class SystemDefaultsTest : public test::FlowTest {};

TEST_F(SystemDefaultsTest, DefaultsWithTheConnectedMarksTheRouterReports) {
  kelsim::TSimOptions options;
  options.Controllers = 0x06;  // B and C; B with its sub-zone
  options.SubZones = 0x02;
  Start(options);
  FModel.FInputs[0]->Name = "TURNTABLE";
  FModel.FControllers[0]->Name = "DEN";
  const TCustomEQItem item;
  FModel.FCustomEQ[2] = &item;
  FModel.RoutePages = false;

  RestoreDefaults(FRouter, FModel);

  std::vector<std::string> connected;
  for (const auto& c : FModel.FControllers)
    if (c->Connected) connected.push_back(test::Label(c->ID));
  EXPECT_EQ(connected, (std::vector<std::string>{"B", "B-Sub", "C"}));
  EXPECT_EQ(FModel.FInputs[0]->Name, "INPUT ONE");
  EXPECT_EQ(FModel.FControllers[0]->Name, "VOK A");
  EXPECT_EQ(FModel.FInputs.size(), 13u);
  EXPECT_EQ(FModel.FCustomEQ[2], &item);
  EXPECT_FALSE(FModel.RoutePages);
  EXPECT_TRUE(FState.SourceTableChanged && FState.RouterOptionsChanged &&
              FState.ControllersChanged);
  EXPECT_EQ(Seen("~FC"), std::vector<std::string>{"~FC"}) << "asked once";
}

}  // namespace
}  // namespace kel
