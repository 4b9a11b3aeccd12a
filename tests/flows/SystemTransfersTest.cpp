// Sending the edited tables to the simulated router the way the source table upload does.
#include "flows/SystemTransfers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/SystemModel.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel {
namespace {

class SendMasterSourceTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LinkInProcess(FRouter, FSim);
    // The default model differs from the simulator's furnished house in every table.
    FModel.CreateDefaultModel();
    FModel.FInputs[0]->Name = "TURNTABLE";
    FModel.FControllers[0]->Bass = 40;
    FModel.BuildControllerTables(FImage);
    FModel.BuildRouterOptionsTable(FImage);
    FEvents.Activity = [this](const std::string& a) {
      FLog.push_back(a);
      if (FOnActivity) FOnActivity(a);
    };
    FEvents.Progress = [this](int p) { FLog.push_back("progress " + std::to_string(p)); };
  }
  void TearDown() override { FSim.SetOutput({}); }

  std::vector<std::string> LoadCommands() const {
    std::vector<std::string> loads;
    for (const auto& c : FSim.CommandsSeen())
      if (c.size() == 3 && c.starts_with("~L")) loads.push_back(c);
    return loads;
  }
  bool SimHolds(uint16_t address, const uint8_t* table, size_t size) {
    const auto memory = FSim.Router().ReadMemory(address, size);
    return std::equal(memory.begin(), memory.end(), table);
  }

  testing::TVirtualTiming FTiming{0.01};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  kelsim::TSimulator FSim{test::OnVirtualClock({}, FTiming)};
  test::TSimOnVirtualClock FSimClock{FTiming, FSim};
  TAppState FState;
  TSystemModel FModel{FState};
  TFlowEvents FEvents;
  std::vector<std::string> FLog;
  std::function<void(const std::string&)> FOnActivity;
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
    FSim.ClearLogs();
    FSim.Router().WriteMemory(0, std::vector<uint8_t>(0x10000, 0xFF));
    ASSERT_TRUE(SendMasterSourceTable(FRouter, FImage, c.Version, FState, FEvents).Ok)
        << FRouter.Channel().LastStatus();
    EXPECT_EQ(LoadCommands(), c.Loads);
    const bool subZones = c.Loads.size() == 9;
    for (int z = 0; z < 4; ++z) {
      EXPECT_TRUE(SimHolds(kVOKTableAddress[z], FImage.VOKTable[z].data(), kVOKTableSize)) << z;
      EXPECT_EQ(SimHolds(kSubZoneTableAddress[z], FImage.SubZoneTable[z].data(), kSubZoneTableSize),
                subZones)
          << z;
    }
    EXPECT_TRUE(
        SimHolds(kRouterOptionsAddress, FImage.RouterOptionsTable.data(), kRouterOptionsTableSize));
  }
  EXPECT_TRUE(FSim.FlashLoader().Errors().empty());
  EXPECT_TRUE(FSim.ProtocolErrors().empty());
}

TEST_F(SendMasterSourceTableTest, NamesEachUploadResetsTheBarAndClearsTheFlags) {
  FState.SourceTableChanged = FState.RouterOptionsChanged = FState.ControllersChanged = true;
  bool callerHandler = false;
  FRouter.OnFlashProgress = [&callerHandler](int) { callerHandler = true; };
  const TFlowResult result = SendMasterSourceTable(FRouter, FImage, "HQ 2.0.3", FState, FEvents);
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Message, kSourceTableSaved);
  // Each upload: its activity, the bar back to 0, then the router's own progress up to the end.
  std::vector<std::string> activities;
  for (size_t i = 0; i < FLog.size(); ++i) {
    if (FLog[i].starts_with("progress")) continue;
    activities.push_back(FLog[i]);
    ASSERT_LT(i + 1, FLog.size());
    EXPECT_EQ(FLog[i + 1], "progress 0") << FLog[i];
    EXPECT_NE(std::find(FLog.begin() + static_cast<long>(i), FLog.end(), "progress 100"),
              FLog.end())
        << FLog[i];
  }
  const std::vector<std::string> want = {
      "Sending Controller A Data...",         "Sending Controller B Data...",
      "Sending Controller C Data...",         "Sending Controller D Data...",
      "Sending Controller A Subzone Data...", "Sending Controller B Subzone Data...",
      "Sending Controller C Subzone Data...", "Sending Controller D Subzone Data...",
      "Sending Master Source Data..."};
  EXPECT_EQ(activities, want);
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_FALSE(FState.RouterOptionsChanged);
  EXPECT_TRUE(FState.ControllersChanged);  // the controllers have not taken the tables yet
  // The caller's progress handler is back and was not called during the upload.
  ASSERT_TRUE(FRouter.OnFlashProgress);
  EXPECT_FALSE(callerHandler);
  FRouter.OnFlashProgress(5);
  EXPECT_TRUE(callerHandler);
}

TEST_F(SendMasterSourceTableTest, RouterOptionsAloneClearOnlyTheirFlag) {
  FState.SourceTableChanged = FState.RouterOptionsChanged = true;
  FSim.Router().WriteMemory(kRouterOptionsAddress,
                            std::vector<uint8_t>(kRouterOptionsTableSize, 0));
  const TFlowResult result = SendRouterOptions(FRouter, FImage, FState, FEvents);
  ASSERT_TRUE(result.Ok) << result.Message;
  EXPECT_EQ(result.Message, "Router data was saved successfully.");
  EXPECT_EQ(LoadCommands(), (std::vector<std::string>{"~LR"}));
  EXPECT_EQ(FLog.front(), "Sending Router Options...");
  EXPECT_TRUE(
      SimHolds(kRouterOptionsAddress, FImage.RouterOptionsTable.data(), kRouterOptionsTableSize));
  EXPECT_FALSE(FState.RouterOptionsChanged);
  EXPECT_TRUE(FState.SourceTableChanged);

  kelsim::TSimFlashFaults faults;
  faults.Drop = kelsim::TSimFlashReply::Checksum;
  FSim.FlashLoader().SetFaults(faults);
  FState.RouterOptionsChanged = true;
  const TFlowResult failed = SendRouterOptions(FRouter, FImage, FState, FEvents);
  EXPECT_FALSE(failed.Ok);
  EXPECT_EQ(failed.Message,
            "An error occured while writing to the settings table. The error message was: "
            "\"Failed during sector write.\".");
  EXPECT_TRUE(FState.RouterOptionsChanged);
}

TEST_F(SendMasterSourceTableTest, StopsAtTheFirstFailedUpload) {
  const auto before = FSim.Router().ReadMemory(kVOKTableAddress[2], kVOKTableSize);
  FOnActivity = [this](const std::string& a) {
    if (a == "Sending Controller B Data...") {
      kelsim::TSimFlashFaults faults;
      faults.Drop = kelsim::TSimFlashReply::Checksum;
      FSim.FlashLoader().SetFaults(faults);
    }
  };
  FState.SourceTableChanged = FState.RouterOptionsChanged = true;
  const TFlowResult result = SendMasterSourceTable(FRouter, FImage, "HQ 2.0.3", FState, FEvents);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Message,
            std::string(kSourceTableSaveFailed) + "\"Failed during sector write.\".");
  EXPECT_TRUE(FState.SourceTableChanged);
  EXPECT_TRUE(FState.RouterOptionsChanged);
  EXPECT_EQ(LoadCommands(), (std::vector<std::string>{"~LA", "~LB"}));
  EXPECT_TRUE(SimHolds(kVOKTableAddress[0], FImage.VOKTable[0].data(), kVOKTableSize));
  EXPECT_EQ(FSim.Router().ReadMemory(kVOKTableAddress[2], kVOKTableSize), before);
  // Nothing was announced after the failed upload.
  EXPECT_EQ(std::find(FLog.begin(), FLog.end(), "Sending Controller C Data..."), FLog.end());
}

// A pulled cable: the port refuses the next write with its own text (as a line's port does once
// its line is lost, or at once when the write itself fails before its reader noticed). Both uploads
// end as failures with that text, the tables confirmed until then counted, instead of letting the
// port's exception out (the window's dialog stayed at its bar).
TEST_F(SendMasterSourceTableTest, APortThatRefusesAWriteEndsTheUploadAsAFailure) {
  struct TCase {
    const char* RefusedCommand;
    bool Options;  // the router options alone, else the master source table
    size_t Confirmed;
    bool LostFirst;  // the line reported lost before the refusal
  };
  for (const TCase c :
       {TCase{"~LC", false, 2, true}, TCase{"~LR", false, 8, false}, TCase{"~LR", true, 0, true}}) {
    SCOPED_TRACE(c.RefusedCommand);
    FRouter.LineOpened();  // the last case's line was lost
    test::LinkInProcess(FRouter, FSim);
    const auto toSim = FRouter.OnProtocolWrite;
    FRouter.OnProtocolWrite = [&](const char* pc, int len) {
      if (std::string_view(pc, len).starts_with(c.RefusedCommand)) {
        if (c.LostFirst) FRouter.LineLost("/dev/ttyUSB0: connection lost");
        throw std::runtime_error("/dev/ttyUSB0: connection lost");
      }
      toSim(pc, len);
    };
    FState.SourceTableChanged = FState.RouterOptionsChanged = true;
    size_t confirmed = 99;
    const TFlowResult result =
        c.Options ? SendRouterOptions(FRouter, FImage, FState, FEvents)
                  : SendMasterSourceTable(FRouter, FImage, "HQ 2.0.3", FState, FEvents, &confirmed);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "/dev/ttyUSB0: connection lost");
    if (!c.Options) {
      EXPECT_EQ(confirmed, c.Confirmed);
    }
    EXPECT_TRUE(FState.SourceTableChanged);
    EXPECT_TRUE(FState.RouterOptionsChanged);
  }
}

// A table sector the router received differently from what was sent fails the save, the text
// names the sector, and the flags stay set so the user can send again.
TEST_F(SendMasterSourceTableTest, AWrongSectorChecksumFailsTheSaveAndKeepsTheFlags) {
  kelsim::TSimFlashFaults faults;
  faults.BadChecksumFrom = 1;
  faults.BadChecksumCount = 1;
  FSim.FlashLoader().SetFaults(faults);
  FState.SourceTableChanged = FState.RouterOptionsChanged = true;
  const TFlowResult result = SendMasterSourceTable(FRouter, FImage, "HQ 2.0.3", FState, FEvents);
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(result.Message.starts_with(std::string(kSourceTableSaveFailed) +
                                         "\"Sector 1 did not reach the router intact: "))
      << result.Message;
  EXPECT_TRUE(FState.SourceTableChanged);
  EXPECT_TRUE(FState.RouterOptionsChanged);
  EXPECT_EQ(LoadCommands(), (std::vector<std::string>{"~LA"}));
}

}  // namespace
}  // namespace kel
