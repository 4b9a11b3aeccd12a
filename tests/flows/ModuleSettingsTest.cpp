// The page and doorbell modules' settings: the version rule, the label texts, and reading and
// writing them through the simulated modules, a silent one included.
#include "flows/ModuleSettings.h"

#include "FlowFixture.h"
#include "sim/SimBLX.h"
#include "sim/SimPGX.h"

namespace kel {
namespace {

// The rule searches the text and does not compare numbers: a version holding "0.0" or "0.1" has no
// settings. "2.1.0" passes because its neighbouring pairs are 2.1 and 1.0.
TEST(ModuleSettingsText, PGXSettingsNeedALaterVersion) {
  const struct {
    const char* version;
    bool settings;
  } cases[] = {
      {"2.1.0", true},  {"1.2.3", true}, {"0.1.2", false}, {"1.0.0", false},  // holds "0.0"
      {"2.0.0", false},  // so does this one, as the rule is written
      {"3.0.1", false},  // "0.1" anywhere
  };
  for (const auto& c : cases) EXPECT_EQ(PGXHasSettings(c.version), c.settings) << c.version;
}

// One step is 256 ms. Step 3 gives 768 and stays in milliseconds; step 4 gives 1024 and turns to
// seconds. Trailing zeros are dropped, so step 5, 1280 ms, reads 1.28.
TEST(ModuleSettingsText, VoxDelayInMillisecondsThenShortestSeconds) {
  const struct {
    int step;
    const char* text;
  } cases[] = {
      {1, "256 Milliseconds"}, {3, "768 Milliseconds"}, {4, "1.024 Seconds"},
      {5, "1.28 Seconds"},     {10, "2.56 Seconds"},    {32, "8.192 Seconds"},
  };
  for (const auto& c : cases) EXPECT_EQ(VoxDelayText(c.step), c.text) << c.step;
}

// The text is the position minus 30: position 18 gives -12 dB. The top position reads "0 dB"
// without a sign.
TEST(ModuleSettingsText, PlaybackLevelIsMinusTheAttenuation) {
  EXPECT_EQ(PlaybackLevelText(30), "0 dB");
  EXPECT_EQ(PlaybackLevelText(29), "-1 dB");
  EXPECT_EQ(PlaybackLevelText(20), "-10 dB");
  EXPECT_EQ(PlaybackLevelText(18), "-12 dB");
  EXPECT_EQ(PlaybackLevelText(0), "-30 dB");
}

class ModuleSettingsTest : public test::FlowTest {
 protected:
  // The order of this list sets the bay numbers, counted from 1. PGX(), BLX(), FPgx and FBlx rely
  // on the page module being in bay 2 and the doorbell module in bay 3.
  void SetUp() override {
    kelsim::TSimOptions options;
    options.Bays = {kelsim::TSimModuleKind::RAX232, kelsim::TSimModuleKind::PGX11,
                    kelsim::TSimModuleKind::BLX3, kelsim::TSimModuleKind::None};
    Start(options);
  }
  kelsim::TSimPGX& PGX() { return *FSim->Bays().PGX(2); }
  kelsim::TSimBLX& BLX() { return *FSim->Bays().BLX(3); }

  TExpansionModule FPgx{2};
  TExpansionModule FBlx{3};
};

TEST_F(ModuleSettingsTest, ReadsAndWritesTheVoxDelay) {
  EXPECT_EQ(ReadVoxStep(FRouter, FPgx), 4);  // 1,024 ms from the factory
  const TFlowResult sent = SendVoxStep(FRouter, FPgx, 3);
  EXPECT_TRUE(sent.Ok);
  EXPECT_EQ(sent.Message, "Changes succesfully saved to the PGX-11 module.");
  EXPECT_EQ(PGX().VoxStep(), 3);  // 768 ms
  // One entry, although the step was also read before: reading does not use the ~EBW command.
  EXPECT_EQ(Seen("~EBW"), std::vector<std::string>{"~EBW\""});
  EXPECT_EQ(ReadVoxStep(FRouter, FPgx), 3);
}

TEST_F(ModuleSettingsTest, ReadsAndWritesThePlaybackLevelAndTriggers) {
  BLX().SetLevel(12);
  // The module holds an attenuation and the flow a position, each 30 minus the other: level 12
  // reads as 18, and sending 25 stores 5.
  EXPECT_EQ(ReadPlaybackPosition(FRouter, FBlx), 18);
  const TFlowResult sent = SendPlaybackPosition(FRouter, FBlx, 25);
  EXPECT_TRUE(sent.Ok);
  EXPECT_EQ(sent.Message, "Changes succesfully saved to the BLX3 module.");
  EXPECT_EQ(BLX().Level(), 5);
  EXPECT_TRUE(TriggerSound(FRouter, FBlx, 3));
  EXPECT_FALSE(TriggerSound(FRouter, FBlx, 6));  // not sent
  // Sound 6 is refused before anything is sent, so the module has played only sound 3 and reports
  // no protocol error.
  EXPECT_EQ(BLX().Played(), std::vector<int>{3});
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(ModuleSettingsTest, SilentModulesFailWithTheirTexts) {
  PGX().SetSilent(true);
  BLX().SetSilent(true);
  // A failed read gives -1 because 0 is a valid playback position, the one shown as -30 dB.
  EXPECT_EQ(ReadVoxStep(FRouter, FPgx), -1);
  EXPECT_EQ(ReadPlaybackPosition(FRouter, FBlx), -1);
  const TFlowResult vox = SendVoxStep(FRouter, FPgx, 2);
  EXPECT_FALSE(vox.Ok);
  EXPECT_EQ(vox.Message, "There was an error saving the changes to the PGX-11 module.");
  const TFlowResult level = SendPlaybackPosition(FRouter, FBlx, 2);
  EXPECT_FALSE(level.Ok);
  EXPECT_EQ(level.Message, "There was an error saving the changes to the BLX3 module.");
  // Sound 1 is a valid number, so here the false comes from the missing reply.
  EXPECT_FALSE(TriggerSound(FRouter, FBlx, 1));
}

}  // namespace
}  // namespace kel
