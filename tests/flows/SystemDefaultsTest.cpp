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
  model_.FInputs[0]->Name = "TURNTABLE";
  model_.FControllers[0]->Name = "DEN";
  const TCustomEQItem item;
  model_.FCustomEQ[2] = &item;
  model_.RoutePages = false;

  RestoreDefaults(router_, model_);

  std::vector<std::string> connected;
  for (const auto& c : model_.FControllers)
    if (c->Connected) connected.push_back(test::Label(c->ID));
  EXPECT_EQ(connected, (std::vector<std::string>{"B", "B-Sub", "C"}));
  EXPECT_EQ(model_.FInputs[0]->Name, "INPUT ONE");
  EXPECT_EQ(model_.FControllers[0]->Name, "VOK A");
  EXPECT_EQ(model_.FInputs.size(), 13u);
  EXPECT_EQ(model_.FCustomEQ[2], &item);
  EXPECT_FALSE(model_.RoutePages);
  EXPECT_TRUE(state_.SourceTableChanged && state_.RouterOptionsChanged &&
              state_.ControllersChanged);
  EXPECT_EQ(Seen("~FC"), std::vector<std::string>{"~FC"}) << "asked once";
}

}  // namespace
}  // namespace kel
