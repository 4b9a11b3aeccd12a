// The controllers' update peers in-process: update modes, sector commands and their
// acknowledgements, passed-through sector data, settings updates and the newer router's block
// transfer, with their faults.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimRouterMemory.h"
#include "sim/SimTestUtil.h"
#include "sim/Simulator.h"

namespace kelsim {
namespace {

using namespace std::chrono_literals;

class SimControllerUpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(2); }
  void Make(int kind) {
    FSim.reset();
    FOut.Take();
    TSimOptions o;
    o.RouterKind = kind;
    FSim = std::make_unique<TSimulator>(o);
    FSim->SetOutput(FOut.Sink());
  }
  std::string Ask(std::string_view command) {
    FSim->Receive(std::string(command) + "\r");
    return FOut.Take();
  }
  void Raw(const std::vector<uint8_t>& bytes) {
    // One byte a write, as the router interface sends pad and filler bytes.
    for (uint8_t b : bytes) FSim->Receive(&b, 1);
  }
  static std::string Checksummed(const std::string& text) {
    unsigned sum = 0;
    for (char c : text) sum += static_cast<uint8_t>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum % 256);
    return "~F" + text + hex;
  }
  static std::vector<uint8_t> Sector(uint8_t seed) {
    std::vector<uint8_t> v(512);
    for (size_t i = 0; i < v.size(); ++i)
      v[i] = static_cast<uint8_t>(i * 31 + seed);  // holds "~" and CR
    return v;
  }
  static std::string Hex2(unsigned v) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", v % 256);
    return hex;
  }
  static unsigned Sum(const std::vector<uint8_t>& v) {
    return std::accumulate(v.begin(), v.end(), 0u);
  }

  test::TCollector FOut;
  std::unique_ptr<TSimulator> FSim;
};

TEST_F(SimControllerUpdatesTest, ModesReportTheExpectedSize) {
  const struct {
    const char* command;
    const char* query;
    const char* reply;
  } cases[] = {
      {"~F1>C", "~FQ1", ">Q1 200\r"},  {"~F1{A", "~FQ1", ">Q1 80\r"},
      {"~F2>X", "~FQ2", ">Q2 3000\r"}, {"~F2>F", "~FQ2", ">Q2 3C00\r"},  // standard memory
      {"~F1}F", "~FQ1", ">Q1 9E00\r"},                                   // expanded memory: 40,448
      {"~F4{F", "~FQ4", ">Q4 9E00\r"},                                   // sub-zone
      {"~F3<C", "~FQ3", ">Q3 0\r"},  // zone C has no sub-zone controller
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Ask(c.command), "");
    EXPECT_EQ(Ask(c.query), c.reply);
  }
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
  Ask("~F1>A");
  Ask("~F1{C");
  EXPECT_EQ(FSim->ProtocolErrors().size(), 2u);
  FSim->Controllers().SetUpdateFaults({.RefuseModes = true});
  Ask("~F1}A");
  EXPECT_EQ(Ask("~FQ1"), ">Q1 0\r");
}

TEST_F(SimControllerUpdatesTest, SectorTransferStoresTheDataAndAcknowledges) {
  Ask("~F1}A");
  EXPECT_EQ(Ask("~Fq1F"), "");
  EXPECT_EQ(Ask("~FK1"), ">K1 46\r");
  Ask("~Fa5");
  Ask("~p512");
  const std::vector<uint8_t> data = Sector(7);
  Raw(data);
  EXPECT_EQ(Ask("~FK1"), ">K1 " + Hex2(Sum(data)) + "\r");
  Ask("~Fq1N");
  EXPECT_EQ(Ask("~FK1"), ">K1 4E\r");
  Ask("~Fq1D");
  EXPECT_EQ(Ask("~FK1"), ">K1 44\r");
  EXPECT_EQ(FSim->Controllers().Update(0).VolumeTable, data);
  EXPECT_EQ(FSim->ProtocolErrors(), std::vector<std::string>{});
  // The tail of CR bytes after "D" is line noise, not a command.
  Raw(std::vector<uint8_t>(20, '\r'));
  EXPECT_EQ(FSim->ProtocolErrors(), std::vector<std::string>{});
}

TEST_F(SimControllerUpdatesTest, ErasedSectorsAndTheStream) {
  Ask("~F2>F");  // standard memory: the stream
  Ask("~Fb2");
  Ask("~p1000");
  std::vector<uint8_t> image(1000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i % 253);
  FSim->Receive(image.data(), image.size());
  EXPECT_EQ(FSim->Controllers().Update(1).Firmware, image);
  EXPECT_EQ(Ask("~FK2"), ">K2 " + Hex2(Sum(image)) + "\r");

  Ask("~F1}X");
  Ask("~Fq1E");
  Ask("~Fq1N");
  Ask("~Fq1F");
  Ask("~Fa5");
  Ask("~p512");
  const std::vector<uint8_t> data = Sector(3);
  Raw(data);
  Ask("~Fq1N");
  Ask("~Fq1D");
  const TSimUpdate u = FSim->Controllers().Update(0);
  ASSERT_EQ(u.IRData.size(), 1024u);
  EXPECT_EQ(std::vector<uint8_t>(u.IRData.begin(), u.IRData.begin() + 512),
            std::vector<uint8_t>(512, 0xFF));
  EXPECT_EQ(std::vector<uint8_t>(u.IRData.begin() + 512, u.IRData.end()), data);
  EXPECT_EQ(u.SectorsErased, 1);
  EXPECT_EQ(u.SectorsWritten, 1);
}

// A streaming controller takes as many bytes as its mode asked for; a router that streams more
// (a size garbled on the line) makes a protocol error, and the rest is neither stored nor summed.
TEST_F(SimControllerUpdatesTest, AStreamPastTheSizeAskedForIsAProtocolError) {
  Ask("~F2>F");
  EXPECT_EQ(Ask("~FQ2"), ">Q2 3C00\r");  // 15,360 bytes
  Ask("~Fb2");
  std::vector<uint8_t> image(15360 + 176, 0xFF);
  for (size_t i = 0; i < 15360; ++i) image[i] = static_cast<uint8_t>(i % 251);
  Ask("~p" + std::to_string(image.size()));
  FSim->Receive(image.data(), image.size());
  const std::vector<uint8_t> taken(image.begin(), image.begin() + 15360);
  EXPECT_EQ(FSim->Controllers().Update(1).Firmware, taken);
  EXPECT_EQ(Ask("~FK2"), ">K2 " + Hex2(Sum(taken)) + "\r");
  const auto errors = FSim->ProtocolErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "stream to controller 2 ran 176 bytes past the 15360 it asked for");
}

// Sector transfers out of order are protocol errors, and the controller does not take them:
// sector data without "F", a second "N", an "E" on a sector that already holds data.
TEST_F(SimControllerUpdatesTest, SectorTransferMistakesAreProtocolErrors) {
  const std::string kData = "DATA";  // "~Fa5", "~p512", then 512 bytes
  const struct {
    const char* name;
    std::vector<std::string> steps;
    std::string error;
    int written;
    int sector;
  } cases[] = {
      {"data without F",
       {kData},
       "sector data for controller 1 without \"F\": 512 bytes ignored",
       0,
       0},
      {"data after N",
       {"~Fq1F", kData, "~Fq1N", kData},
       "sector data for controller 1 without \"F\": 512 bytes ignored",
       1,
       1},
      {"second N",
       {"~Fq1E", "~Fq1N", "~Fq1N"},
       "malformed command \"~Fq1N\": a second \"N\" without \"F\" or \"E\" between",
       0,
       1},
      {"E on data",
       {"~Fq1F", kData, "~Fq1E"},
       "malformed command \"~Fq1E\": \"E\" on sector 1, which holds data",
       1,
       0},
      {"in order",
       {"~Fq1F", kData, "~Fq1N", "~Fq1E", "~Fq1N", "~Fq1F", kData, "~Fq1F", kData},
       "",
       3,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(2);
    Ask("~F1}X");
    for (const auto& step : c.steps) {
      if (step == kData) {
        Ask("~Fa5");
        Ask("~p512");
        Raw(Sector(4));
      } else {
        Ask(step);
      }
    }
    const auto errors = FSim->ProtocolErrors();
    EXPECT_EQ(errors,
              c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    const TSimUpdate u = FSim->Controllers().Update(0);
    EXPECT_EQ(u.SectorsWritten, c.written);
    EXPECT_EQ(u.Sector, c.sector);
  }
  // A refused command is not acknowledged: the register keeps the last letter taken.
  Make(2);
  Ask("~F1}X");
  Ask("~Fq1F");
  Ask("~Fa5");
  Ask("~p512");
  Raw(Sector(4));
  Ask("~Fq1E");
  EXPECT_EQ(Ask("~FK1"), ">K1 " + Hex2(Sum(Sector(4))) + "\r");
}

TEST_F(SimControllerUpdatesTest, FaultsWrongChecksumAndWithheldAcknowledgement) {
  FSim->Controllers().SetUpdateFaults({.WrongChecksumSector = 1,
                                       .WrongChecksumTimes = 1,
                                       .WithholdAck = 'F',
                                       .WithholdAckTimes = 1});
  Ask("~F1}F");
  const std::vector<uint8_t> data = Sector(9);
  for (int pass = 0; pass < 2; ++pass) {
    Ask("~Fq1F");  // the first is taken, not acknowledged
    EXPECT_EQ(Ask("~FK1"), pass == 0 ? ">K1 00\r" : ">K1 46\r") << pass;
    Ask("~Fa5");
    Ask("~p512");
    Raw(data);
    EXPECT_EQ(Ask("~FK1"), ">K1 " + Hex2(Sum(data) + (pass == 0 ? 1 : 0)) + "\r") << pass;
  }
  Ask("~Fq1N");
  EXPECT_EQ(Ask("~FK1"), ">K1 4E\r");
  EXPECT_EQ(FSim->Controllers().Update(0).Sector, 1);
  EXPECT_EQ(FSim->Controllers().Update(0).SectorsWritten, 2);
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(SimControllerUpdatesTest, SettingsComeFromTheRoutersTables) {
  // Newer router: at once.
  Ask("~SB");
  Ask("~SE");
  EXPECT_EQ(FSim->Controllers().Update(1).Settings,
            FSim->Router().ReadMemory(kVOKTableAddress[1], kVOKTableSize));
  EXPECT_EQ(FSim->Controllers().Update(4).Settings,
            FSim->Router().ReadMemory(kSubZoneTableAddress[0], kSubZoneTableSize));
  // Older router: only after mode C and "~Fx1".
  Make(1);
  Ask("~SC");
  EXPECT_EQ(FSim->Controllers().Update(2).SettingsUpdates, 0);
  Ask("~F3>C");
  Ask("~Fc1");
  Ask("~SC");
  EXPECT_EQ(FSim->Controllers().Update(2).SettingsUpdates, 1);
  EXPECT_EQ(FSim->Controllers().Update(2).Settings,
            FSim->Router().ReadMemory(kVOKTableAddress[2], kVOKTableSize));
  Ask("~SI");
  EXPECT_EQ(FSim->ProtocolErrors().size(), 1u);
}

TEST_F(SimControllerUpdatesTest, BlockTransferProgramsTheMaskedControllers) {
  FSim->Controllers().SetProgressStep(5ms);
  EXPECT_EQ(Ask(Checksummed("#FE")), "");
  EXPECT_EQ(Ask(Checksummed("#FI2002C000")), "");  // IR data to VOKB, 192 blocks
  std::string block = "#FS0002";
  for (int i = 0; i < 64; ++i) block += Hex2(static_cast<unsigned>(i));
  EXPECT_EQ(Ask(Checksummed(block)), "#FS\r");
  EXPECT_EQ(Ask(Checksummed("#FS00C0" + block.substr(7))), "#FF\r");  // past the announced count
  // The steps come 5 ms apart: some may already be out when the command returns.
  const size_t total = 9 * 6 + 14 * 7;
  std::string progress = Ask(Checksummed("#FX"));
  if (progress.size() < total) progress += FOut.TakeAtLeast(total - progress.size(), 3s);
  EXPECT_EQ(progress.substr(0, 7), "#pPG1\r#");
  EXPECT_NE(progress.find("#pPG23\r"), std::string::npos);
  const std::vector<uint8_t> ir = FSim->Controllers().Update(1).IRData;
  ASSERT_EQ(ir.size(), 12288u);
  EXPECT_EQ(ir[128], 0);
  EXPECT_EQ(ir[191], 63);
  EXPECT_EQ(ir[0], 0xFF);
  // A checksum that does not match is a protocol error and gets no reply.
  EXPECT_EQ(Ask("~F#FEAF"), "");
  EXPECT_EQ(FSim->ProtocolErrors().size(), 1u);
  // Faults: a rejected block, silent programming.
  FSim->Controllers().SetUpdateFaults({.RejectBlock = 2, .SilentProgress = true});
  Ask(Checksummed("#FE"));
  Ask(Checksummed("#FI04017802"));
  EXPECT_EQ(Ask(Checksummed(block)), "#FF\r");
  EXPECT_EQ(Ask(Checksummed("#FX")), "");
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(FOut.Take(), "");
  EXPECT_EQ(FSim->Controllers().Update(0).Firmware.size(), 40448u);
}

TEST_F(SimControllerUpdatesTest, OlderRouterKnowsNoBlockTransfer) {
  Make(1);
  Ask(Checksummed("#FE"));
  EXPECT_EQ(FSim->ProtocolErrors().size(), 1u);  // unknown command
}

}  // namespace
}  // namespace kelsim
