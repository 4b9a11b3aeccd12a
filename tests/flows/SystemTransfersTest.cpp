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
    model_.BuildControllerTables(image_);
    model_.BuildRouterOptionsTable(image_);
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

  testing::TVirtualTiming timing_{0.01};
  testing::TVirtualPump pump_{timing_};
  TRouterInterface router_{timing_, pump_};
  TRouterImage image_;
  kelsim::TSimulator sim_{test::OnVirtualClock({}, timing_)};
  test::TSimOnVirtualClock simClock_{timing_, sim_};
  TAppState state_;
  TSystemModel model_{state_};
  TFlowEvents events_;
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
    ASSERT_TRUE(SendMasterSourceTable(router_, image_, c.Version, state_, events_).Ok)
        << router_.Channel().LastStatus();
    EXPECT_EQ(LoadCommands(), c.Loads);
    const bool subZones = c.Loads.size() == 9;
    for (int z = 0; z < 4; ++z) {
      EXPECT_TRUE(SimHolds(kVOKTableAddress[z], image_.VOKTable[z].data(), kVOKTableSize)) << z;
      EXPECT_EQ(SimHolds(kSubZoneTableAddress[z], image_.SubZoneTable[z].data(), kSubZoneTableSize),
                subZones)
          << z;
    }
    EXPECT_TRUE(
        SimHolds(kRouterOptionsAddress, image_.RouterOptionsTable.data(), kRouterOptionsTableSize));
  }
  EXPECT_TRUE(sim_.FlashLoader().Errors().empty());
  EXPECT_TRUE(sim_.ProtocolErrors().empty());
}

TEST_F(SendMasterSourceTableTest, NamesEachUploadResetsTheBarAndClearsTheFlags) {
  state_.SourceTableChanged = state_.RouterOptionsChanged = state_.ControllersChanged = true;
  bool callerHandler = false;
  router_.OnFlashProgress = [&callerHandler](int) { callerHandler = true; };
  const TFlowResult result = SendMasterSourceTable(router_, image_, "HQ 2.0.3", state_, events_);
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Message, kSourceTableSaved);
  // Each upload: its activity, the bar back to 0, then the router's own progress up to the end.
  std::vector<std::string> activities;
  for (size_t i = 0; i < log_.size(); ++i) {
    if (log_[i].starts_with("progress")) continue;
    activities.push_back(log_[i]);
    ASSERT_LT(i + 1, log_.size());
    EXPECT_EQ(log_[i + 1], "progress 0") << log_[i];
    EXPECT_NE(std::find(log_.begin() + static_cast<long>(i), log_.end(), "progress 100"),
              log_.end())
        << log_[i];
  }
  const std::vector<std::string> want = {
      "Sending Controller A Data...",         "Sending Controller B Data...",
      "Sending Controller C Data...",         "Sending Controller D Data...",
      "Sending Controller A Subzone Data...", "Sending Controller B Subzone Data...",
      "Sending Controller C Subzone Data...", "Sending Controller D Subzone Data...",
      "Sending Master Source Data..."};
  EXPECT_EQ(activities, want);
  EXPECT_FALSE(state_.SourceTableChanged);
  EXPECT_FALSE(state_.RouterOptionsChanged);
  EXPECT_TRUE(state_.ControllersChanged);  // the controllers have not taken the tables yet
  // The caller's progress handler is back and was not called during the upload.
  ASSERT_TRUE(router_.OnFlashProgress);
  EXPECT_FALSE(callerHandler);
  router_.OnFlashProgress(5);
  EXPECT_TRUE(callerHandler);
}

TEST_F(SendMasterSourceTableTest, RouterOptionsAloneClearOnlyTheirFlag) {
  state_.SourceTableChanged = state_.RouterOptionsChanged = true;
  sim_.Router().WriteMemory(kRouterOptionsAddress,
                            std::vector<uint8_t>(kRouterOptionsTableSize, 0));
  const TFlowResult result = SendRouterOptions(router_, image_, state_, events_);
  ASSERT_TRUE(result.Ok) << result.Message;
  EXPECT_EQ(result.Message, "Router data was saved successfully.");
  EXPECT_EQ(LoadCommands(), (std::vector<std::string>{"~LR"}));
  EXPECT_EQ(log_.front(), "Sending Router Options...");
  EXPECT_TRUE(
      SimHolds(kRouterOptionsAddress, image_.RouterOptionsTable.data(), kRouterOptionsTableSize));
  EXPECT_FALSE(state_.RouterOptionsChanged);
  EXPECT_TRUE(state_.SourceTableChanged);

  kelsim::TSimFlashFaults faults;
  faults.Drop = kelsim::TSimFlashReply::Checksum;
  sim_.FlashLoader().SetFaults(faults);
  state_.RouterOptionsChanged = true;
  const TFlowResult failed = SendRouterOptions(router_, image_, state_, events_);
  EXPECT_FALSE(failed.Ok);
  EXPECT_EQ(failed.Message,
            "An error occured while writing to the settings table. The error message was: "
            "\"Failed during sector write.\".");
  EXPECT_TRUE(state_.RouterOptionsChanged);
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
  state_.SourceTableChanged = state_.RouterOptionsChanged = true;
  const TFlowResult result = SendMasterSourceTable(router_, image_, "HQ 2.0.3", state_, events_);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Message,
            std::string(kSourceTableSaveFailed) + "\"Failed during sector write.\".");
  EXPECT_TRUE(state_.SourceTableChanged);
  EXPECT_TRUE(state_.RouterOptionsChanged);
  EXPECT_EQ(LoadCommands(), (std::vector<std::string>{"~LA", "~LB"}));
  EXPECT_TRUE(SimHolds(kVOKTableAddress[0], image_.VOKTable[0].data(), kVOKTableSize));
  EXPECT_EQ(sim_.Router().ReadMemory(kVOKTableAddress[2], kVOKTableSize), before);
  // Nothing was announced after the failed upload.
  EXPECT_EQ(std::find(log_.begin(), log_.end(), "Sending Controller C Data..."), log_.end());
}

// A table sector the router received differently from what was sent fails the save, the text
// names the sector, and the flags stay set so the user can send again.
TEST_F(SendMasterSourceTableTest, AWrongSectorChecksumFailsTheSaveAndKeepsTheFlags) {
  kelsim::TSimFlashFaults faults;
  faults.BadChecksumFrom = 1;
  faults.BadChecksumCount = 1;
  sim_.FlashLoader().SetFaults(faults);
  state_.SourceTableChanged = state_.RouterOptionsChanged = true;
  const TFlowResult result = SendMasterSourceTable(router_, image_, "HQ 2.0.3", state_, events_);
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(result.Message.starts_with(std::string(kSourceTableSaveFailed) +
                                         "\"Sector 1 did not reach the router intact: "))
      << result.Message;
  EXPECT_TRUE(state_.SourceTableChanged);
  EXPECT_TRUE(state_.RouterOptionsChanged);
  EXPECT_EQ(LoadCommands(), (std::vector<std::string>{"~LA"}));
}

}  // namespace
}  // namespace kel
