// Firmware for the router, its FPGA and a RAX-232: the refusals before anything is sent, the FPGA's
// configure retry with its pauses, and the texts each outcome shows.
#include "flows/FirmwareUpdates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "flows/SystemConnect.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

// The router and its simulator are started afresh for each test, since gtest builds a new fixture
// object every time, so faults and logs left by one test can't reach the next.
class FirmwareUpdatesTest : public test::FlowTest {
 protected:
  void SetUp() override { Start(); }
  // Writes a 1024-byte synthetic image wrapped as a module file of the Xilinx type and returns its
  // path. Each call writes the same name again, so the loop below can call it per case.
  std::string FPGAFile() {
    return FDir.Write("a.FPW", ModuleFile(kModuleTypeXilinx, SyntheticImage(1024)));
  }
  TScratchDir FDir;
};

TEST_F(FirmwareUpdatesTest, FPGAConfiguringIsTriedTwiceWithItsPauses) {
  const struct {
    int DroppedReplies;  // of START and DONE, from the first configure on
    bool Ok;
    int Configures;  // "~FXF" sent
    const char* Message;
  } cases[] = {
      {0, true, 1, kFPGAFirmwareLoaded},
      {2, true, 2, kFPGAFirmwareLoaded},
      {4, false, 2, kFPGANotProgrammed},
  };
  // One attempt awaits two replies, START and DONE. Dropping 2 uses up the first attempt and the
  // second succeeds; dropping 4 silences both, and no third "~FXF" follows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DroppedReplies);
    // Both logs are emptied because the counts of "~FXF" and of pauses below are per case.
    FLog.clear();
    FSim->ClearLogs();
    // The drops are armed only in the pause before configuring. Armed earlier, they would swallow
    // replies to the load itself, and the case would test a failed load instead.
    FOnWait = [this, &c](int ms) {
      if (ms == kFPGAConfigurePauseMs) FSim->Faults().DropNext(c.DroppedReplies);
    };
    const TFPGAResult result = LoadFPGAFirmwareFile(FRouter, FPGAFile(), FEvents);
    EXPECT_EQ(result.Ok, c.Ok);
    EXPECT_FALSE(result.FailedInLoad);
    EXPECT_EQ(result.Message, c.Message);
    EXPECT_EQ(static_cast<int>(Seen("~FXF").size()), c.Configures);
    const std::vector<std::string> waits = c.Configures == 1
                                               ? std::vector<std::string>{"1000"}
                                               : std::vector<std::string>{"1000", "2000"};
    EXPECT_EQ(Logged("wait"), waits);
  }
}

TEST_F(FirmwareUpdatesTest, NothingIsSentForAMissingFileOrAnEarlierRouterFirmware) {
  const std::string missing = FDir.Path() + "/none.QRF";
  // This file does exist, so its refusal can't be the missing-file one.
  const std::string earlier = FDir.Write("QRF_1-0-6.QRF", std::vector<uint8_t>(64, 0));
  TAppState state;
  const struct {
    std::string File;
    std::string Message;
  } cases[] = {
      {missing,
       "The file \"" + missing + "\" does not exists. Select a new filename and try again."},
      {earlier, kEarlierRouterFirmware},
  };
  for (const auto& c : cases) {
    const TFlowResult result =
        LoadRouterFirmwareFile(FRouter, state, "HQ 2.0.3", "2.0.1", c.File, FEvents);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, c.Message);
  }
  EXPECT_EQ(LoadFPGAFirmwareFile(FRouter, missing, FEvents).Message, MissingFirmwareFile(missing));
  EXPECT_EQ(LoadRAXFirmwareFile(FRouter, missing, 1, FEvents).Message,
            MissingFirmwareFile(missing));
  // Checked once at the end, so it covers both router cases and the FPGA and RAX loads.
  EXPECT_TRUE(FSim->CommandsSeen().empty());
}

TEST_F(FirmwareUpdatesTest, AFailedFPGALoadIsToldApartFromAFailedConfigure) {
  // The loader never confirms a sector.
  const std::string file = FPGAFile();
  kelsim::TSimFlashFaults faults;
  faults.Drop = kelsim::TSimFlashReply::Checksum;
  FSim->FlashLoader().SetFaults(faults);
  const TFPGAResult result = LoadFPGAFirmwareFile(FRouter, file, FEvents);
  EXPECT_FALSE(result.Ok);
  // Ok is false for a failed configure too; only this flag and the message tell the two apart.
  EXPECT_TRUE(result.FailedInLoad);
  EXPECT_EQ(result.Message, kFPGATransmitFailed);
  EXPECT_TRUE(Seen("~FXF").empty());  // never configured after a failed load
}

}  // namespace
}  // namespace kel
