// Controller firmware and IR data updates: the checksummed commands, the newer router's block
// transfer, the stream, and the size and procedure rules, against a scripted peer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "base/InputFile.h"
#include "base/Quoted.h"
#include "router/CommandText.h"
#include "router/RouterInterface.h"
#include "support/ControllerPeer.h"
#include "support/SyntheticFirmware.h"

namespace kel {
namespace {

using testing::TControllerPeer;
using V = TVOKID;

// Each value is a remainder modulo 251, so it stays within 0 to 250 and can never be 0xFF. No
// block or sector of an image therefore looks erased unless a test fills it so. The i / 256 term
// shifts the pattern along: byte 256 is (3328 + 1) % 251 = 66, not 65.
std::vector<uint8_t> Image(size_t size) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>((i * 13 + i / 256) % 251);
  return v;
}

// Joins a real router interface to a scripted peer and a recording clock. Tests script the peer's
// replies, run an update, then check what was written, reported and waited for.
class ControllerFirmwareTest : public ::testing::Test {
 protected:
  // The hook is set in the constructor body because FPump and FPeer must both be built by then.
  ControllerFirmwareTest() { FPeer.HookProgress(FPump); }

  // A second call with the same name replaces the file, which lets the loops below reuse one path.
  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // path is handed to the updater.
  std::string Write(const std::vector<uint8_t>& bytes, const char* name = "controller-test.vok") {
    const std::string path = FDir.Path() + "/" + name;  // the test's own folder
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Picks the block commands by their prefix and keeps them whole and in sending order, so a test
  // can check the numbering, the length and the checksum.
  std::vector<std::string> Blocks() const {
    std::vector<std::string> out;
    for (const auto& w : FPeer.Writes)
      if (w.rfind("~F#FS", 0) == 0) out.push_back(w);
    return out;
  }
  // Compares the whole status text; part of a message does not count.
  bool HasStatus(const std::string& text) const {
    return std::find(FPeer.Statuses.begin(), FPeer.Statuses.end(), text) != FPeer.Statuses.end();
  }
  // Every raw data byte written after the first write equal to `from`.
  std::string DataAfter(const std::string& from) const {
    // Joins the raw writes, so the result does not depend on how the sender cut the stream into
    // pieces. Commands in between are left out, and the result is empty if `from` was never
    // written.
    std::string data;
    bool on = false;
    for (const auto& w : FPeer.Writes) {
      if (w == from)
        on = true;
      else if (on && !TControllerPeer::IsCommand(w))
        data += w;
    }
    return data;
  }

  TScratchDir FDir;  // the files a test writes
  // The order of these members matters: each one is built from those above it, and they are
  // destroyed in reverse, so the peer goes before the router it refers to.
  testing::TRecordingTiming FTiming;
  testing::TVirtualPump FClock{FTiming};
  testing::THookPump FPump{FClock};
  TRouterInterface FRouter{FTiming, FPump};
  TControllerPeer FPeer{FRouter};
};

// The "~F" in front and the carriage return at the end stay out of the sum. For "#FE" that leaves
// 35 + 70 + 69 = 174, which is AE.
TEST(ChecksummedCommand, SumCoversTheTextOnly) {
  EXPECT_EQ(ChecksummedCommand("#FX"), "~F#FXC1\r");  // 0x23+0x46+0x58
  EXPECT_EQ(ChecksummedCommand("#FE"), "~F#FEAE\r");
  // This text adds up to 585, more than one byte holds, so only the low byte is sent: 585 - 512 =
  // 73, written 49. The two shorter commands stay below 256 and would not show this.
  EXPECT_EQ(
      ChecksummedCommand("#FI2002C000"), "~F#FI2002C000" + [] {
        int s = 0;
        for (char c : std::string("#FI2002C000")) s += static_cast<uint8_t>(c);
        char b[3];
        std::snprintf(b, sizeof b, "%02X", s & 0xFF);
        return std::string(b);
      }() + "\r");
}

// --- Block transfer (newer router) --------------------------------------------------------------

TEST_F(ControllerFirmwareTest, FirmwareSkipsErasedBlocksButReportsProgressForAll) {
  FRouter.NewRouterExperience = true;
  std::vector<uint8_t> file = Image(40448);
  std::fill(file.begin() + 100 * 64, file.begin() + 200 * 64, 0xFF);
  FPeer.ProgressSteps = {10, 20, 78};
  EXPECT_TRUE(FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKCE, Write(file)));
  const auto c = FPeer.Commands();
  EXPECT_EQ(c[0], ChecksummedCommand("#FE"));
  // The announcement ends in the block count, low byte first: 632 is 0x0278, sent as 7802. It
  // counts the whole file, including the erased blocks that are not sent.
  EXPECT_EQ(c[1], ChecksummedCommand("#FI08407802"));
  const auto blocks = Blocks();
  ASSERT_EQ(blocks.size(), 532u);
  EXPECT_EQ(blocks[99].substr(0, 9), "~F#FS0063");
  EXPECT_EQ(blocks[100].substr(0, 9), "~F#FS00C8");  // block 200 follows block 99
  // 140 characters are "~F", "#FS", four digits of block number, 128 digits for 64 bytes, two of
  // checksum and the carriage return.
  EXPECT_EQ(blocks[100].size(), 140u);
  std::string text = "#FS00C8";
  for (int b = 0; b < 64; ++b) {
    char h[3];
    std::snprintf(h, sizeof h, "%02X", file[200 * 64 + static_cast<size_t>(b)]);
    text += h;
  }
  EXPECT_EQ(blocks[100], ChecksummedCommand(text));
  EXPECT_EQ(c.back(), ChecksummedCommand("#FX"));
  // 632 block steps (0 .. 100), then 13, 25, 99 from the router's steps.
  ASSERT_EQ(FPeer.Progress.size(), 632u + 3u);
  // The last block step reaches 100, and the router's own steps then start a second run from a low
  // value. The expected 13, 25 and 99 agree with step x 100 / 79, rounded: 12.7, 25.3 and 98.7.
  EXPECT_EQ(FPeer.Progress[631], 100);
  EXPECT_EQ(std::vector<int>(FPeer.Progress.end() - 3, FPeer.Progress.end()),
            (std::vector<int>{13, 25, 99}));
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Firmware Update Completed.");
  const int k10000 =
      static_cast<int>(std::count(FTiming.Requested.begin(), FTiming.Requested.end(), 10000));
  // One 10 s wait for each block sent. The 100 erased blocks cost no wait.
  EXPECT_EQ(k10000, 532);
}

// The step 24 comes before 23 on purpose: only the exact value 23 may end the update, so a test
// for "23 or more" would stop one step early.
TEST_F(ControllerFirmwareTest, IRDataAnnouncementAndExactCompletionStep) {
  FRouter.NewRouterExperience = true;
  FPeer.ProgressSteps = {5, 22, 24, 23};
  EXPECT_TRUE(
      FRouter.ControllerFirmware().SendRAXDataToController(V::VOKB, Write(Image(12288), "ir.bin")));
  // 12,288 bytes are 192 blocks of 64, and 192 is 0x00C0, sent low byte first as C000.
  EXPECT_EQ(FPeer.Commands()[1], ChecksummedCommand("#FI2002C000"));
  EXPECT_EQ(Blocks().size(), 192u);
  // An empty script shows that the updater waited through all four steps and did not stop at 22 or
  // 24.
  EXPECT_TRUE(FPeer.ProgressSteps.empty());
  EXPECT_EQ(FPeer.Progress.back(), 100);
  EXPECT_EQ(FRouter.Channel().LastStatus(), "RAX Data Update Completed.");
}

// The third block is refused, so exactly three go out, and the closing "#FX" must not follow a
// transfer that was broken off.
TEST_F(ControllerFirmwareTest, RejectedBlockEndsTheUpdateAtOnce) {
  FRouter.NewRouterExperience = true;
  FPeer.BlockReplies = {"#FS", "#FS", "#FF"};
  EXPECT_FALSE(FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKA, Write(Image(40448))));
  EXPECT_EQ(Blocks().size(), 3u);
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Failed to flash sector.");
  EXPECT_EQ(FPeer.Count(ChecksummedCommand("#FX")), 0u);
}

// Silence is treated differently from a refusal: the remaining blocks are still sent, but the one
// that stayed unconfirmed makes the result false at the end.
TEST_F(ControllerFirmwareTest, MissingBlockReplyIsReportedAndTheNextBlockFollows) {
  FRouter.NewRouterExperience = true;
  FPeer.BlockReplies = {"#FS", ""};
  // The router still reports its completion step, so the failure can only come from the
  // unconfirmed block.
  FPeer.ProgressSteps = {23};
  EXPECT_FALSE(FRouter.ControllerFirmware().SendRAXDataToController(V::VOKDE,
                                                                    Write(Image(12288), "ir.bin")));
  EXPECT_EQ(FPeer.Commands()[1].substr(0, 11), "~F#FI2080C0");
  EXPECT_EQ(Blocks().size(), 192u);
  EXPECT_TRUE(HasStatus("No reply at all. Power cycle router and try again."));
  EXPECT_FALSE(HasStatus("RAX Data Update Completed."));
  EXPECT_EQ(FRouter.Channel().LastStatus(),
            "1 block(s) were never confirmed; update the IR data again.");
}

// Replies come in the order of the blocks: one that comes after its block's 10 s time-out answers
// that block, never the next one's wait. Scripted: what the router sends back while each block
// is sent ("" nothing; a late reply and the block's own in one piece).
TEST_F(ControllerFirmwareTest, EachConfirmationAnswersItsOwnBlock) {
  // The first block is met with silence in each case. In the first two, one of the two late
  // answers is a refusal, so sending stops at block 2 whichever block it belongs to. In the third
  // both blocks are confirmed and the update succeeds. In the last only one confirmation comes for
  // two blocks, so one stays open and the update fails after all 192.
  const struct {
    const char* name;
    std::deque<std::string> replies;
    bool ok;
    const char* status;
    size_t blocks;
    int noReply;  // "No reply at all" reports
  } cases[] = {
      {"late confirmation, then a refusal",
       {"", "#FS\r#FF"},
       false,
       "Failed to flash sector.",
       2,
       1},
      {"late refusal", {"", "#FF\r#FS"}, false, "Failed to flash sector.", 2, 1},
      {"late confirmation counts", {"", "#FS\r#FS"}, true, "RAX Data Update Completed.", 192, 1},
      {"lost reply",
       {"", "#FS"},
       false,
       "1 block(s) were never confirmed; update the IR data again.",
       192,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The peer is shared by the cases, so its records are emptied first; otherwise the counts
    // below would include earlier cases.
    FPeer.Writes.clear();
    FPeer.Statuses.clear();
    FRouter.NewRouterExperience = true;
    FPeer.BlockReplies = c.replies;
    // Assigned afresh because a refused case ends before the router's steps are read and leaves
    // this one behind.
    FPeer.ProgressSteps = {23};
    EXPECT_EQ(FRouter.ControllerFirmware().SendRAXDataToController(V::VOKA,
                                                                   Write(Image(12288), "ir.bin")),
              c.ok);
    EXPECT_EQ(FRouter.Channel().LastStatus(), c.status);
    EXPECT_EQ(Blocks().size(), c.blocks);
    EXPECT_EQ(std::count(FPeer.Statuses.begin(), FPeer.Statuses.end(),
                         "No reply at all. Power cycle router and try again."),
              c.noReply);
  }
}

// Two steps arrive and then nothing, short of the final 78. That makes three waits of 15 s, two
// answered and one run out, followed by a last pause of 3 s.
TEST_F(ControllerFirmwareTest, NoProgressFailsTheUpdate) {
  FRouter.NewRouterExperience = true;
  FPeer.ProgressSteps = {3, 40};
  EXPECT_FALSE(FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKB, Write(Image(40448))));
  EXPECT_EQ(FRouter.Channel().LastStatus(), "No progress reported.");
  EXPECT_EQ(std::count(FTiming.Requested.begin(), FTiming.Requested.end(), 15000), 3);
  EXPECT_EQ(FTiming.Requested.back(), 3000);
}

// The newer router takes exactly 632 blocks: a shorter, longer or wholly erased file would erase
// the controller and program part of it or nothing, so it is refused before "#FE".
TEST_F(ControllerFirmwareTest, AFileOtherThan632BlocksIsRefusedBeforeAnythingIsSent) {
  FRouter.NewRouterExperience = true;
  // One step is enough for the whole test: the refused files never get as far as reading it, so it
  // is still there for the good file at the end.
  FPeer.ProgressSteps = {78};
  // The sizes 40,447 and 40,449 lie on either side of the only valid one, 632 x 64 = 40,448. The
  // last file has the right size, so only its content can get it refused.
  struct TCase {
    std::vector<uint8_t> file;
    const char* says;
  } cases[] = {
      {{}, "is empty"},
      {Image(64 * 10 + 5),
       "is 645 bytes long; controller firmware for this router holds exactly "
       "632 blocks of 64 bytes (40448 bytes)."},
      {Image(40447), "is 40447 bytes long"},
      {Image(40449), "is 40449 bytes long; controller firmware holds at most 40448 bytes."},
      {std::vector<uint8_t>(40448, 0xFF), "holds only erased bytes"},
  };
  for (const auto& c : cases) {
    FPeer.Writes.clear();
    const std::string file = Write(c.file);
    EXPECT_FALSE(FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKA, file)) << c.says;
    EXPECT_NE(FRouter.Channel().LastStatus().find(c.says), std::string::npos)
        << FRouter.Channel().LastStatus();
    // The message must also name the file, in its quoted form.
    EXPECT_NE(FRouter.Channel().LastStatus().find(Quoted(file)), std::string::npos)
        << FRouter.Channel().LastStatus();
    EXPECT_TRUE(FPeer.Writes.empty()) << c.says;
  }
  // A valid file passes straight after the refusals, so they leave nothing behind that blocks the
  // next update.
  EXPECT_TRUE(FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKA, Write(Image(40448))));
}

// --- Older router -------------------------------------------------------------------------------

TEST_F(ControllerFirmwareTest, StandardControllerGetsTheStreamOfTheReportedSize) {
  FPeer.VersionReply = ">Z2 2.05 10";  // low bits 0
  FPeer.ModeRegister = 0x3E00;         // 15,872
  const std::vector<uint8_t> file = Image(15360);
  EXPECT_TRUE(FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKB, Write(file)));
  EXPECT_EQ(FPeer.Commands(), (std::vector<std::string>{"~FZ2\r", "~F2>F\r", "~FQ2\r", "~Fb2\r",
                                                        "~p15872\r", "~FK2\r"}));
  const std::string data = DataAfter("~p15872\r");
  ASSERT_EQ(data.size(), 15872u);
  EXPECT_EQ(data.substr(0, 15360), std::string(file.begin(), file.end()));
  EXPECT_EQ(data.substr(15360), std::string(512, '\xFF'));  // past the file: erased bytes
  EXPECT_EQ(FPeer.Progress.front(), 1);                     // 200 x 100 / 15,360
  EXPECT_EQ(FPeer.Progress.back(), 103);                    // 15,800 x 100 / 15,360
}

// The controller's checksum register holds the stream's sum: a stream it did not receive whole
// is not reported as done. A silent first reading is asked once more.
TEST_F(ControllerFirmwareTest, StreamEndsFailedUnlessTheControllerHoldsItsSum) {
  const std::vector<uint8_t> ir = Image(12288);
  unsigned sum = 0;
  for (uint8_t b : ir) sum += b;
  // The register holds one byte, so the expected reading is the sum modulo 256.
  const int sent = static_cast<int>(sum % 256);
  // An empty list of readings lets the peer answer honestly. A wrong value is final after one
  // reading, while silence earns exactly one more. Taking (sent + 1) % 256 gives a reading that is
  // certain to differ yet still fits a byte.
  const struct {
    const char* name;
    std::deque<int> readings;
    bool ok;
    std::string status;
    size_t reads;
  } cases[] = {
      {"honest", {}, true, "", 1},
      {"silent once", {TControllerPeer::kSilent}, true, "", 2},
      {"wrong sum",
       {(sent + 1) % 256},
       false,
       "The data did not reach the controller intact: the controller's checksum is " +
           std::to_string((sent + 1) % 256) + ", the data sent adds up to " + std::to_string(sent) +
           ". Power cycle the system and send the update again.",
       1},
      {"silent",
       {TControllerPeer::kSilent, TControllerPeer::kSilent},
       false,
       "The controller did not report what it received, so the update cannot be confirmed. "
       "Power cycle the system and send the update again.",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FPeer.Writes.clear();
    FPeer.Statuses.clear();
    FPeer.VersionReply = ">Z3 2.05 00";
    FPeer.ModeRegister = 12288;
    FPeer.ChecksumReadings = c.readings;
    EXPECT_EQ(FRouter.ControllerFirmware().SendRAXDataToController(V::VOKC, Write(ir, "ir.bin")),
              c.ok);
    EXPECT_EQ(FPeer.Count("~FK3\r"), c.reads);
    // The status is compared for failures only; the empty texts in the table are placeholders.
    if (!c.ok) {
      EXPECT_EQ(FRouter.Channel().LastStatus(), c.status);
    }
  }
}

TEST_F(ControllerFirmwareTest, SizeAndProcedureRules) {
  // The low bits of the reply's last field choose the procedure: 00 is the stream, 01 and 21 are
  // sectors, 02 is refused. Without a reply, a main controller counts as having no expanded
  // memory, while a sub-zone is still handled as expanded. Sizes split at 15,360 bytes: that size
  // is refused for expanded controllers, and 15,361 is let through.
  const struct {
    const char* name;
    V id;
    const char* version;  // reply to "~FZn"; empty: none
    size_t size;
    const char* status;  // the refusal; empty: the update goes ahead into a mode
    const char* mode;
  } cases[] = {
      {"15,360 bytes to a sub-zone", V::VOKBE, "", 15360,
       "This VOK upgrade file is not compatible with expanded memory controllers.", nullptr},
      {"40,000 bytes to a standard controller", V::VOKA, ">Z1 2.05 00", 40000,
       "This VOK upgrade file is for Expanded Memory VOK-60 controllers only, and the specified "
       "controller does not appear to have expanded memory.",
       nullptr},
      {"40,000 bytes, controller silent", V::VOKC, "", 40000,
       "This VOK upgrade file is for Expanded Memory VOK-60 controllers only, and the specified "
       "controller does not appear to have expanded memory.",
       nullptr},
      {"unsupported procedure", V::VOKD, ">Z4 2.05 02", 40000,
       "This VOK controller has an upgrade procedure that is not supported by this version of KEL "
       "Config. Make sure you are using the latest version of KEL Config by checking for updates "
       "at www.kelaudio.example.",
       nullptr},
      {"15,360 to an expanded controller", V::VOKD, ">Z4 2.05 21", 15360,
       "This VOK upgrade file is not compatible with expanded memory controllers.", nullptr},
      {"expanded controller, sectors", V::VOKD, ">Z4 2.05 01", 15361,
       "Unable to place VOK in firmware update mode.", "~F4}F\r"},
      {"sub-zone, sectors", V::VOKAE, "", 20000, "Unable to place VOK in firmware update mode.",
       "~F1{F\r"},
      {"standard, stream", V::VOKB, ">Z2 2.05 00", 100,
       "Unable to place VOK in firmware update mode.", "~F2>F\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FPeer.Writes.clear();
    FPeer.VersionReply = c.version;
    // Zero is not a size that any mode accepts, so even the permitted updates stop at the mode
    // command. That is enough to see which mode was chosen.
    FPeer.ModeRegister = 0;
    EXPECT_FALSE(FRouter.ControllerFirmware().UpdateControllerFirmware(c.id, Write(Image(c.size))));
    EXPECT_EQ(FRouter.Channel().LastStatus(), c.status);
    const auto cmds = FPeer.Commands();
    if (c.mode) {
      // The mode command is tried three times before the update gives up.
      EXPECT_EQ(FPeer.Count(c.mode), 3u);
    } else {
      for (const auto& cmd : cmds) EXPECT_NE(cmd.substr(0, 2), "~p");
      EXPECT_EQ(cmds.size(), 1u);  // the version question only
    }
  }
}

// 15,872 bytes are 31 sectors of 512. The second one is blank, so 30 are written with "F", one is
// erased with "E", and each of the 31 is closed with "N".
TEST_F(ControllerFirmwareTest, ExpandedControllerGetsVerifiedSectors) {
  FPeer.VersionReply = ">Z1 2.05 01";
  FPeer.ModeRegister = 40448;
  std::vector<uint8_t> file = Image(15872);
  std::fill(file.begin() + 512, file.begin() + 1024, 0xFF);
  EXPECT_TRUE(FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKA, Write(file)));
  EXPECT_EQ(FPeer.Count("~Fq1F\r"), 30u);
  EXPECT_EQ(FPeer.Count("~Fq1E\r"), 1u);
  EXPECT_EQ(FPeer.Count("~Fq1N\r"), 31u);
  // 68 is the code of "D", so the last thing reported is the acknowledgement of the closing
  // command.
  EXPECT_EQ(FRouter.Channel().LastStatus(), "VOK reply checksum was 68");
}

TEST_F(ControllerFirmwareTest, IRDataToOlderRouter) {
  const std::vector<uint8_t> ir = Image(12288);
  // Standard controller: the stream, 12,288 bytes.
  FPeer.VersionReply = ">Z3 2.05 00";
  FPeer.ModeRegister = 12288;
  EXPECT_TRUE(FRouter.ControllerFirmware().SendRAXDataToController(V::VOKC, Write(ir, "ir.bin")));
  // IR data takes the same path as streamed firmware, but enters the mode with "X" where firmware
  // uses "F". The file already has the stream's full length, so nothing is added to it.
  EXPECT_EQ(FPeer.Commands(), (std::vector<std::string>{"~FZ3\r", "~F3>X\r", "~FQ3\r", "~Fc3\r",
                                                        "~p12288\r", "~FK3\r"}));
  EXPECT_EQ(DataAfter("~p12288\r"), std::string(ir.begin(), ir.end()));
  // Sub-zone: 24 verified sectors.
  FPeer.Writes.clear();
  EXPECT_TRUE(FRouter.ControllerFirmware().SendRAXDataToController(V::VOKCE, Write(ir, "ir.bin")));
  // The command after the version question opens the sector mode, although the peer's reply still
  // describes a standard controller: the sub-zone id decides. 12,288 / 512 gives the 24 sectors.
  EXPECT_EQ(FPeer.Commands()[1], "~F3{X\r");
  EXPECT_EQ(FPeer.Count("~Fq3F\r"), 24u);
  // A short or long file is refused before the version is even asked.
  for (const int size : {0, 1000, 12287, 12289, 64 * 1024}) {
    FPeer.Writes.clear();
    EXPECT_FALSE(
        FRouter.ControllerFirmware().SendRAXDataToController(V::VOKC, Write(Image(size), "ir.bin")))
        << size;
    // The refusal must give the file's name and its real size, including 0 for an empty file.
    EXPECT_NE(
        FRouter.Channel().LastStatus().find("ir.bin\" is " + std::to_string(size) + " bytes long"),
        std::string::npos)
        << FRouter.Channel().LastStatus();
    EXPECT_TRUE(FPeer.Writes.empty()) << size;
  }
}

// The file is opened before the router is spoken to, on both kinds of router. An unreadable file
// is raised as an exception, unlike one of the wrong size, which returns false with a status.
TEST_F(ControllerFirmwareTest, UnreadableFileRaisesBeforeAnythingIsSent) {
  for (bool newer : {false, true}) {
    FRouter.NewRouterExperience = newer;
    EXPECT_THROW(
        FRouter.ControllerFirmware().UpdateControllerFirmware(V::VOKA, FDir.Path() + "/none.vok"),
        EMappingError);
    EXPECT_THROW(
        FRouter.ControllerFirmware().SendRAXDataToController(V::VOKA, FDir.Path() + "/none.ir"),
        EMappingError);
  }
  // Checked once after the loop, so it covers all four calls.
  EXPECT_TRUE(FPeer.Writes.empty());
}

}  // namespace
}  // namespace kel
