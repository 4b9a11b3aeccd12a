// Status queries, identification and live control against a scripted peer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "router/SourceWords.h"
#include "router/VersionNumbers.h"
#include "support/TestServices.h"

namespace kel {
namespace {

using TBlock = std::array<uint8_t, kStatusBlockSize>;

using testing::THookPump;
using testing::TRecordingTiming;

// Runs a real TRouterInterface against a peer made of maps. A command the router writes is
// recorded in FSent and looked up in FReplies, and a match is fed straight back as received bytes.
// FLate serves replies that must wait for a particular router state. Requested waits are recorded
// in FTiming, so tests can check timeouts by the lengths asked for.
class StatusTest : public ::testing::Test {
 protected:
  StatusTest() {
    // The reply is delivered inside the write callback, so it has already been processed when the
    // write returns. The entry stays in FReplies, so a repeated command gets the same answer each
    // time; a command with no entry is met with silence, which the router sees as a time-out.
    FRouter.OnProtocolWrite = [this](const char* pc, int len) {
      const std::string command(pc, static_cast<size_t>(len));
      FSent.push_back(command);
      const auto it = FReplies.find(command);
      if (it != FReplies.end()) Deliver(it->second);
    };
    FRouter.OnStatusMessage = [this](const std::string& msg) { FStatuses.push_back(msg); };
    // A reply scripted for a state arrives once the router waits in that state.
    FPump.OnPump = [this] {
      const auto it = FLate.find(FRouter.Channel().PendingCommand());
      if (it == FLate.end()) return;
      // Copied before the erase, which destroys the map's string. Erasing first also means an
      // entry is used once and cannot be found again if the pump runs during delivery.
      const std::string reply = it->second;
      FLate.erase(it);
      Deliver(reply);
    };
  }

  // Adds the carriage return that ends a line, so scripted replies are written without it, while
  // the command keys in FReplies must include it.
  void Deliver(const std::string& line) {
    const std::string bytes = line + "\r";
    FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  }

  // A valid status block as hexadecimal text: source, version characters and sub-zone number.
  static std::string BlockText(uint8_t source, const char* version, uint8_t subZone) {
    // Bytes not set below stay zero. The version must have the form digit, point, two digits:
    // indexes 0, 2 and 3 are taken and the point is skipped, so "2.05" is stored as '2', '0', '5'.
    TBlock b{};
    b[1] = source;
    b[2] = '@';
    b[3] = 0x11;  // flags: allow monitor, mute
    b[6] = 0x01;  // keypad: volume control
    b[7] = static_cast<uint8_t>(version[0]);
    b[8] = static_cast<uint8_t>(version[2]);
    b[9] = static_cast<uint8_t>(version[3]);
    b[14] = 20;
    b[15] = 30;
    b[16] = 24;
    // Two settings share this byte: the top two bits hold the equaliser setting 2 and the low six
    // bits the volume 45, giving 128 + 45 = 173.
    b[17] = 2 << 6 | 45;
    b[20] = 'J';
    b[21] = 'Q';
    b[22] = subZone;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Two upper-case digits per byte, high half first, so 173 becomes "AD" and the text is twice
    // kStatusBlockSize long.
    for (uint8_t v : b) {
      text += kHex[v >> 4];
      text += kHex[v & 15];
    }
    return text;
  }

  // The order of these four members matters: members are initialised as declared, and the clock is
  // built on the timing, the pump on the clock and the router on both timing and pump.
  TRecordingTiming FTiming;
  testing::TVirtualPump FClock{FTiming};
  THookPump FPump{FClock};
  TRouterInterface FRouter{FTiming, FPump};
  std::map<std::string, std::string> FReplies;  // command (with CR) -> reply line
  std::map<int32_t, std::string> FLate;         // pending state -> reply line
  std::vector<std::string> FSent;
  std::vector<std::string> FStatuses;
};

// The digit before the first point counts hundreds and the one after it tens. The units come from
// the digit after a second point if there is one, otherwise from the digit directly after the
// tens: "2.05" gives 205, while "12.34.56" takes 2, 3 and 5 and skips the 4. Without a digit right
// before the first point the result is 0; a later digit that is absent counts as 0.
TEST(VersionToNumber, Examples) {
  const struct {
    const char* text;
    int want;
  } cases[] = {
      {"1.0.6", 106},    {"V2.1", 210},     {"Version 1.6", 160},
      {"1.0.3", 103},    {"2.05", 205},     {"HQ 2.0.3", 203},
      {"HQ 1.6.5", 165}, {"205", 0},        {".5", 0},
      {"", 0},           {"x.5", 0},        {"2.", 200},
      {"2.x.5", 200},    {"2.05 01", 205},  {"1.6 b7", 160},
      {"2.0x", 200},     {"1.0.", 100},     {"1.0.x", 100},
      {"1.2 3.4", 124},  {"12.34.56", 235},  // one digit per part, each beside its point
  };
  // The text is quoted in the failure message so that the empty string and embedded spaces can be
  // seen.
  for (const auto& c : cases) EXPECT_EQ(VersionToNumber(c.text), c.want) << '"' << c.text << '"';
}

TEST(SourceWords, RouterCodesAndPacking) {
  using S = TSourceCode;
  // Codes are not unique across sources: Exp3 and MonitorA both give 10. A code therefore cannot
  // be turned back into a source without knowing which field it came from.
  const std::pair<S, int> codes[] = {
      {S::Input1A, 0}, {S::Input4B, 7},   {S::LocalInput, 31}, {S::Exp1, 8},         {S::Exp3, 10},
      {S::Exp8, 15},   {S::MonitorA, 10}, {S::MonitorD, 13},   {S::MonitorMode, 30},
  };
  for (const auto& [s, want] : codes) EXPECT_EQ(SourceToRouterCode(s), want) << Ord(s);

  // The X word packs three five-bit codes, the first argument lowest: 2 + 31 * 32 + 30 * 1024 =
  // 31714. With 31 in each field all fifteen bits are set, which is 0x7FFF.
  EXPECT_EQ(XSourceWord(S::Input1A, S::Input1A, S::Input1A), 0);
  EXPECT_EQ(XSourceWord(S::Input2A, S::LocalInput, S::MonitorMode), 2 + 32 * 31 + 1024 * 30);
  EXPECT_EQ(XSourceWord(S::LocalInput, S::LocalInput, S::LocalInput), 0x7FFF);
  // The Y word keeps the source code in the low five bits and the page code above them.
  // ExternalPage adds nothing, so 11 stays 11, while MicD is 4 and gives 31 + 128 = 159.
  EXPECT_EQ(YSourceWord(S::MonitorB, TPageCode::ExternalPage), 11);
  EXPECT_EQ(YSourceWord(S::LocalInput, TPageCode::MicD), 31 + (4 << 5));
  EXPECT_EQ(YSourceWord(S::Input1A, TPageCode::MicA), 1 << 5);
}

// --- Connect status ---------------------------------------------------------------------------

TEST_F(StatusTest, ConnectStatusForBothRouterKinds) {
  using V = TVOKID;
  struct Case {
    const char* name;
    bool newRouter;
    std::map<std::string, std::string> replies;
    TVOKS want;
    std::vector<std::string> sent;
    const char* status;
  };
  // Flags are read by position, the four main zones first and then their sub-zones. In "1x0Y1 10"
  // the space takes up the sixth place, so the 1 after it is the seventh flag, VOKCE. An older
  // router supplies just the four main flags, so each zone present is then asked with ~FD for its
  // sub-zone, and a zero or silence means there is none. Fewer than four flags give an empty set
  // and a message.
  const Case cases[] = {
      {"v2, two controllers", true, {{"~FC\r", ">CS 11000000"}}, {V::VOKA, V::VOKB}, {"~FC\r"}, ""},
      {"v2, four flags only",
       true,
       {{"~FC\r", ">CS 1111"}},
       {V::VOKA, V::VOKB, V::VOKC, V::VOKD},
       {"~FC\r"},
       ""},
      {"v2, sub-zones",
       true,
       {{"~FC\r", ">CS 10100010"}},
       {V::VOKA, V::VOKC, V::VOKCE},
       {"~FC\r"},
       ""},
      {"v2, other characters are not 1",
       true,
       {{"~FC\r", ">CS 1x0Y1 10"}},
       {V::VOKA, V::VOKAE, V::VOKCE},
       {"~FC\r"},
       ""},
      {"v2, short reply",
       true,
       {{"~FC\r", ">CS 111"}},
       {},
       {"~FC\r"},
       "Incomplete VOK connect status reply."},
      {"v2, no reply", true, {}, {}, {"~FC\r"}, "Incomplete VOK connect status reply."},
      {"v1, A with sub-zone 0x77",
       false,
       {{"~FC\r", ">CS 1000"}, {"~FD1\r", ">D1 77"}},
       {V::VOKA, V::VOKAE},
       {"~FC\r", "~FD1\r"},
       ""},
      {"v1, sub-zones 0, silent, present",
       false,
       {{"~FC\r", ">CS 1101"}, {"~FD1\r", ">D1 00"}, {"~FD4\r", ">D4 76"}},
       {V::VOKA, V::VOKB, V::VOKD, V::VOKDE},
       {"~FC\r", "~FD1\r", "~FD2\r", "~FD4\r"},
       ""},
      {"v1, eight flags: only four count", false, {{"~FC\r", ">CS 00001111"}}, {}, {"~FC\r"}, ""},
      {"v1, short reply",
       false,
       {{"~FC\r", ">CS 10"}},
       {},
       {"~FC\r"},
       "Incomplete VOK connect status reply."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FRouter.NewRouterExperience = c.newRouter;
    // Replaces the whole script, so replies from the case before cannot answer a command that this
    // case expects to be silent.
    FReplies = c.replies;
    FSent.clear();
    // The router is shared by all the cases. Without this reset, the message left by a short reply
    // would still be the last status when the next case expects an empty one.
    FRouter.Channel().ReportStatus("");
    EXPECT_EQ(FRouter.Status().ReadConnectStatus(), c.want);
    EXPECT_EQ(FSent, c.sent);
    EXPECT_EQ(FRouter.Channel().LastStatus(), c.status);
  }
}

// --- Status block -----------------------------------------------------------------------------

TEST_F(StatusTest, StatusBlockOnAnOlderRouterIsZerosAndSendsNothing) {
  FRouter.NewRouterExperience = false;
  TBlock block;
  // The filler differs from the expected zeros, so the comparison fails if the call returns
  // without writing the block.
  block.fill(0xEE);
  FRouter.Status().ReadControllerStatusBlock(TVOKID::VOKA, block);
  EXPECT_EQ(block, TBlock{});
  EXPECT_TRUE(FSent.empty());
  EXPECT_TRUE(FTiming.Requested.empty()) << "no wait either";
}

// Both ids of zone B must lead to the same ~F#Z2 request and the same block; the sub-zone's own
// version is one byte within it.
TEST_F(StatusTest, StatusBlockDecodesPairsByZone) {
  FRouter.NewRouterExperience = true;
  const std::string text = BlockText(5, "2.05", 0x77);
  FReplies["~F#Z2\r"] = "#ZS2 " + text;
  for (TVOKID id : {TVOKID::VOKB, TVOKID::VOKBE}) {  // a sub-zone asks its main zone
    TBlock block{};
    FRouter.Status().ReadControllerStatusBlock(id, block);
    ASSERT_TRUE(IsValidStatusBlock(block.data()));
    const TVOKState s = DecodeVOKState(block.data());
    EXPECT_EQ(s.Source, 5);
    EXPECT_EQ(s.Version, "2.05");
    EXPECT_EQ(s.SubZoneVersion, 0x77);
    // The four flag bytes are combined lowest first: 0x11 at index 3 is the low byte and 0x01 at
    // index 6 the high byte, which gives 0x01000011.
    EXPECT_EQ(s.Flags, 0x01000011u);
    EXPECT_EQ(s.Treble, 20);
    EXPECT_EQ(s.Bass, 30);
    EXPECT_EQ(s.EQ, 2);
    EXPECT_EQ(s.Volume, 45);
  }
  EXPECT_EQ(FSent, (std::vector<std::string>{"~F#Z2\r", "~F#Z2\r"}));
}

// A block cut short or disturbed on the line is asked again, never read with zeros where its
// digits were; after the last attempt it is reported and read as no reply.
TEST_F(StatusTest, StatusBlockOfTheWrongFormIsAskedAgain) {
  FRouter.NewRouterExperience = true;
  const std::string good = BlockText(5, "2.05", 0x77);
  struct Case {
    const char* name;
    std::string reply;  // empty: no reply
  };
  // Each entry breaks one rule of form. "0a" replaces the first two digits with a readable value
  // in the wrong case, and ':' comes right after '9' in ASCII, so it catches a digit test whose
  // range is one too wide. Those two keep the full length, so a check of the length alone would
  // let them through.
  const Case cases[] = {
      {"short", good.substr(0, 8)},
      {"odd length", good.substr(0, 45)},
      {"one digit more", good + "0"},
      {"lower case", "0a" + good.substr(2)},
      {"another character", good.substr(0, 10) + ":" + good.substr(11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FSent.clear();
    FStatuses.clear();
    // The same bad reply answers each attempt, so the router uses up kStatusBlockAttempts. The
    // message is still expected once per call, not once per attempt.
    FReplies["~F#Z1\r"] = "#ZS1 " + c.reply;
    TBlock block;
    block.fill(0xEE);
    FRouter.Status().ReadControllerStatusBlock(TVOKID::VOKA, block);
    EXPECT_EQ(block, TBlock{});
    EXPECT_EQ(FSent, std::vector<std::string>(TRouterStatus::kStatusBlockAttempts, "~F#Z1\r"));
    EXPECT_EQ(FStatuses, std::vector<std::string>{TRouterStatus::kIncompleteStatusBlock});
  }

  // One disturbed reply, then the block itself: read as it is, nothing reported.
  FSent.clear();
  FStatuses.clear();
  int asked = 0;
  // Replaces the fixture's scripted writer for the rest of this test, because FReplies cannot give
  // different answers to the same command. The lambda refers to locals, so it must not be called
  // after the test body ends.
  FRouter.OnProtocolWrite = [&](const char* pc, int len) {
    FSent.emplace_back(pc, static_cast<size_t>(len));
    Deliver(++asked == 1 ? "#ZS1 " + good.substr(0, 23) : "#ZS1 " + good);
  };
  TBlock block{};
  FRouter.Status().ReadControllerStatusBlock(TVOKID::VOKA, block);
  EXPECT_EQ(FSent.size(), 2u);
  EXPECT_TRUE(IsValidStatusBlock(block.data()));
  EXPECT_EQ(DecodeVOKState(block.data()).Version, "2.05");
  EXPECT_TRUE(FStatuses.empty());
}

// Silence is treated differently from a malformed block: there is no second request and no
// message, since an absent controller is an ordinary condition.
TEST_F(StatusTest, StatusBlockOfASilentControllerIsZerosAskedOnce) {
  FRouter.NewRouterExperience = true;
  TBlock block;
  block.fill(0xEE);
  FRouter.Status().ReadControllerStatusBlock(TVOKID::VOKA, block);
  EXPECT_EQ(block, TBlock{});
  EXPECT_EQ(FSent, std::vector<std::string>{"~F#Z1\r"});
  EXPECT_TRUE(FStatuses.empty());
}

// Ids 0 to 7 cover the four main zones and their sub-zones, so 8 is the first one with no command
// to send. The call still goes through the full 5000 ms wait for a reply and then returns zeros.
TEST_F(StatusTest, StatusBlockForAnIdPastTheSubZonesSendsNothingButWaits) {
  FRouter.NewRouterExperience = true;
  TBlock block;
  block.fill(0xEE);
  FRouter.Status().ReadControllerStatusBlock(static_cast<TVOKID>(8), block);
  EXPECT_TRUE(FSent.empty());
  EXPECT_EQ(block, TBlock{});
  EXPECT_EQ(FTiming.Requested, std::vector<int>{5000});
}

// --- Versions ---------------------------------------------------------------------------------

TEST_F(StatusTest, SubZoneVersionOnAnOlderRouter) {
  FRouter.NewRouterExperience = false;
  // The argument counts from 0 but the command from 1, so sub-zone 2 is asked with ~FD3. The reply
  // is hexadecimal: "77" is 0x77, or 119.
  FReplies = {{"~FD3\r", ">D3 77"}, {"~FD1\r", ">D1 zz"}};
  EXPECT_EQ(FRouter.Status().ReadSubZoneVersion(2), 0x77);
  EXPECT_EQ(FRouter.Status().ReadSubZoneVersion(0), -1);  // not hexadecimal
  EXPECT_EQ(FRouter.Status().ReadSubZoneVersion(1), -1);  // silent
  EXPECT_EQ(FRouter.Status().ReadSubZoneVersion(4), -1);  // no such sub-zone: nothing sent
  EXPECT_EQ(FSent, (std::vector<std::string>{"~FD3\r", "~FD1\r", "~FD2\r"}));
}

// Here silence yields 0 and not the -1 of an older router, because the value is taken from a block
// that was zeroed. Callers must treat both values as no sub-zone version.
TEST_F(StatusTest, SubZoneVersionOnAVersion2RouterComesFromTheStatusBlock) {
  FRouter.NewRouterExperience = true;
  FReplies["~F#Z4\r"] = "#ZS4 " + BlockText(1, "2.05", 118);
  EXPECT_EQ(FRouter.Status().ReadSubZoneVersion(3), 118);
  EXPECT_EQ(FRouter.Status().ReadSubZoneVersion(0), 0);  // silent controller: zero block
  EXPECT_EQ(FSent, (std::vector<std::string>{"~F#Z4\r", "~F#Z1\r"}));
}

TEST_F(StatusTest, ControllerVersions) {
  struct Case {
    const char* name;
    bool newRouter;
    TVOKID id;
    std::map<std::string, std::string> replies;
    std::string text;
    int number;  // 42 = left alone
  };
  const std::string a = "#ZS1 " + BlockText(1, "2.05", 0x77);
  const std::string b = "#ZS2 " + BlockText(1, "1.98", 118);
  // What the number means depends on the kind of id. For a main zone on an older router it is the
  // two hexadecimal digits after the first space, so "1.98 a1 x" gives 0xA1, and -1 if they cannot
  // be read. For a sub-zone it becomes 1 when none answers and is otherwise untouched. Sub-zone
  // text is the version in decimal, so 0x78 reads "120", except that 118 is shown as "119".
  const Case cases[] = {
      {"v1 sub-zone 118 reads 119", false, TVOKID::VOKBE, {{"~FD2\r", ">D2 76"}}, "119", 42},
      {"v1 sub-zone 0x77", false, TVOKID::VOKAE, {{"~FD1\r", ">D1 77"}}, "119", 42},
      {"v1 sub-zone 0x78", false, TVOKID::VOKDE, {{"~FD4\r", ">D4 78"}}, "120", 42},
      {"v1 no sub-zone", false, TVOKID::VOKCE, {{"~FD3\r", ">D3 0"}}, "", 1},
      {"v1 silent sub-zone", false, TVOKID::VOKCE, {}, "", 1},
      {"v1 main, expanded memory", false, TVOKID::VOKA, {{"~FZ1\r", ">Z1 2.05 01"}}, "2.05 01", 1},
      {"v1 main, standard memory", false, TVOKID::VOKB, {{"~FZ2\r", ">Z2 1.98 00"}}, "1.98 00", 0},
      {"v1 main, lower-case code",
       false,
       TVOKID::VOKB,
       {{"~FZ2\r", ">Z2 1.98 a1 x"}},
       "1.98 a1 x",
       0xA1},
      {"v1 main, no space", false, TVOKID::VOKC, {{"~FZ3\r", ">Z3 2.05"}}, "2.05", -1},
      {"v1 main, one character", false, TVOKID::VOKC, {{"~FZ3\r", ">Z3 2.05 1"}}, "2.05 1", -1},
      {"v1 main, not hexadecimal", false, TVOKID::VOKD, {{"~FZ4\r", ">Z4 2.05 XY"}}, "2.05 XY", -1},
      {"v1 main, silent", false, TVOKID::VOKD, {}, "", -1},
      {"v2 main", true, TVOKID::VOKA, {{"~F#Z1\r", a}}, "2.05", 42},
      {"v2 sub-zone 118 reads 119", true, TVOKID::VOKBE, {{"~F#Z2\r", b}}, "119", 42},
      {"v2 sub-zone absent", true, TVOKID::VOKCE, {}, "", 1},
      {"v2 main, silent", true, TVOKID::VOKD, {}, "", 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FRouter.NewRouterExperience = c.newRouter;
    FReplies = c.replies;
    // Both results start with values that reveal whether they were written. No case expects "old",
    // so the text must be replaced even on silence, while 42 must survive wherever the number is
    // not set.
    int number = 42;
    std::string text = "old";
    FRouter.Status().ReadControllerVersion(c.id, number, text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, c.number);
  }
}

// Register values are hexadecimal, so "200" is 512. A sub-zone id is sent as its main zone, VOKCE
// asking for register 3. A value with a stray character such as "2x" is refused as a whole and not
// read as 2.
TEST_F(StatusTest, ModeAndChecksumRegistersByMainZone) {
  FReplies = {{"~FQ3\r", ">Q3 200"}, {"~FK1\r", ">K1 4E"}, {"~FQ2\r", ">Q2 2x"}};
  EXPECT_EQ(FRouter.Status().ReadControllerMode(TVOKID::VOKCE), 512);
  EXPECT_EQ(FRouter.Status().ReadControllerChecksum(TVOKID::VOKA), 0x4E);
  EXPECT_EQ(FRouter.Status().ReadControllerMode(TVOKID::VOKB), -1);      // not hexadecimal
  EXPECT_EQ(FRouter.Status().ReadControllerChecksum(TVOKID::VOKD), -1);  // silent
  EXPECT_EQ(FSent, (std::vector<std::string>{"~FQ3\r", "~FK1\r", "~FQ2\r", "~FK4\r"}));
}

// --- Module identification ----------------------------------------------------------------------

TEST_F(StatusTest, IdentifyModuleSplitsTheReply) {
  struct Case {
    const char* reply;  // nullptr: silent
    const char* type;
    const char* name;
    const char* version;
  };
  // An empty name gets the same default as an absent one, and parts after the third are ignored.
  // Replies with fewer than three parts pass here because the script repeats them: the router asks
  // again, gets an identical line and accepts it.
  const Case cases[] = {
      {"#ID 5,PGX-11,1.2", "5", "PGX-11", "1.2"},
      {"#ID 5", "5", "Unrecognized Module", "Unknown Version"},
      {"#ID 7,,2.0", "7", "Unrecognized Module", "2.0"},
      {"#ID 3,RAX-232", "3", "RAX-232", "Unknown Version"},
      {"#ID 3,RAX-232,1.4,extra", "3", "RAX-232", "1.4"},
      {"#id 9,BLX3,1.0", "9", "BLX3", "1.0"},  // prefixes match in any case
      {nullptr, "", "kept", ""},               // a silent bay leaves the name alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "silent");
    FReplies.clear();
    if (c.reply) FReplies["~ECV\r"] = c.reply;
    // Preset values show what silence changes: type and version are cleared, the name is not. A
    // caller that reuses its strings therefore keeps the old name beside an empty type.
    std::string type = "x", version = "x", name = "kept";
    FRouter.Status().IdentifyModule(3, type, version, name);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(version, c.version);
  }
}

// An identification short of its parts may be one cut on the line ("2500550" arriving as
// "25005" would name a module nobody supports): it is asked again, and believed only once two
// replies in a row agree.
TEST_F(StatusTest, IdentifyModuleAsksAgainForAShortReply) {
  const struct {
    const char* Name;
    std::vector<std::string> Replies;  // in turn; "" for none
    const char* Type;                  // "" taken as silence
    size_t Asked;
    bool Reported;
  } cases[] = {
      {"whole at once", {"#ID 2500550,RAX-232,1.3.2"}, "2500550", 1, false},
      {"cut, then whole", {"#ID 25005", "#ID 2500550,RAX-232,1.3.2"}, "2500550", 2, false},
      {"cut twice alike", {"#ID 25005", "#ID 25005"}, "25005", 2, false},
      {"never alike", {"#ID 25", "#ID 2500550,R", "#ID 2500"}, "", 3, true},
      {"cut, then silent", {"#ID 25005", ""}, "", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FSent.clear();
    FStatuses.clear();
    size_t turn = 0;
    FRouter.OnProtocolWrite = [&](const char* pc, int len) {
      FSent.emplace_back(pc, static_cast<size_t>(len));
      // Once the list of replies is used up the peer stays silent, so an unexpected extra request
      // shows up as a wrong count in FSent.
      const std::string reply = turn < c.Replies.size() ? c.Replies[turn] : std::string();
      ++turn;
      if (!reply.empty()) Deliver(reply);
    };
    std::string type = "x", version = "x", name = "kept";
    FRouter.Status().IdentifyModule(1, type, version, name);
    EXPECT_EQ(type, c.Type);
    EXPECT_EQ(FSent, std::vector<std::string>(c.Asked, "~EAV\r"));
    EXPECT_EQ(FStatuses, c.Reported ? std::vector<std::string>{TRouterStatus::kIncompleteModuleId}
                                    : std::vector<std::string>{});
  }
}

TEST_F(StatusTest, IdentifyModuleAddressesEachBayAndWaitsHalfASecond) {
  std::string type, version, name;
  // Bays 1 to 4 map to the letters A to D. Bays 0 and 5 lie just outside that range and send
  // nothing, yet they wait as well, hence four commands but six waits of 500 ms.
  for (int bay = 0; bay <= 5; ++bay) FRouter.Status().IdentifyModule(bay, type, version, name);
  EXPECT_EQ(FSent, (std::vector<std::string>{"~EAV\r", "~EBV\r", "~ECV\r", "~EDV\r"}));
  EXPECT_EQ(FTiming.Requested, std::vector<int>(6, 500));
  EXPECT_EQ(type, "");
}

// Each wait for late replies measures the window twice: its end and its cap.
long LateReplyWaits(const TRecordingTiming& timing) {
  // Waits are recognised purely by their length, so the count holds as long as no other wait in
  // these tests asks for exactly kLateReplyWindowMs.
  const auto& r = timing.Requested;
  return std::count(r.begin(), r.end(), TRouterChannel::kLateReplyWindowMs) / 2;
}

// A reply names no bay, but an empty bay always times out: only an answer that follows another
// bay's time-out waits out the late-reply window, and then that bay is asked again. Bays full or
// empty throughout, or empty only after the full ones, never wait.
TEST_F(StatusTest, IdentificationWaitsOnlyForAnAnswerAfterAnotherBaysTimeOut) {
  const struct {
    const char* Bays;  // A..D: R a module, - an empty bay
    std::vector<std::string> Asked;
    long Windows;
  } cases[] = {
      {"----", {"~EAV\r", "~EBV\r", "~ECV\r", "~EDV\r"}, 0},
      {"RRRR", {"~EAV\r", "~EBV\r", "~ECV\r", "~EDV\r"}, 0},
      {"RR--", {"~EAV\r", "~EBV\r", "~ECV\r", "~EDV\r"}, 0},
      {"-R--", {"~EAV\r", "~EBV\r", "~EBV\r", "~ECV\r", "~EDV\r"}, 1},
      {"--RR", {"~EAV\r", "~EBV\r", "~ECV\r", "~ECV\r", "~EDV\r"}, 1},
      {"-R-R", {"~EAV\r", "~EBV\r", "~EBV\r", "~ECV\r", "~EDV\r", "~EDV\r"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bays);
    // A new router for each case, because the decision to wait depends on how earlier queries
    // ended, and that must not carry over from one row to the next.
    TRecordingTiming timing;
    testing::TVirtualPump clock(timing);
    THookPump pump(clock);
    TRouterInterface router(timing, pump);
    std::vector<std::string> sent;
    router.OnProtocolWrite = [&](const char* pc, int len) {
      sent.emplace_back(pc, static_cast<size_t>(len));
      const int bay = pc[2] - 'A';
      if (c.Bays[bay] != 'R') return;
      // The version ends in the letter of the bay that was asked, for example 1.3.B for bay 2, so
      // an answer credited to the wrong bay fails the version check below even though the types
      // are all alike.
      const std::string reply = std::string("#ID 2500550,RAX-232,1.3.") + pc[2] + "\r";
      router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                 static_cast<int>(reply.size()));
    };
    for (int bay = 1; bay <= 4; ++bay) {
      std::string type, version, name;
      router.Status().IdentifyModule(bay, type, version, name);
      const bool full = c.Bays[bay - 1] == 'R';
      EXPECT_EQ(type, full ? "2500550" : "") << bay;
      EXPECT_EQ(version, full ? std::string("1.3.") + static_cast<char>('A' + bay - 1) : "") << bay;
    }
    EXPECT_EQ(sent, c.Asked);
    EXPECT_EQ(LateReplyWaits(timing), c.Windows);
  }
}

// The version and status-block queries wait out the window only after one of them timed out (or,
// for a block, was answered malformed); without a fault they never wait.
TEST_F(StatusTest, QueriesWaitForLateRepliesOnlyAfterAFailure) {
  const struct {
    const char* Name;
    const char* Failing;  // the command whose first reply is lost ("" none) or cut
    bool Cut;
    long Windows;
  } cases[] = {
      {"no fault", "", false, 0},
      {"router version lost", "~V\r", false, 1},
      {"comm version lost", "~FV\r", false, 1},
      {"status block lost", "~F#Z1\r", false, 1},
      {"status block cut", "~F#Z1\r", true, 1},
  };
  const std::map<std::string, std::string> replies = {
      {"~V\r", "HQ 2.0.3"}, {"~FV\r", ">V 2.0.1"}, {"~F#Z1\r", "#ZS1 " + BlockText(3, "2.05", 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingTiming timing;
    testing::TVirtualPump clock(timing);
    THookPump pump(clock);
    TRouterInterface router(timing, pump);
    router.NewRouterExperience = true;
    bool failed = false;
    router.OnProtocolWrite = [&](const char* pc, int len) {
      const std::string command(pc, static_cast<size_t>(len));
      // at() throws on a command that is not in the table, so an unexpected request fails the test
      // and is not mistaken for a lost reply.
      std::string reply = replies.at(command);
      // Only the first matching request goes wrong; repeats are answered in full. Half of the
      // status reply still carries its #ZS1 prefix, so it is recognised as an answer and then
      // refused as a block, whereas a lost reply ends in a time-out.
      if (!failed && command == c.Failing) {
        failed = true;
        if (!c.Cut) return;
        reply.resize(reply.size() / 2);
      }
      reply += "\r";
      router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(reply.data()),
                                 static_cast<int>(reply.size()));
    };
    TBlock block;
    // Two rounds plus the final reads give many chances to wait. A single fault must cost one
    // window in total, so the router has to forget the failure once it has waited.
    for (int round = 0; round < 2; ++round) {
      router.Status().ReadRouterVersion();
      router.Status().ReadCommVersion();
      router.Status().ReadControllerStatusBlock(TVOKID::VOKA, block);
    }
    EXPECT_EQ(router.Status().ReadRouterVersion(), "HQ 2.0.3");
    EXPECT_EQ(router.Status().ReadCommVersion(), "2.0.1");
    EXPECT_EQ(LateReplyWaits(timing), c.Windows);
  }
}

// --- FPGA ---------------------------------------------------------------------------------------

TEST_F(StatusTest, ConfigureFPGA) {
  struct Case {
    const char* name;
    bool start, done;
    bool ok;
    std::vector<std::string> statuses;
  };
  // Programming has two stages, each with its own reply, and success needs both. A time-out in the
  // first does not end the procedure: the second wait still takes place, so complete silence
  // produces two messages, and a DONE without a START is still a failure.
  const Case cases[] = {
      {"both replies", true, true, true, {"Configuring FPGA...", "FPGA Successfully Programmed."}},
      {"no reply at all",
       false,
       false,
       false,
       {"Configuring FPGA...", "Unable to begin programming.", "No reply after programming."}},
      {"started, never done",
       true,
       false,
       false,
       {"Configuring FPGA...", "No reply after programming."}},
      {"done without a start",
       false,
       true,
       false,
       {"Configuring FPGA...", "Unable to begin programming."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FStatuses.clear();
    FSent.clear();
    FTiming.Requested.clear();
    FLate.clear();
    // One command is answered by two lines at different stages, which FReplies cannot express.
    // Keyed by pending state, each line arrives when the router is waiting for it.
    if (c.start) FLate[pcFPGAStart] = ">XF START";
    if (c.done) FLate[pcFPGADone] = ">XF DONE";
    EXPECT_EQ(FRouter.Status().ConfigureFPGA(), c.ok);
    EXPECT_EQ(FStatuses, c.statuses);
    EXPECT_EQ(FRouter.Channel().LastStatus(), c.statuses.back());
    EXPECT_EQ(FSent, std::vector<std::string>{"~FXF\r"});
    // These are the lengths requested, not the time spent, so they are the same whether the
    // replies arrive or not.
    EXPECT_EQ(FTiming.Requested, (std::vector<int>{5000, 30000}));
  }
}

// --- Live control -------------------------------------------------------------------------------

TEST_F(StatusTest, DefaultsAfterConstruction) {
  EXPECT_EQ(FRouter.Status().SourceA(), TSourceCode::Input1A);
  EXPECT_EQ(FRouter.Status().SourceB(), TSourceCode::Input1A);
  EXPECT_EQ(FRouter.Status().SourceC(), TSourceCode::Input1A);
  EXPECT_EQ(FRouter.Status().SourceD(), TSourceCode::Input1A);
  EXPECT_EQ(FRouter.Status().PageSource(), TPageCode::ExternalPage);
  EXPECT_TRUE(FRouter.Status().PageMode().Empty());
  EXPECT_TRUE(FRouter.Status().MuteMode().Empty());
  EXPECT_EQ(FRouter.Status().SelectedDAP(), TDAPID::DAPA);
  // Constructing the router must not write to the line; the defaults above are local state that
  // has not been sent.
  EXPECT_TRUE(FSent.empty());
}

TEST_F(StatusTest, DAPModesMuteWinsOverPage) {
  std::vector<TDAPID> selected;
  FRouter.Status().OnSelectDAP = [&](TDAPID d) { selected.push_back(d); };
  FRouter.Status().SelectDAP(TDAPID::DAPC);
  FRouter.Status().SetMuteMode({TDAPID::DAPB});
  FSent.clear();
  FRouter.Status().SetPageMode({TDAPID::DAPB, TDAPID::DAPC});
  // Each DAP is selected by number and then given its mode: N for none, M for mute, P for page.
  // DAPB is in both sets and gets M. The walk moves the selection, so the closing ~3 puts it back
  // on DAPC.
  EXPECT_EQ(FSent, (std::vector<std::string>{"~1\r", "~N\r", "~2\r", "~M\r", "~3\r", "~P\r", "~4\r",
                                             "~N\r", "~3\r"}));
  // One call comes from SelectDAP and one from each mode setter as it restores the selection. The
  // DAPs passed on the way are not announced, so a listener does not see the selection jump about.
  EXPECT_EQ(selected, (std::vector<TDAPID>{TDAPID::DAPC, TDAPID::DAPC, TDAPID::DAPC}));
  EXPECT_EQ(FRouter.Status().MuteMode(), TDAPS{TDAPID::DAPB});
  // Mute hides the page mode of DAPB on the line but does not remove it from the stored set.
  EXPECT_EQ(FRouter.Status().PageMode(), (TDAPS{TDAPID::DAPB, TDAPID::DAPC}));
  EXPECT_EQ(FRouter.Status().SelectedDAP(), TDAPID::DAPC);
}

TEST_F(StatusTest, SourceSettersSendTheWordsWithTheOtherSourcesInPlace) {
  using S = TSourceCode;
  FRouter.Status().SetSourceB(S::LocalInput);
  FRouter.Status().SetSourceC(S::MonitorMode);
  FRouter.Status().SetSourceA(S::Exp8);
  FRouter.Status().SetSourceD(S::MonitorB);
  FRouter.Status().SetPageSource(TPageCode::MicD);
  FRouter.Status().SetSourceD(S::Input1A);
  // Words are sent as four lower-case hexadecimal digits, and each setter resends the whole word
  // with the stored neighbours. B is 31 * 32 = 0x3e0, C adds 30 * 1024 = 0x7800 and A adds 15,
  // ending at 7bef. In the Y word, source 11 is 0x0b and MicD adds 0x80; setting D back to code 0
  // leaves the page bits, 0080.
  EXPECT_EQ(FSent, (std::vector<std::string>{"~X03e0\r", "~X7be0\r", "~X7bef\r", "~Y000b\r",
                                             "~Y008b\r", "~Y0080\r"}));
  EXPECT_EQ(FRouter.Status().SourceA(), S::Exp8);
  EXPECT_EQ(FRouter.Status().SourceB(), S::LocalInput);
  EXPECT_EQ(FRouter.Status().SourceC(), S::MonitorMode);
  EXPECT_EQ(FRouter.Status().SourceD(), S::Input1A);
  EXPECT_EQ(FRouter.Status().PageSource(), TPageCode::MicD);
}

}  // namespace
}  // namespace kel
