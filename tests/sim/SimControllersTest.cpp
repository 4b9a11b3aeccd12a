// The simulated controllers, and the router's FPGA and live audio controls, in-process.
#include "sim/SimControllers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/SimCommandLine.h"
#include "sim/SimTestUtil.h"
#include "sim/Simulator.h"

namespace kelsim {
namespace {

using namespace std::chrono_literals;
using test::TCollector;

// Drives an in-memory simulator with text commands and compares the exact replies, the protocol
// error log and the state read back through its accessors. Tests pick options with Kind, build a
// simulator with Make, send one command at a time with Ask and decode status blocks with BlockOf.
// Output reaches the shared collector through the sink set in Make, and Ask empties it, so an
// expectation sees only what arrived since the last one. The closing test needs no simulator: it
// checks how zone lists on the command line become option masks.
class SimControllersTest : public ::testing::Test {
 protected:
  void SetUp() override { Make({}); }

  // The old simulator is destroyed before the collector is emptied, so nothing it sent can turn up
  // in the new one's first reply.
  void Make(TSimOptions options) {
    FSim.reset();
    FOut.Take();
    FSim = std::make_unique<TSimulator>(std::move(options));
    FSim->SetOutput(FOut.Sink());
  }

  // Adds the closing carriage return itself. It returns only what has arrived once Receive is
  // back, so output due later, such as ">XF DONE", needs TakeAtLeast.
  std::string Ask(std::string_view command) {
    FSim->Receive(std::string(command) + "\r");
    return FOut.Take();
  }

  // Both masks hold controller A in bit 0 up to D in bit 3: 0b0101 is A and C.
  static TSimOptions Kind(int kind, uint8_t controllers = kDefaultControllerMask,
                          uint8_t subZones = kDefaultSubZoneMask) {
    TSimOptions o;
    o.RouterKind = kind;
    o.Controllers = controllers;
    o.SubZones = subZones;
    return o;
  }

  // The 23 bytes of a "#ZSn " reply.
  static std::vector<uint8_t> BlockOf(const std::string& reply) {
    std::vector<uint8_t> bytes;
    // Starts behind the five characters of "#ZS2 " and takes two hex digits per byte up to the
    // carriage return, so 46 digits give 23 bytes.
    for (size_t i = 5; i + 1 < reply.size() && reply[i] != '\r'; i += 2)
      bytes.push_back(static_cast<uint8_t>(std::stoi(reply.substr(i, 2), nullptr, 16)));
    return bytes;
  }

  // Declared before FSim and therefore destroyed after it, because the simulator's sink writes
  // into this collector.
  TCollector FOut;
  std::unique_ptr<TSimulator> FSim;
};

TEST_F(SimControllersTest, ConnectFlagsPerRouterKind) {
  struct Case {
    const char* name;
    TSimOptions options;
    const char* reply;
  };
  // Kind 2 answers four controller flags, A first, then four sub-zone flags. A and C with a
  // sub-zone on C give 1010 and 0010. A sub-zone whose controller is missing is reported as 0.
  // Kind 1 sends the controller flags alone.
  const Case cases[] = {
      {"v2 default", Kind(2), ">CS 11111101\r"},
      {"v1 default", Kind(1), ">CS 1111\r"},
      {"v2 A and C, sub-zone on C", Kind(2, 0b0101, 0b0100), ">CS 10100010\r"},
      {"v2 sub-zone of a missing controller", Kind(2, 0b0001, 0b0010), ">CS 10000000\r"},
      {"v2 none", Kind(2, 0, 0), ">CS 00000000\r"},
      {"v1 B and D", Kind(1, 0b1010, 0b1111), ">CS 0101\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.options);
    EXPECT_EQ(Ask("~FC"), c.reply);
  }
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(SimControllersTest, PerControllerReplies) {
  // Index 2 is the controller that commands address as 3. Its mode register of 512 comes back in
  // hex as "200", and its checksum as "4E".
  FSim->Controllers().SetController(2, [] {
    TSimController c = DefaultControllers()[2];
    c.ModeRegister = 512;
    c.ChecksumRegister = 0x4E;
    return c;
  }());
  const struct {
    const char* command;
    const char* reply;
  } cases[] = {
      {"~FZ1", ">Z1 2.05 01\r"}, {"~FZ2", ">Z2 1.98 00\r"}, {"~FD1", ">D1 77\r"},
      {"~FD2", ">D2 76\r"},      {"~FD3", ">D3 00\r"},      {"~FQ3", ">Q3 200\r"},
      {"~FQ1", ">Q1 0\r"},       {"~FK3", ">K3 4E\r"},      {"~FK4", ">K4 00\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.command), c.reply) << c.command;
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
}

TEST_F(SimControllersTest, StatusBlockCarriesTheMarksAndTheLiveState) {
  const std::string reply = Ask("~F#Z2");
  ASSERT_EQ(reply.substr(0, 5), "#ZS2 ");
  ASSERT_EQ(reply.size(), 5 + 46 + 1u);
  const auto b = BlockOf(reply);
  ASSERT_EQ(b.size(), kStatusBlockSize);
  const TSimController c = FSim->Controllers().Controller(1);
  EXPECT_EQ(b[1], c.Live.Source);
  EXPECT_EQ(b[2], '@');
  // The block carries the version without its dot: "1.98" becomes "198".
  EXPECT_EQ(std::string(b.begin() + 7, b.begin() + 10), "198");
  EXPECT_EQ(b[14], c.Live.Treble);
  EXPECT_EQ(b[15], c.Live.Bass);
  EXPECT_EQ(b[16], c.Live.Balance);
  // EQ sits in the top two bits and volume in the lower six, which is why 63 is the largest volume
  // a setting may have.
  EXPECT_EQ(b[17], c.Live.EQ << 6 | c.Live.Volume);
  EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 22), "JQ");
  EXPECT_EQ(b[22], 118);
  // Flags little-endian in bytes 3..6; a zone without a sub-zone reports 0 in byte 22.
  const auto a = BlockOf(Ask("~F#Z1"));
  // Byte 6 is widened to unsigned before the shift, since its top bit would otherwise land in the
  // sign bit of an int.
  EXPECT_EQ(a[3] | a[4] << 8 | a[5] << 16 | static_cast<uint32_t>(a[6]) << 24,
            FSim->Controllers().Controller(0).Live.Flags);
  EXPECT_EQ(BlockOf(Ask("~F#Z3"))[22], 0);
}

TEST_F(SimControllersTest, DisconnectedControllersStaySilent) {
  Make(Kind(1, 0b0001, 0b0001));
  for (const char* c : {"~FZ2", "~FD3", "~FQ4", "~FK2"}) EXPECT_EQ(Ask(c), "") << c;
  EXPECT_EQ(Ask("~FD1"), ">D1 77\r");
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
  // The four unanswered commands are recorded along with "~FD1": a missing controller means
  // silence, not a rejected command.
  EXPECT_EQ(FSim->CommandsSeen().size(), 5u);
}

TEST_F(SimControllersTest, OlderRouterKnowsNoStatusBlock) {
  Make(Kind(1));
  EXPECT_EQ(Ask("~F#Z1"), "");
  const auto errors = FSim->ProtocolErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("unknown command"), std::string::npos) << errors[0];
}

TEST_F(SimControllersTest, MalformedControllerCommands) {
  for (const char* c : {"~FZ", "~FZ0", "~FZ5", "~FZ11", "~FZ1 ", "~FDA", "~FQ", "~FK9", "~F#Z",
                        "~F#Z5", "~FC1", "~FC "}) {
    SCOPED_TRACE(c);
    // Clears the previous command's error, so the count of one below belongs to this command
    // alone.
    FSim->ClearLogs();
    EXPECT_EQ(Ask(c), "");
    ASSERT_EQ(FSim->ProtocolErrors().size(), 1u);
    EXPECT_NE(FSim->ProtocolErrors()[0].find("malformed"), std::string::npos);
  }
}

TEST_F(SimControllersTest, SettingsAreChecked) {
  auto& controllers = FSim->Controllers();
  // One object is corrected step by step, so that each throw has a single cause: first the
  // version, then the volume, then the index. The last call uses the corrected object with a valid
  // index and must succeed.
  TSimController c;
  c.Version = "2.5";
  EXPECT_THROW(controllers.SetController(0, c), std::invalid_argument);
  c.Version = "2.05";
  c.Live.Volume = 64;
  EXPECT_THROW(controllers.SetController(0, c), std::invalid_argument);
  c.Live.Volume = 63;
  EXPECT_THROW(controllers.SetController(4, c), std::out_of_range);
  EXPECT_THROW(controllers.Controller(-1), std::out_of_range);
  controllers.SetController(0, c);
  EXPECT_EQ(Ask("~F#Z1").substr(0, 5), "#ZS1 ");
}

// --- The router's FPGA and live audio controls ----------------------------------------------

TEST_F(SimControllersTest, FpgaStartsAtOnceAndIsDoneLater) {
  FSim->Router().SetFpgaProgramTime(50ms);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask("~FXF"), ">XF START\r");
  // Nine characters are ">XF DONE" and its carriage return. They come by themselves after the
  // program time, so the test waits for them.
  EXPECT_EQ(FOut.TakeAtLeast(9, 5s), ">XF DONE\r");
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 50ms);
  EXPECT_EQ(FSim->Router().FpgaStarts(), 1);
  EXPECT_EQ(Ask("~FXF1"), "");
  EXPECT_EQ(FSim->ProtocolErrors().size(), 1u);
}

TEST_F(SimControllersTest, LiveControlsAreKeptAndNotAnswered) {
  auto& r = FSim->Router();
  EXPECT_EQ(r.SelectedDap(), -1);
  EXPECT_EQ(r.XSourceWord(), -1);
  // A digit selects a DAP and the letter after it sets that DAP's mode: "~2" and "~M" mute index
  // 1. The closing "~1" moves the selection to index 0 without touching its mode.
  for (const char* c : {"~2", "~M", "~3", "~P", "~4", "~N", "~X03e0", "~Y008b", "~1"})
    EXPECT_EQ(Ask(c), "") << c;
  EXPECT_TRUE(FSim->ProtocolErrors().empty());
  EXPECT_EQ(r.SelectedDap(), 0);
  EXPECT_EQ(r.DapMode(0), TSimDapMode::Normal);
  EXPECT_EQ(r.DapMode(1), TSimDapMode::Mute);
  EXPECT_EQ(r.DapMode(2), TSimDapMode::Page);
  EXPECT_EQ(r.DapMode(3), TSimDapMode::Normal);
  EXPECT_EQ(r.XSourceWord(), 0x3e0);
  EXPECT_EQ(r.YSourceWord(), 0x8b);
  EXPECT_EQ(Ask("~X00007bef"), "");  // "at least four digits"
  EXPECT_EQ(r.XSourceWord(), 0x7bef);
}

TEST_F(SimControllersTest, MalformedLiveControls) {
  // Stores a known word first, so that the check after the loop can tell a refused value from one
  // that was taken.
  Ask("~X0001");
  // The bad forms are upper-case hex, too few digits, no digits, a trailing space, a value above
  // ffff and letters outside hex.
  for (const char* c : {"~X03E0", "~X3e0", "~X", "~X03e0 ", "~Y1ffff", "~Yzzzz"}) {
    SCOPED_TRACE(c);
    FSim->ClearLogs();
    EXPECT_EQ(Ask(c), "");
    ASSERT_EQ(FSim->ProtocolErrors().size(), 1u);
  }
  EXPECT_EQ(FSim->Router().XSourceWord(), 1);  // nothing malformed was taken
  // A new simulator has no DAP selected and an empty error log.
  Make({});
  EXPECT_EQ(Ask("~M"), "");  // a mode before any DAP was selected
  ASSERT_EQ(FSim->ProtocolErrors().size(), 1u);
  EXPECT_NE(FSim->ProtocolErrors()[0].find("malformed"), std::string::npos);
}

// --- kelsim's controller options ----------------------------------------------------------------

TEST(KelsimControllerArgsTest, ZoneLists) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    uint8_t controllers, subZones;
  };
  // The order of the letters does not matter: "D,A,B" gives 0b1011. "none" is the way to ask for
  // an empty mask, while an empty text, an empty item, a repeated letter or a lower-case one is
  // refused.
  const Case cases[] = {
      {{}, true, kDefaultControllerMask, kDefaultSubZoneMask},
      {{"--controllers", "A,C", "--subzones", "C"}, true, 0b0101, 0b0100},
      {{"--controllers", "D,A,B"}, true, 0b1011, kDefaultSubZoneMask},
      {{"--subzones", "none"}, true, kDefaultControllerMask, 0},
      {{"--controllers", "none"}, true, 0, kDefaultSubZoneMask},
      {{"--controllers", ""}, false, 0, 0},
      {{"--controllers"}, false, 0, 0},
      {{"--controllers", "A,"}, false, 0, 0},
      {{"--controllers", "A,,B"}, false, 0, 0},
      {{"--controllers", "AB"}, false, 0, 0},
      {{"--controllers", "a"}, false, 0, 0},
      {{"--controllers", "E"}, false, 0, 0},
      {{"--subzones", "B,B"}, false, 0, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const auto r = ParseKelsimArgs(c.args);
    ASSERT_EQ(r.Ok, c.ok) << r.Error;
    if (!c.ok) {
      // The message must name the option at fault, which is the first argument in each failing
      // row.
      EXPECT_NE(r.Error.find(c.args[0]), std::string::npos) << r.Error;
      continue;
    }
    EXPECT_EQ(r.Args.Options.Controllers, c.controllers);
    EXPECT_EQ(r.Args.Options.SubZones, c.subZones);
  }
  EXPECT_NE(KelsimUsage().find("--controllers"), std::string::npos);
  EXPECT_NE(KelsimUsage().find("--subzones"), std::string::npos);
}

}  // namespace
}  // namespace kelsim
