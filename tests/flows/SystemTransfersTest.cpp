// Sending the edited tables to the simulated router the way the source table upload does.
#include "flows/SystemTransfers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/SystemModel.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel {
namespace {

class SendMasterSourceTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LinkInProcess(router_, sim_);
    // The default model differs from the simulator's furnished house in every table.
    model_.CreateDefaultModel();
    model_.FInputs[0]->Name = "TURNTABLE";
    model_.FControllers[0]->Bass = 40;
    model_.BuildControllerTables(router_);
    model_.BuildRouterOptionsTable(router_);
    events_.Activity = [this](const std::string& a) {
      log_.push_back(a);
      if (onActivity_) onActivity_(a);
    };
    events_.Progress = [this](int p) { log_.push_back("progress " + std::to_string(p)); };
  }
  void TearDown() override { sim_.SetOutput({}); }

  std::vector<std::string> LoadCommands() const {
    std::vector<std::string> loads;
    for (const auto& c : sim_.CommandsSeen())
      if (c.size() == 3 && c.starts_with("~L")) loads.push_back(c);
    return loads;
  }
  bool SimHolds(uint16_t address, const uint8_t* table, size_t size) {
    const auto memory = sim_.Router().ReadMemory(address, size);
    return std::equal(memory.begin(), memory.end(), table);
  }

  TBlockingPump pump_;
  TScaledTiming timing_{0.01};
  TRouterInterface router_{timing_, pump_};
  kelsim::TSimulator sim_;
  TAppState state_;
  TSystemModel model_{state_};
  TTransferEvents events_;
  std::vector<std::string> log_;
  std::function<void(const std::string&)> onActivity_;
};

TEST_F(SendMasterSourceTableTest, WritesWhatTheImageHolds) {
  const struct {
    const char* Version;
    std::vector<std::string> Loads;
  } cases[] = {
      {"HQ 2.0.3", {"~LA", "~LB", "~LC", "~LD", "~LE", "~LF", "~LG", "~LH", "~LR"}},
      {"HQ 1.6.0", {"~LA", "~LB", "~LC", "~LD", "~LE", "~LF", "~LG", "~LH", "~LR"}},
      {"HQ 1.5.9", {"~LA", "~LB", "~LC", "~LD", "~LR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    sim_.ClearLogs();
    sim_.Router().WriteMemory(0, std::vector<uint8_t>(0x10000, 0xFF));
    ASSERT_TRUE(SendMasterSourceTable(router_, c.Version, events_)) << router_.LastStatus();
    EXPECT_EQ(LoadCommands(), c.Loads);
    const bool subZones = c.Loads.size() == 9;
    for (int z = 0; z < 4; ++z) {
      EXPECT_TRUE(SimHolds(kVOKTableAddress[z], router_.VOKTable[z].data(), kVOKTableSize)) << z;
      EXPECT_EQ(
          SimHolds(kSubZoneTableAddress[z], router_.SubZoneTable[z].data(), kSubZoneTableSize),
          subZones)
          << z;
    }
    EXPECT_TRUE(SimHolds(kRouterOptionsAddress, router_.RouterOptionsTable.data(),
                         kRouterOptionsTableSize));
  }
  EXPECT_TRUE(sim_.FlashLoader().Errors().empty());
  EXPECT_TRUE(sim_.ProtocolErrors().empty());
}

TEST_F(SendMasterSourceTableTest, NamesEachUploadAndResetsTheBarBeforeIt) {
  ASSERT_TRUE(SendMasterSourceTable(router_, "HQ 2.0.3", events_));
  const std::vector<std::string> want = {"Sending Controller A Data...",         "progress 0",
                                         "Sending Controller B Data...",         "progress 0",
                                         "Sending Controller C Data...",         "progress 0",
                                         "Sending Controller D Data...",         "progress 0",
                                         "Sending Controller A Subzone Data...", "progress 0",
                                         "Sending Controller B Subzone Data...", "progress 0",
                                         "Sending Controller C Subzone Data...", "progress 0",
                                         "Sending Controller D Subzone Data...", "progress 0",
                                         "Sending Master Source Data...",        "progress 0"};
  EXPECT_EQ(log_, want);
}

TEST_F(SendMasterSourceTableTest, StopsAtTheFirstFailedUpload) {
  const auto before = sim_.Router().ReadMemory(kVOKTableAddress[2], kVOKTableSize);
  onActivity_ = [this](const std::string& a) {
    if (a == "Sending Controller B Data...") {
      kelsim::TSimFlashFaults faults;
      faults.Drop = kelsim::TSimFlashReply::Checksum;
      sim_.FlashLoader().SetFaults(faults);
    }
  };
  EXPECT_FALSE(SendMasterSourceTable(router_, "HQ 2.0.3", events_));
  EXPECT_EQ(router_.LastStatus(), "Failed during sector write.");
  EXPECT_EQ(LoadCommands(), (std::vector<std::string>{"~LA", "~LB"}));
  EXPECT_TRUE(SimHolds(kVOKTableAddress[0], router_.VOKTable[0].data(), kVOKTableSize));
  EXPECT_EQ(sim_.Router().ReadMemory(kVOKTableAddress[2], kVOKTableSize), before);
  EXPECT_EQ(log_.back(), "progress 0");
  EXPECT_EQ(log_[log_.size() - 2], "Sending Controller B Data...");
}

}  // namespace
}  // namespace kel
