// The modules in the expansion bays, in-process: what each answers, what it refuses, and the
// bay options.
#include "sim/SimModules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/SimBLX.h"
#include "sim/SimCommandLine.h"
#include "sim/SimPGX.h"
#include "sim/SimRAX.h"
#include "sim/SimTestUtil.h"
#include "sim/Simulator.h"

namespace kelsim {
namespace {

using namespace std::chrono_literals;
using test::TCollector;

class BaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TSimOptions options;
    options.Bays = {TSimModuleKind::RAX232, TSimModuleKind::PGX11, TSimModuleKind::BLX3,
                    TSimModuleKind::Unknown};
    FSim = std::make_unique<TSimulator>(options);
    FSim->SetOutput(FOut.Sink());
  }
  std::string Ask(const std::string& command) {
    FSim->Receive(command + "\r");
    return FOut.Take();
  }
  TSimRAX& RAX() { return *FSim->Bays().RAX(1); }

  TCollector FOut;  // outlives the simulator
  std::unique_ptr<TSimulator> FSim;
};

struct Exchange {
  const char* Command;
  const char* Reply;
};

TEST_F(BaysTest, AnswersEachModulesCommands) {
  const Exchange cases[] = {
      {"~EAV", "#ID 2500550,RAX-232,1.3.2\r"},
      {"~EBV", "#ID 2500560,PGX-11,2.1.0\r"},
      {"~ECV", "#ID 2500601,BLX3,1.2.4\r"},
      {"~EDV", "#ID 2500777,ZX-7 Zone Expander,3.0.1\r"},
      {"~EAR8000 4", "#RM 01 40 00 00\r"},        // source entry 0: Input1A, first icon 0
      {"~EARC800 6", "#RM 02 00 01 00 54 55\r"},  // learned key 0: first of a device, id 1, "TU"
      {"~EARFFFE 16", "#RM FF FF\r"},             // clipped at the end of memory
      {"~EAISK00000000A00001", "#IRUC 0\r"},
      {"~EAISK00000000A00063", "#IRUC 2\r"},  // not learned
      {"~EAISK040037098000", "#IRUC 0\r"},
      {"~EACD0", "#IRCD 0\r"},
      {"~EACSCPWR ON", "#IRCS\r"},
      {"~EACW> ", ""},      // waits for serial input forever
      {"~EBR", "#VR #\r"},  // 1,024 ms from the factory
      {"~EBW\"", "#VW\r"},
      {"~EBR", "#VR \"\r"},
      {"~ECL40", "#MP3L 10\r"},
      {"~ECL0", "#MP3L 0\r"},
      {"~ECL40", "#MP3L 0\r"},
      {"~ECL30", "#MP3L 30\r"},
      {"~ECP5", "#MP3T 0\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.Command), c.Reply) << c.Command;
  EXPECT_EQ(FSim->ProtocolErrors(), std::vector<std::string>{});
  EXPECT_EQ(FSim->Bays().PGX(2)->VoxStep(), 3);
  EXPECT_EQ(FSim->Bays().BLX(3)->Level(), 30);
  EXPECT_EQ(FSim->Bays().BLX(3)->Played(), std::vector<int>{5});
  // The key the module does not hold is refused, not sent.
  EXPECT_EQ(RAX().IRSent(), (std::vector<std::string>{"00000000A00001", "040037098000"}));
  EXPECT_EQ(RAX().SerialSent(), std::vector<std::string>{"PWR ON\r"});
  EXPECT_EQ(RAX().Delays(), std::vector<int>{0});
}

// What a person watching kelsim sees: each thing a module put out, by bay, in order; refused
// and malformed commands put out nothing.
TEST_F(BaysTest, EmissionsListWhatTheModulesPutOut) {
  const char* commands[] = {
      "~EAISK00000000A00001",
      "~EAISK00000000A00063",
      "~EAISK040037098000",
      "~EACSLPWR\x01ON",
      "~EACD5",
      "~EBW\"",
      "~EBR",
      "~ECL12",
      "~ECL40",
      "~ECP3",
      "~ECP6",
      "~EAIMR3",
  };
  for (const char* c : commands) FSim->Receive(std::string(c) + "\r");
  (void)FOut.TakeAtLeast(1, 1s);
  const auto emitted = FSim->Bays().Emissions();
  ASSERT_EQ(emitted.size(), 8u);
  EXPECT_EQ(emitted[0].rfind("bay A: IR learned key 0001: 0000 006D ", 0), 0u) << emitted[0];
  EXPECT_EQ(emitted[1], "bay A: IR type 04 device 0037 key 09");
  EXPECT_EQ(emitted[2], "bay A: serial PWR\\x01ON\\r\\n");
  EXPECT_EQ(emitted[3], "bay A: delay 5 ms");
  EXPECT_EQ(emitted[4], "bay B: VOX delay 768 ms");
  EXPECT_EQ(emitted[5], "bay C: playback level -12 dB");
  EXPECT_EQ(emitted[6], "bay C: sound 3 triggered");
  EXPECT_EQ(emitted[7], "bay A: learned keys cleared");
  EXPECT_EQ(FSim->Bays().Emissions(7), std::vector<std::string>{emitted[7]});
  EXPECT_TRUE(FSim->Bays().Emissions(8).empty());
}

// A silent module is identified but answers and does nothing else.
TEST_F(BaysTest, SilentModuleAnswersIdentificationOnly) {
  for (int bay : {2, 3}) FSim->Bays().Module(bay)->SetSilent(true);
  EXPECT_EQ(Ask("~EBV"), "#ID 2500560,PGX-11,2.1.0\r");
  for (const char* c : {"~EBR", "~EBW%", "~ECL40", "~ECL5", "~ECP1"}) EXPECT_EQ(Ask(c), "") << c;
  EXPECT_EQ(FSim->Bays().PGX(2)->VoxStep(), 4);
  EXPECT_EQ(FSim->Bays().BLX(3)->Level(), 10);
  EXPECT_TRUE(FSim->Bays().BLX(3)->Played().empty());
  EXPECT_TRUE(FSim->Bays().Emissions().empty());
  FSim->Bays().Module(2)->SetSilent(false);
  EXPECT_EQ(Ask("~EBR"), "#VR #\r");
}

TEST_F(BaysTest, SerialLineEnds) {
  for (const char* c : {"~EACSCA", "~EACSLB", "~EACSNC", "~EACSC"}) EXPECT_EQ(Ask(c), "#IRCS\r");
  EXPECT_EQ(RAX().SerialSent(), (std::vector<std::string>{"A\r", "B\r\n", "C", "\r"}));
}

TEST_F(BaysTest, RefusesMalformedAndForeignCommands) {
  const char* commands[] = {
      "~EAR8000 17",          // more than 16 bytes
      "~EAR800 16",           // three address digits
      "~EAR8000 016",         // leading zero
      "~EAR8000  16",         // two spaces
      "~EAr8000 16",          // lower-case command letter
      "~EAR8000",             // no count
      "~EAILS1E",             // id of two digits
      "~EAILS001e",           // lower-case id
      "~EAISK123",            // short IR command
      "~EAISK0400370980001",  // library code one character too long
      "~EAISK04003709FFFF",   // library code without its 8000
      "~EAISK0A0037098000",   // device type not two digits
      "~EAISK00000000A0001",  // learned key id of three digits
      "~EACSX",               // unknown line-end letter
      "~EACD-5",              // negative delay
      "~EACD",                // no delay
      "~EAIMR2",
      "~EAW#",        // a PGX-11 command
      "~EBR8000 16",  // the PGX-11 has no readable memory
      "~EBW",         // no delay character
      "~EBW##",       // two of them
      "~EBW\x1e",     // below step 0
      "~ECL31",       // attenuation out of range
      "~ECL05",
      "~ECP6",
      "~ECP0",
      "~EDR8000 16",  // the unknown module only answers identification
      "~EAV1",
  };
  for (const char* c : commands) {
    const size_t before = FSim->ProtocolErrors().size();
    EXPECT_EQ(Ask(c), "") << c;
    const auto errors = FSim->ProtocolErrors(before);
    ASSERT_EQ(errors.size(), 1u) << c;
    EXPECT_NE(errors[0].find(std::string(" in bay ") + c[2]), std::string::npos) << errors[0];
  }
  EXPECT_TRUE(RAX().IRSent().empty());
  EXPECT_EQ(FSim->Bays().PGX(2)->VoxStep(), 4);
  EXPECT_EQ(FSim->Bays().BLX(3)->Level(), 10);
}

TEST_F(BaysTest, EmptyBayIsSilentAndUnknownBayLettersAreNotCommands) {
  FSim->Bays().Fit(4, TSimModuleKind::None);
  EXPECT_EQ(FSim->Bays().Kind(4), TSimModuleKind::None);
  EXPECT_EQ(FSim->Bays().Module(4), nullptr);
  EXPECT_EQ(Ask("~EDV"), "");
  EXPECT_EQ(Ask("~EDR8000 16"), "");
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
  EXPECT_EQ(Ask("~EEV"), "");
  ASSERT_EQ(FSim->ProtocolErrors().size(), 1u);
  EXPECT_NE(FSim->ProtocolErrors()[0].find("unknown command"), std::string::npos);
  EXPECT_EQ(FSim->Bays().RAX(2), nullptr);  // a PGX-11 is not a RAX-232
  EXPECT_THROW(FSim->Bays().Kind(5), std::out_of_range);
}

TEST_F(BaysTest, LearningTakesTheInstallersTimeAndRemembersTheKey) {
  RAX().SetLearning(0, 50ms);
  FSim->Receive("~EAILS001E\r");
  EXPECT_EQ(FOut.Take(), "");  // not before the key was pressed
  EXPECT_EQ(FOut.TakeAtLeast(8, 5s), "#IRUC 0\r");
  EXPECT_TRUE(RAX().LearnedKeys().contains(30));
  EXPECT_EQ(Ask("~EAISK00000000A0001E"), "#IRUC 0\r");
  // The key is stored with the code the remote sent, and sent with it.
  RAX().SetLearning(0, 0ms);
  RAX().SetRemoteKey("0000 0071 0001");
  EXPECT_EQ(Ask("~EAILS0020"), "#IRUC 0\r");
  EXPECT_EQ(RAX().LearnedKeys().at(32), "0000 0071 0001");
  EXPECT_EQ(Ask("~EAISK00000000A00020"), "#IRUC 0\r");
  EXPECT_EQ(FSim->Bays().Emissions().back(), "bay A: IR learned key 0020: 0000 0071 0001");

  RAX().SetLearning(kRAXNoKeyReceived, 0ms);
  EXPECT_EQ(Ask("~EAILS001F"), "#IRUC 1\r");
  EXPECT_FALSE(RAX().LearnedKeys().contains(31));

  EXPECT_EQ(Ask("~EAIMR3"), "#IRUC 0\r");
  EXPECT_TRUE(RAX().LearnedKeys().empty());
  EXPECT_EQ(Ask("~EAISK00000000A00001"), "#IRUC 2\r");  // forgotten with the others
}

// The remote's code in pieces of kUploadPiece characters; nothing is stored.
TEST_F(BaysTest, UploadSendsTheRemotesCodeInPiecesThenTheEnd) {
  RAX().SetLearning(0, 0ms);
  const std::string code = std::string(TSimRAX::kUploadPiece, 'A') + "0022";
  RAX().SetRemoteKey(code);
  const auto before = RAX().LearnedKeys();
  EXPECT_EQ(Ask("~EAILU0001"),
            "#IRUD " + std::string(TSimRAX::kUploadPiece, 'A') + "\r#IRUD 0022\r#IRUF\r");
  EXPECT_EQ(RAX().LearnedKeys(), before);
  RAX().SetLearning(kRAXNoKeyReceived, 0ms);
  EXPECT_EQ(Ask("~EAILU0001"), "#IRUD ERROR 1\r#IRUF\r");
}

TEST_F(BaysTest, DelayAnswersWhenItIsOver) {
  const auto start = std::chrono::steady_clock::now();
  FSim->Receive("~EACD80\r");
  EXPECT_EQ(FOut.TakeAtLeast(8, 5s), "#IRCD 0\r");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms);
}

TEST_F(BaysTest, FaultsApplyToModuleReplies) {
  FSim->Faults().DropNext(1);
  EXPECT_EQ(Ask("~EAV"), "");
  FSim->Faults().GarbleNext(TSimGarble::Corrupt);
  EXPECT_EQ(Ask("~EAR8000 2"), "#RM 01 4?\r");
  EXPECT_EQ(Ask("~EAR8000 2"), "#RM 01 40\r");
}

TEST_F(BaysTest, RefittedModulesStartFromTheFactory) {
  EXPECT_EQ(Ask("~EBW%"), "#VW\r");
  FSim->Bays().Fit(2, TSimModuleKind::PGX11);
  EXPECT_EQ(Ask("~EBR"), "#VR #\r");
  FSim->Bays().Fit(2, TSimModuleKind::RAX232);
  EXPECT_EQ(Ask("~EBV"), "#ID 2500550,RAX-232,1.3.2\r");
  FSim->Bays().Module(2)->SetIdentity({"RAX", "", ""});
  EXPECT_EQ(Ask("~EBV"), "#ID RAX,,\r");
}

// --- Options ----------------------------------------------------------------------------------

TEST(BayListTest, ParsesAndRejects) {
  struct Case {
    const char* Text;
    bool Ok;
    TSimBayKinds Want;
  };
  using K = TSimModuleKind;
  const TSimBayKinds start = {K::RAX232, K::None, K::None, K::None};
  const Case cases[] = {
      {"A=rax,B=pgx,C=blx,D=unknown", true, {K::RAX232, K::PGX11, K::BLX3, K::Unknown}},
      {"d=pgx", true, {K::RAX232, K::None, K::None, K::PGX11}},
      {"A=none,C=rax", true, {K::None, K::None, K::RAX232, K::None}},
      {"", false, start},
      {"E=rax", false, start},
      {"A=rax,", false, start},
      {"A=rax,A=pgx", false, start},
      {"A=RAX", false, start},
      {"A:rax", false, start},
      {"B=pgx,C=tuner", false, start},  // nothing changes when any item is bad
  };
  for (const auto& c : cases) {
    TSimBayKinds kinds = start;
    std::string error;
    EXPECT_EQ(ParseBayList(c.Text, kinds, error), c.Ok) << c.Text;
    EXPECT_EQ(kinds, c.Want) << c.Text;
    EXPECT_EQ(error.empty(), c.Ok) << c.Text << ": " << error;
  }
}

TEST(BayListTest, KelsimOption) {
  const auto r = ParseKelsimArgs({"--bay", "B=blx,D=unknown"});
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(r.Args.Options.Bays, (TSimBayKinds{TSimModuleKind::RAX232, TSimModuleKind::BLX3,
                                               TSimModuleKind::None, TSimModuleKind::Unknown}));
  const auto bad = ParseKelsimArgs({"--bay", "B=blx,X=rax"});
  EXPECT_FALSE(bad.Ok);
  EXPECT_NE(bad.Error.find("--bay"), std::string::npos);
  EXPECT_FALSE(ParseKelsimArgs({"--bay"}).Ok);
  EXPECT_NE(KelsimUsage().find("--bay"), std::string::npos);
}

}  // namespace
}  // namespace kelsim
