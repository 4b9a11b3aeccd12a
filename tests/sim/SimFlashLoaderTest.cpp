// The simulated flash loader on the raw byte stream: what it answers, what it stores, and its
// faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "sim/SimRAX.h"
#include "sim/SimRAXTables.h"
#include "sim/SimRouterMemory.h"
#include "sim/SimTestUtil.h"
#include "sim/Simulator.h"

namespace kelsim {
namespace {

std::string Sector(uint8_t first, size_t data = 512, char pad = 0) {
  std::string s(512, pad);
  for (size_t i = 0; i < data; ++i) s[i] = static_cast<char>(first + i);
  return s;
}

std::string Hex(const std::string& sector) {
  unsigned sum = 0;
  for (char c : sector) sum += static_cast<uint8_t>(c);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", sum % 256);
  return hex;
}

class SimFlashLoaderTest : public ::testing::Test {
 protected:
  SimFlashLoaderTest() { FSim.SetOutput(FOut.Sink()); }
  std::string Send(const std::string& bytes) {
    FSim.Receive(bytes);
    return FOut.Take();
  }
  TSimulator FSim;
  test::TCollector FOut;
};

TEST_F(SimFlashLoaderTest, VOKTableIsStoredAndReadBack) {
  const std::string sector = Sector(1, 470);
  EXPECT_EQ(Send("~LB\r"), "FLASH START\r");
  EXPECT_EQ(Send("F"), "F");
  EXPECT_EQ(Send(sector), Hex(sector));
  // "D" and the next command in one piece: the command is answered after the transfer.
  EXPECT_EQ(Send("D~V\r"), "FLASH DONE\r" + DefaultRouterVersion(2) + "\r");
  const auto stored = FSim.Router().ReadMemory(kVOKTableAddress[1], kVOKTableSize);
  EXPECT_EQ(std::string(stored.begin(), stored.end()), sector.substr(0, 470));
  EXPECT_TRUE(FSim.FlashLoader().Errors().empty());
  EXPECT_TRUE(FSim.ProtocolErrors().empty());
}

TEST_F(SimFlashLoaderTest, RelayedCommandTableTakesErasedSectorsAndCountsPassBytes) {
  std::string stream = "~EALC\r~b1" + std::to_string(514 * 56 - 512) + "\r";
  for (int s = 0; s < 56; ++s) {
    stream += s == 1 ? std::string("E") : "F" + Sector(static_cast<uint8_t>(s), 512, 0);
    stream += s == 55 ? "D" : "N";
  }
  const std::string reply = Send(stream);
  EXPECT_TRUE(reply.starts_with("FLASH START\rF")) << reply.substr(0, 20);
  EXPECT_TRUE(reply.ends_with("FLASH DONE\r"));
  const auto records = FSim.FlashLoader().Transfers();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Target, TSimFlashTarget::CommandTable);
  EXPECT_EQ(records[0].PassCount, records[0].Counted);
  EXPECT_EQ(records[0].Erased, 1);
  const auto memory = FSim.Bays().RAX(1)->ReadMemory(kRAXTablesAddress, 1024);
  EXPECT_EQ(memory[0], 0);
  EXPECT_EQ(memory[512], 0xFF);
  EXPECT_EQ(memory[1023], 0xFF);
}

TEST_F(SimFlashLoaderTest, RouterFirmwareRestartsWithM) {
  const std::string first = Sector(9, 256, static_cast<char>(0x88));
  const std::string second = Sector(40);
  const std::string reply = Send("~FLM\r~p1029\rF" + first + "DMF" + second + "D");
  EXPECT_EQ(reply, "FLASH START\rF" + Hex(first) + "FLASH DONE\rFLASH START\rF" + Hex(second) +
                       "FLASH DONE\r");
  const auto image = FSim.FlashLoader().CommControllerImage();
  EXPECT_EQ(std::string(image.begin(), image.end()), first + second);
  const auto r = FSim.FlashLoader().Transfers().at(0);
  EXPECT_EQ(r.Restarts, 1);
  EXPECT_EQ(r.Counted, 1029);
}

TEST_F(SimFlashLoaderTest, FaultsOnRequest) {
  TSimFlashFaults faults;
  faults.BadChecksumFrom = 2;
  faults.BadChecksumCount = 1;
  faults.Drop = TSimFlashReply::Next;
  faults.GarbageBefore = TSimFlashReply::SectorOpen;
  faults.Garbage = "x\r";
  FSim.FlashLoader().SetFaults(faults);
  const std::string sector = Sector(3);
  EXPECT_EQ(Send("~LR\r"), "FLASH START\r");
  EXPECT_EQ(Send("F"), "x\rF");
  EXPECT_EQ(Send(sector), Hex(sector));
  EXPECT_EQ(Send("N"), "");  // dropped
  Send("F");
  const std::string wrong = Send(sector);
  EXPECT_NE(wrong, Hex(sector));
  EXPECT_EQ(Send("F" + sector), "x\rF" + Hex(sector));  // the third is right again
}

// The router relays exactly the pass count: what follows it is a command again, and a transfer
// the count did not close is left unfinished.
TEST_F(SimFlashLoaderTest, RelayEndsWithThePassCount) {
  const std::string sector = Sector(5);
  EXPECT_EQ(Send("~EALM\r~b1514\rF" + sector + "F~V\r"),
            "FLASH START\rF" + Hex(sector) + "F" + DefaultRouterVersion(2) + "\r");
  EXPECT_FALSE(FSim.FlashLoader().Active());
  const auto r = FSim.FlashLoader().Transfers().at(0);
  EXPECT_EQ(r.Counted, 514);
  EXPECT_TRUE(r.CountUsedUp);
  EXPECT_FALSE(r.Done);
  EXPECT_TRUE(FSim.FlashLoader().ModuleFirmware(1).empty());
  EXPECT_EQ(FSim.FlashLoader().Errors(),
            std::vector<std::string>{"pass count of 514 used up before the transfer's \"D\""});

  // A count that ends with the "D" closes the transfer as usual.
  EXPECT_EQ(Send("~EALM\r~b1514\rF" + sector + "D~V\r"),
            "FLASH START\rF" + Hex(sector) + "FLASH DONE\r" + DefaultRouterVersion(2) + "\r");
  EXPECT_FALSE(FSim.FlashLoader().Transfers().at(1).CountUsedUp);
  EXPECT_EQ(FSim.FlashLoader().ModuleFirmware(1).size(), 512u);
}

// A count that does not match the bytes of the transfer is a protocol error of the simulator,
// not only of its loader: a short one hands the transfer's tail to the router as commands, a
// long one swallows the next commands into the transfer, and a re-started transfer needs a "D"
// of its own before its count runs out.
TEST_F(SimFlashLoaderTest, ACountThatMissesTheTransfersEndIsAProtocolError) {
  const std::string half = Sector(9, 256, static_cast<char>(0x88));
  const std::string full = Sector(40);
  struct TCase {
    const char* name;
    std::string stream;
    std::string error;
  } cases[] = {
      {"short", "~FLX\r~p600\rF" + full + "NF" + full + "D",
       "flash transfer: pass count of 600 used up before the transfer's \"D\""},
      {"long", "~FLX\r~p2000\rF" + full + "NF" + full + "D~V\r",
       "flash transfer: pass count of 2000 not used up: the transfer ended after 1028 bytes"},
      {"short after a re-start", "~FLM\r~p600\rF" + half + "DMF" + full + "D",
       "flash transfer: pass count of 600 used up before the transfer's \"D\""},
      {"long after a re-start", "~FLM\r~p1100\rF" + half + "DMF" + full + "D~V\r",
       "flash transfer: pass count of 1100 not used up: the transfer ended after 1029 bytes"},
  };
  for (const auto& c : cases) {
    TSimulator sim;
    test::TCollector out;
    sim.SetOutput(out.Sink());
    sim.Receive(c.stream);
    const auto errors = sim.ProtocolErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.name;
  }
  // The exact count is clean.
  Send("~FLM\r~p1029\rF" + half + "DMF" + full + "D~V\r");
  EXPECT_TRUE(FSim.ProtocolErrors().empty()) << FSim.ProtocolErrors().front();
}

TEST(SimFlashLoaderCrLf, RawTextRepliesEndWithCrLfToo) {
  TSimOptions options;
  options.CrLf = true;
  TSimulator sim(options);
  test::TCollector out;
  sim.SetOutput(out.Sink());
  const std::string first = Sector(9, 256, static_cast<char>(0x88));
  const std::string second = Sector(40);
  sim.Receive("~FLM\r~p1029\rF" + first + "DMF" + second + "D");
  EXPECT_EQ(out.Take(), "FLASH START\r\nF" + Hex(first) + "FLASH DONE\r\nFLASH START\r\nF" +
                            Hex(second) + "FLASH DONE\r\n");
}

// A power cycle abandons a transfer left open and starts what was loaded: router firmware
// changes the version replies, an FPGA configuration becomes the running one.
TEST(SimPowerCycle, AbandonsOpenTransfersAndStartsLoadedFirmware) {
  TSimOptions options;
  options.LoadedRouterVersion = "HQ 2.1.0";
  options.LoadedCommVersion = "2.1.1";
  TSimulator sim(options);
  test::TCollector out;
  sim.SetOutput(out.Sink());
  const std::string image = Sector(3);
  sim.Receive("~LM\rF" + image + "D~V\r~FV\r");
  EXPECT_EQ(out.Take(), "FLASH START\rF" + Hex(image) + "FLASH DONE\rHQ 2.0.3\r>V 2.0.1\r");
  sim.Receive("~FLX\r~p514\rF" + image + "D");
  out.Take();
  EXPECT_TRUE(sim.FlashLoader().RunningFPGAImage().empty());
  sim.Receive("~F1}X\r");
  EXPECT_EQ(sim.Controllers().Update(0).Mode, 'X');
  sim.Receive("~LR\rF" + image.substr(0, 100));  // left open, as by a failed transfer
  EXPECT_TRUE(sim.FlashLoader().Active());

  sim.PowerCycle();
  EXPECT_FALSE(sim.FlashLoader().Active());
  EXPECT_EQ(sim.Controllers().Update(0).Mode, 0);
  sim.Receive("~V\r~FV\r~FQ1\r");
  // Only the primary controller was loaded: the communications processor keeps its version.
  EXPECT_EQ(out.Take(), "FLASH START\rFHQ 2.1.0\r>V 2.0.1\r>Q1 0\r");
  EXPECT_EQ(sim.FlashLoader().RunningFPGAImage(), std::vector<uint8_t>(image.begin(), image.end()));
  const auto options0 = sim.Router().ReadMemory(kRouterOptionsAddress, 100);
  EXPECT_NE(std::string(options0.begin(), options0.end()), image.substr(0, 100));
  EXPECT_TRUE(sim.ProtocolErrors().empty());

  // A second cycle without a new load changes nothing.
  sim.PowerCycle();
  sim.Receive("~V\r");
  EXPECT_EQ(out.Take(), "HQ 2.1.0\r");
}

TEST_F(SimFlashLoaderTest, EmptyBayAndBadPassCount) {
  EXPECT_EQ(Send("~ECLM\r"), "");  // nothing in bay C answers
  EXPECT_FALSE(FSim.FlashLoader().Active());
  EXPECT_EQ(Send("~EALM\r~p12\r"), "FLASH START\r");  // a module's count is "~b" + bay
  EXPECT_FALSE(FSim.FlashLoader().Active());
  ASSERT_EQ(FSim.FlashLoader().Errors().size(), 1u);
  EXPECT_EQ(Send("~V\r"), DefaultRouterVersion(2) + "\r");
}

}  // namespace
}  // namespace kelsim
