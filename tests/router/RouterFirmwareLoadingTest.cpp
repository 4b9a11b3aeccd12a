// Firmware, FPGA and module data loading against a scripted flash loader: the exact byte streams,
// the checksum retries and their budget, blank sectors, both router processors and the legacy
// layouts, and the file-open failures. Every file is synthetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "router/TransferArithmetic.h"
#include "support/FlashPeer.h"
#include "support/SyntheticFirmware.h"
#include "support/VirtualTiming.h"

namespace kel {
namespace {

using Tokens = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Copies `count` bytes starting at `from`. Nothing checks the range, so `from + count` must stay
// within the image. The casts match the signed offsets that iterator arithmetic takes.
Bytes Slice(const Bytes& image, size_t from, size_t count) {
  return {image.begin() + static_cast<long>(from), image.begin() + static_cast<long>(from + count)};
}

// `image` bytes followed by 0x88 up to a sector.
Bytes Padded(Bytes bytes) {
  // `resize` fills just the bytes it adds, so the given ones stay in front. An input longer than
  // 512 bytes would be cut, so callers pass at most one sector.
  bytes.resize(512, 0x88);
  return bytes;
}

// Matches a whole status text, not a part of one. It serves where a test cares that a status was
// shown but not at which position.
bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Connects a router on virtual timing to a scripted flash loader. GoogleTest builds a new fixture
// for each test, so recorded tokens, sectors and statuses start out empty, and a test that needs a
// second clean recording creates its own `TFlashPeer` on the same router.
class FirmwareLoadingTest : public ::testing::Test {
 protected:
  std::string Fpga(int length) {
    return FDir.Write("router.fpw", ModuleFile(kModuleTypeXilinx, SyntheticImage(length)));
  }
  std::string Rax(int length) {
    return FDir.Write("module.rax", ModuleFile(kModuleTypeRAX, SyntheticImage(length)));
  }
  // Either part may be empty. Tests use that to exercise the communication controller or the
  // primary controller on its own.
  std::string Qrf(const Bytes& comm, const Bytes& primary) {
    return FDir.Write("router.qrf", QRFFile(comm, primary));
  }

  // Declaration order matters: the router is built from the timing and the pump, and the peer from
  // the router. C++ constructs members in this order and destroys them in reverse, so none may
  // move above something it uses.
  TScratchDir FDir;
  testing::TVirtualTiming FTiming{0.001};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  TFlashPeer FPeer{FRouter};
};

TEST_F(FirmwareLoadingTest, FpgaImageOfOneSectorSendsNoNext) {
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadFPGAFirmware(Fpga(512)))
      << FRouter.Channel().LastStatus();
  // The number in the command counts the bytes that follow it: "F", 512 data bytes and "D" make
  // 514. "S" stands in the token list for a whole sector of data, whose bytes are kept in
  // `Sectors`.
  EXPECT_EQ(FPeer.Tokens, (Tokens{"~FLX\r", "~p514\r", "F", "S", "D"}));
  EXPECT_EQ(FPeer.Sectors.at(0), SyntheticImage(512));
  EXPECT_EQ(FPeer.Statuses,
            (Tokens{"Loading Router FPGA Firmware...", "Loading Sector #1", "Completed.", ""}));
  // Progress is reported after every 128 bytes, so one sector gives four steps: 128 of 512 is 25
  // percent. With two sectors the same step is 12.5 percent, which is truncated to 12.
  EXPECT_EQ(FPeer.Progress, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_FALSE(FRouter.Channel().Flashing());
}

TEST_F(FirmwareLoadingTest, FpgaImageOfOneByteMoreTakesTwoSectors) {
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadFPGAFirmware(Fpga(513)));
  // Two sectors of "F" plus 512 bytes, one "N" between them and the closing "D" give 2 * 513 + 2 =
  // 1028.
  EXPECT_EQ(FPeer.Tokens, (Tokens{"~FLX\r", "~p1028\r", "F", "S", "N", "F", "S", "D"}));
  const Bytes image = SyntheticImage(513);
  // The last sector carries a single image byte and 511 pad bytes, since the loader is sent full
  // sectors.
  EXPECT_EQ(FPeer.Sectors.at(1), Padded(Slice(image, 512, 1)));
  // Works out the checksum independently of the loader code: the sum of the first sector's bytes
  // modulo 256.
  const int sum = [&] {
    int s = 0;
    for (int i = 0; i < 512; ++i) s += image[static_cast<size_t>(i)];
    return s % 256;
  }();
  EXPECT_TRUE(Contains(FPeer.Statuses, "Checksum Passed: " + std::to_string(sum)));
  // Pad bytes count, against the two sectors the transfer sends: never past 100.
  EXPECT_EQ(FPeer.Progress, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));
}

TEST_F(FirmwareLoadingTest, RaxSectorWithABadChecksumIsSentAgain) {
  // Spoils the first checksum reply alone, so the second sending of the same sector passes.
  FPeer.Checksum = [](int n, int sum) { return n == 1 ? sum + 1 : sum; };
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadRAXModuleFirmware(Rax(512), 1))
      << FRouter.Channel().LastStatus();
  // The digit after "~b" is the bay and the rest is the byte count, so "~b1514" is bay 1 with 514
  // bytes. The count does not allow for retries. A rejected sector is opened again with "F",
  // without an "N", because the position must not advance.
  EXPECT_EQ(FPeer.Tokens, (Tokens{"~EALM\r", "~b1514\r", "F", "S", "F", "S", "D"}));
  EXPECT_EQ(FPeer.Sectors.at(0), FPeer.Sectors.at(1));
  const int bad = (std::accumulate(FPeer.Sectors[0].begin(), FPeer.Sectors[0].end(), 0) + 1) % 256;
  EXPECT_EQ(FPeer.Statuses,
            (Tokens{"Loading RAX-232 Module Firmware...", "Loading Sector #1",
                    "Checksum Failure: " + std::to_string(bad) + ", Re-trying Sector #1",
                    "Loading Sector #1", "Completed.", ""}));
  // The retry takes progress back to the start of the sector, so the repeated bytes are not added
  // on top and the value stays within 100.
  EXPECT_EQ(FPeer.Progress, (std::vector<int>{25, 50, 75, 100, 25, 50, 75, 100}));
}

// Ten checksum failures anywhere in a transfer are survived; the eleventh ends it.
TEST_F(FirmwareLoadingTest, RaxRetryBudgetCoversTheWholeTransfer) {
  struct Case {
    std::vector<int> badChecksums;  // which checksum replies (from 1) are wrong
    bool ok;
    size_t sectorsSent;
  };
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  // The image has three sectors. Replies 1 to 4 fail and 5 passes sector 1; 6 to 11 fail and 12
  // passes sector 2; 13 fails on sector 3. That makes 4 + 6 + 1 = 11 failures, with no sector
  // reaching eleven by itself.
  std::vector<int> spread = range(1, 4);  // 4 on sector 1, then 6 on sector 2, 1 on sector 3
  for (int i : range(6, 11)) spread.push_back(i);
  spread.push_back(13);
  // Dropping reply 13 leaves ten failures, so the transfer succeeds after 3 good and 10 rejected
  // sectors, 13 in all. The full list also stops at 13, on its eleventh failure, while eleven
  // failures in a row stop at 11 without leaving sector 1.
  std::vector<int> ten = spread;
  ten.pop_back();
  const Case cases[] = {{ten, true, 13}, {spread, false, 13}, {range(1, 11), false, 11}};
  for (const auto& c : cases) {
    // A new peer for each case restarts the numbering of checksum replies at 1, which the lists in
    // `badChecksums` rely on.
    TFlashPeer peer(FRouter);
    peer.Checksum = [&](int n, int sum) {
      // Flipping the lowest bit always yields a different value and cannot carry out of the byte
      // range, unlike adding one.
      return std::count(c.badChecksums.begin(), c.badChecksums.end(), n) ? sum ^ 1 : sum;
    };
    EXPECT_EQ(FRouter.FirmwareLoading().LoadRAXModuleFirmware(Rax(1536), 4), c.ok)
        << FRouter.Channel().LastStatus();
    EXPECT_EQ(peer.Sectors.size(), c.sectorsSent);
    if (!c.ok) {
      EXPECT_EQ(FRouter.Channel().LastStatus(), "Maximum number of re-tries exceeded. Aborting.");
      // An aborted transfer must not end with "D", which would tell the loader that the image is
      // complete.
      EXPECT_NE(peer.Tokens.back(), "D");
    }
    EXPECT_EQ(peer.Tokens.front(), "~EDLM\r");
    EXPECT_FALSE(FRouter.Channel().Flashing());
  }
}

TEST_F(FirmwareLoadingTest, CommandTableErasesBlankSectors) {
  // The remainder never exceeds 199, so no sector filled here can pass for a blank one, which is
  // all 0xFF.
  for (size_t i = 0; i < FImage.RAXImage.size(); ++i)
    FImage.RAXImage[i] = static_cast<uint8_t>(i % 200);
  std::fill_n(FImage.RAXImage.begin() + 2 * 512, 1024, uint8_t{0xFF});  // sectors 3 and 4
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadRAXCommandTable(FImage, 2))
      << FRouter.Channel().LastStatus();
  // Bay 2, then 27760. All 56 sectors in full would take 56 * 514 = 28784 bytes; each of the two
  // blank ones saves its 512 data bytes, and 28784 - 1024 = 27760.
  Tokens want = {"~EBLC\r", "~b227760\r"};
  for (int s = 1; s <= 56; ++s) {
    if (s == 3 || s == 4) {
      // A blank sector costs one "E" in place of "F" and its data, but still needs the "N" to move
      // on.
      want.insert(want.end(), {"E", "N"});
    } else {
      want.insert(want.end(), {"F", "S", s == 56 ? "D" : "N"});
    }
  }
  EXPECT_EQ(FPeer.Tokens, want);
  EXPECT_EQ(FPeer.Sectors.size(), 54u);
  // Blank sectors are not recorded, so the third entry is sector 5 of the table, which starts at 4
  // * 512 = 2048.
  EXPECT_EQ(Bytes(FPeer.Sectors[2]),
            Bytes(FImage.RAXImage.begin() + 2048, FImage.RAXImage.begin() + 2560));
  EXPECT_EQ(Tokens(FPeer.Statuses.begin(), FPeer.Statuses.begin() + 5),
            (Tokens{"Scanning for blank sectors.", "Sector 3 is blank.", "Sector 4 is blank.",
                    "Loading RAX-232 Command table.", "Adjusted pass bytes to 27760"}));
  EXPECT_EQ(FPeer.Progress.back(), 100);
}

TEST_F(FirmwareLoadingTest, CommandTableEndingInABlankSectorEndsWithEraseThenDone) {
  std::fill(FImage.RAXImage.begin(), FImage.RAXImage.end(), uint8_t{0x11});
  std::fill(FImage.RAXImage.end() - 512, FImage.RAXImage.end(), uint8_t{0xFF});
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadRAXCommandTable(FImage, 1));
  // Bay 1, then 28272: 28784 for the full table less the 512 data bytes of one blank sector.
  EXPECT_EQ(FPeer.Tokens[1], "~b128272\r");
  // The "N" belongs to sector 55. The erased last sector is followed directly by "D", as a written
  // one would be.
  EXPECT_EQ(Tokens(FPeer.Tokens.end() - 3, FPeer.Tokens.end()), (Tokens{"N", "E", "D"}));
}

TEST_F(FirmwareLoadingTest, RouterFirmwareBothProcessors) {
  // The first sector of each part takes just 256 image bytes. So 768 splits into 256 + 512, two
  // sectors, and 1000 into 256 + 512 + 232, three sectors.
  const Bytes comm = SyntheticImage(768, 1);
  const Bytes primary = SyntheticImage(1000, 2);
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadRouterFirmware(Qrf(comm, primary), false, false))
      << FRouter.Channel().LastStatus();
  // Each part closes its first sector with "D" and starts again with "M" before the rest. The
  // communication controller goes first and announces a byte count; the primary controller's "~LM"
  // has none.
  EXPECT_EQ(FPeer.Tokens,
            (Tokens{"~FLM\r", "~p1029\r", "F", "S", "D", "M", "F", "S", "D",  //
                    "~LM\r",  "F",        "S", "D", "M", "F", "S", "N", "F", "S", "D"}));
  EXPECT_EQ(FPeer.Sectors[0], Padded(Slice(comm, 0, 256)));
  EXPECT_EQ(FPeer.Sectors[1], Slice(comm, 256, 512));
  EXPECT_EQ(FPeer.Sectors[2], Padded(Slice(primary, 0, 256)));
  EXPECT_EQ(FPeer.Sectors[3], Slice(primary, 256, 512));
  EXPECT_EQ(FPeer.Sectors[4], Padded(Slice(primary, 768, 232)));
  EXPECT_TRUE(Contains(FPeer.Statuses, "Loading Communication Controller, Pt 2..."));
  EXPECT_TRUE(Contains(FPeer.Statuses, "Loading Primary Controller, Pt 2..."));
  EXPECT_EQ(FPeer.Statuses.back(), "");
  // Every 256 bytes of a sector, pad bytes included, over the five sectors sent (2,560 bytes).
  EXPECT_EQ(FPeer.Progress.front(), 256 * 100 / 2560);
  EXPECT_EQ(FPeer.Progress.back(), 100);
  EXPECT_FALSE(FRouter.Channel().Flashing());
}

// The half sector each part begins with and the legacy layout's skipped halves send pad bytes
// too: the progress still ends at 100, never past it.
TEST_F(FirmwareLoadingTest, RouterFirmwareProgressEndsAtAHundred) {
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy);
    // Both passes share one peer. Without clearing, the second pass would start low after the
    // first one's 100 and the sorted check would fail.
    FPeer.Progress.clear();
    ASSERT_TRUE(FRouter.FirmwareLoading().LoadRouterFirmware(
        Qrf(SyntheticImage(16384, 1), SyntheticImage(16384, 2)), legacy, legacy))
        << FRouter.Channel().LastStatus();
    ASSERT_FALSE(FPeer.Progress.empty());
    EXPECT_EQ(*std::max_element(FPeer.Progress.begin(), FPeer.Progress.end()), 100);
    EXPECT_EQ(FPeer.Progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(FPeer.Progress.begin(), FPeer.Progress.end()));
  }
}

TEST_F(FirmwareLoadingTest, RouterFirmwareWithOnlyAPrimaryImageStartsWithLM) {
  ASSERT_TRUE(
      FRouter.FirmwareLoading().LoadRouterFirmware(Qrf({}, SyntheticImage(200)), false, false));
  // 200 bytes fit into the first half sector, so there is no second stage and no "M".
  EXPECT_EQ(FPeer.Tokens, (Tokens{"~LM\r", "F", "S", "D"}));
}

TEST_F(FirmwareLoadingTest, LegacyLayoutsSkipTheSecondHalfOfEverySector) {
  const Bytes image = SyntheticImage(1280, 3);
  // Primary: sector 1 holds bytes 0..255, 256..511 are skipped, sector 2 holds 512..1023, the
  // last 256 are skipped, and that uses the image up.
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadRouterFirmware(Qrf({}, image), false, true));
  // The "N" before "D" comes from the skipped last 256 bytes: the loader is moved on before the
  // image is found to be used up. The legacy layout has no "M" restart after sector 1.
  EXPECT_EQ(FPeer.Tokens, (Tokens{"~LM\r", "F", "S", "N", "F", "S", "N", "D"}));
  EXPECT_EQ(FPeer.Sectors[0], Padded(Slice(image, 0, 256)));
  EXPECT_EQ(FPeer.Sectors[1], Slice(image, 512, 512));

  TFlashPeer peer(FRouter);
  ASSERT_TRUE(FRouter.FirmwareLoading().LoadRouterFirmware(Qrf(image, {}), true, false));
  // "F", 512, "N" twice, then "D": 1,029 bytes follow the count.
  EXPECT_EQ(peer.Tokens, (Tokens{"~FLM\r", "~p1029\r", "F", "S", "N", "F", "S", "N", "D"}));
  EXPECT_EQ(peer.Sectors[1], Slice(image, 512, 512));
}

// The bytes after the count up to the closing "D": "F" and 512 per sector, "D" "M" after
// sector 1 (or, legacy, an "N"), "N" between later sectors.
TEST(CommControllerPassCount, CountsTheBytesThatFollow) {
  // Worked cases: 256 bytes fill the first sector, 1 + 512 + 1 = 514. One byte more adds "M" and
  // another sector, 514 + 1 + 514 = 1029. Legacy 512 gives "F", 512, "N", "D" = 515, and legacy
  // 1281 gives three sectors, two "N" and "D" = 1542. An empty image counts 0.
  struct TCase {
    int l1;
    bool legacy;
    int count;
  } cases[] = {{768, false, 1029},  {1280, false, 1543}, {256, false, 514},  {100, false, 514},
               {257, false, 1029},  {512, false, 1029},  {513, false, 1029}, {769, false, 1543},
               {1024, false, 1543}, {1280, true, 1029},  {512, true, 515},   {513, true, 1028},
               {1281, true, 1542},  {0, false, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CommControllerPassCount(c.l1, c.legacy), c.count)
        << c.l1 << (c.legacy ? " legacy" : "");
}

// The communication controller part awaits only its start and re-start: a silent loader
// elsewhere does not stop it.
TEST_F(FirmwareLoadingTest, CommControllerDoesNotWaitForSectorReplies) {
  // Each entry names which reply of that kind, counted from 1, is withheld. The 768-byte image
  // needs two sectors, so the transfer has to get past all three silences.
  FPeer.SilentAt[TFlashPeer::kOpen] = 1;
  FPeer.SilentAt[TFlashPeer::kChecksum] = 1;
  FPeer.SilentAt[TFlashPeer::kDone] = 1;
  EXPECT_TRUE(
      FRouter.FirmwareLoading().LoadRouterFirmware(Qrf(SyntheticImage(768), {}), false, false));
  FPeer.SilentAt = {};
  TFlashPeer silent(FRouter);
  silent.SilentAt[TFlashPeer::kStart] = 2;  // the "M" re-start
  EXPECT_FALSE(
      FRouter.FirmwareLoading().LoadRouterFirmware(Qrf(SyntheticImage(768), {}), false, false));
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Failed to initiate flash mode.");
}

TEST_F(FirmwareLoadingTest, EveryStepFailureHasItsText) {
  using R = TFlashPeer::TReply;
  // `at` picks the occurrence of the reply to withhold, which tells apart steps that share a kind,
  // such as the primary controller's first "D" before the restart and its second at the end.
  struct Case {
    const char* name;
    R silent;
    int at;
    const char* text;
  };
  const Case cases[] = {
      {"fpga", R::kStart, 1, "Failed to initiate flash mode."},
      {"fpga", R::kOpen, 2, "Failed to erase sector."},
      {"fpga", R::kChecksum, 1, "Failed during sector write."},
      {"fpga", R::kNext, 1, "Failed to go to next sector."},
      {"fpga", R::kDone, 1, "Failed to exit flash mode."},
      {"rax", R::kOpen, 1, "Failed to initiate sector flash."},
      {"rax", R::kChecksum, 2, "Failed during sector write."},
      {"rax", R::kNext, 1, "Failed to go to next sector."},
      {"rax", R::kDone, 1, "Failed to exit flash mode."},
      {"primary", R::kStart, 1, "Failed to initiate flash mode."},
      {"primary", R::kOpen, 1, "Failed to erase sector."},
      {"primary", R::kChecksum, 1, "Failed during sector write."},
      {"primary", R::kDone, 1, "Failed to exit flash mode."},  // before the "M"
      {"primary", R::kStart, 2, "Failed to initiate flash mode."},
      {"primary", R::kNext, 1, "Failed to go to next sector."},
      {"primary", R::kDone, 2, "Failed to exit flash mode."},
      {"table", R::kStart, 1, "Failed to initiate flash mode."},
      {"table", R::kErased, 1, "Failed to erase sector."},
      {"table", R::kOpen, 1, "Failed to erase sector."},
  };
  // The table needs both kinds of sector: a blank first one to reach the erase step, and written
  // ones after it to reach the open step.
  for (size_t i = 0; i < FImage.RAXImage.size(); ++i)
    FImage.RAXImage[i] = i < 512 ? 0xFF : 0x22;  // sector 1 blank
  for (const auto& c : cases) {
    TFlashPeer peer(FRouter);
    peer.SilentAt[c.silent] = c.at;
    const std::string what = std::string(c.name) + " " + c.text;
    const std::string name = c.name;
    // Starts as true so that a row whose name matches no loader fails the check below instead of
    // passing unnoticed.
    bool ok = true;
    if (name == "fpga") ok = FRouter.FirmwareLoading().LoadFPGAFirmware(Fpga(1024));
    if (name == "rax") ok = FRouter.FirmwareLoading().LoadRAXModuleFirmware(Rax(1024), 3);
    // The legacy layout is switched on for the `kNext` row alone, where an "N" directly follows
    // the first sector. The other rows need the normal layout for its "D" and "M" pair.
    if (name == "primary")
      ok = FRouter.FirmwareLoading().LoadRouterFirmware(Qrf({}, SyntheticImage(1500)), false,
                                                        c.silent == R::kNext);
    if (name == "table") ok = FRouter.FirmwareLoading().LoadRAXCommandTable(FImage, 2);
    EXPECT_FALSE(ok) << what;
    EXPECT_EQ(FRouter.Channel().LastStatus(), c.text) << what << ": " << peer.Joined();
    EXPECT_FALSE(FRouter.Channel().Flashing()) << what;
  }
}

TEST_F(FirmwareLoadingTest, BayOutsideOneToFourSendsNoLoadCommand) {
  // The file itself is valid, so the bay is what causes the refusal. 5 and 0 are the nearest
  // values on either side of the allowed range.
  EXPECT_FALSE(FRouter.FirmwareLoading().LoadRAXModuleFirmware(Rax(512), 5));
  EXPECT_FALSE(FRouter.FirmwareLoading().LoadRAXCommandTable(FImage, 0));
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Failed to initiate flash mode.");
  EXPECT_TRUE(FPeer.Tokens.empty());
}

TEST_F(FirmwareLoadingTest, FilesThatCannotBeUsedAreRefusedBeforeAnythingIsSent) {
  const std::string missing = FDir.Path() + "/missing.rax";
  const std::string badTag = FDir.Write("tag.bin", Bytes(40, 0x00));
  const std::string badVersion =
      FDir.Write("v.rax", ModuleFile(kModuleTypeRAX, SyntheticImage(10), 2));
  // The header promises 600 image bytes; the file holds 599.
  const std::string shortRax =
      FDir.Write("short.rax", ModuleFile(kModuleTypeRAX, SyntheticImage(600), 1, 1));
  const std::string shortFpga =
      FDir.Write("short.fpw", ModuleFile(kModuleTypeXilinx, SyntheticImage(600), 1, 1));
  // Removing the last byte after the file is built leaves the header promising one byte more than
  // the file holds.
  Bytes qrf = QRFFile({}, SyntheticImage(600));
  qrf.pop_back();
  const std::string shortQrf = FDir.Write("short.qrf", qrf);
  // A well-formed file of the other module type under a .rax name: the type in the header decides,
  // not the extension.
  const std::string wrongType =
      FDir.Write("fpga.rax", ModuleFile(kModuleTypeXilinx, SyntheticImage(10)));

  auto q = [](const std::string& f) { return "\"" + f + "\""; };
  struct Case {
    // Holds the load as a callable so that it runs inside the loop, just before its status is
    // read, and not while the table is being built.
    std::function<bool()> load;
    std::string text;
  };
  const Case cases[] = {
      {[&] { return FRouter.FirmwareLoading().LoadRAXModuleFirmware(missing, 1); },
       "The file " + q(missing) +
           " could not be opened because of an internal error. Restart the application and try "
           "again."},
      {[&] { return FRouter.FirmwareLoading().LoadRAXModuleFirmware(FDir.Path(), 1); },
       "The file " + q(FDir.Path()) + " cannot be read: it is a folder, not a file."},
      {[&] { return FRouter.FirmwareLoading().LoadRouterFirmware("/dev/zero", false, false); },
       "The file \"/dev/zero\" cannot be read: it is a character device, not a regular file."},
      {[&] { return FRouter.FirmwareLoading().LoadRAXModuleFirmware(badTag, 1); },
       "The file " + q(badTag) + " does not appear to be a valid RAX firmware file."},
      {[&] { return FRouter.FirmwareLoading().LoadRAXModuleFirmware(wrongType, 1); },
       "The file " + q(wrongType) + " does not appear to be a valid RAX firmware file."},
      {[&] { return FRouter.FirmwareLoading().LoadRAXModuleFirmware(badVersion, 1); },
       "The firmware file " + q(badVersion) + " is a version not supported by this application."},
      {[&] { return FRouter.FirmwareLoading().LoadRAXModuleFirmware(shortRax, 1); },
       "The file " + q(shortRax) + " does not appear to be a valid RAX firmware file."},
      {[&] { return FRouter.FirmwareLoading().LoadFPGAFirmware(shortFpga); },
       "The file " + q(shortFpga) + " does not appear to be a valid FPGA firmware file."},
      {[&] { return FRouter.FirmwareLoading().LoadRouterFirmware(shortQrf, false, false); },
       "The file " + q(shortQrf) + " does not appear to be a valid QRF firmware file."},
      {[&] { return FRouter.FirmwareLoading().LoadRouterFirmware(badTag, false, false); },
       "The file " + q(badTag) + " does not appear to be a valid QRF firmware file."},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.load());
    // A header that does not fit its file adds the reason ("Its image of ... reaches past ...").
    const std::string& status = FRouter.Channel().LastStatus();
    EXPECT_TRUE(status == c.text || status.starts_with(c.text + " It")) << status;
    // The truncated files are recognised by their names, which appear in the expected text, and
    // these must also state the reason.
    if (c.text.find("short") != std::string::npos) {
      EXPECT_NE(status.find("reaches past the end of the file"), std::string::npos) << status;
    }
  }
  // One peer listened throughout, so this covers all the refused files together.
  EXPECT_TRUE(FPeer.Tokens.empty());
  EXPECT_FALSE(FRouter.Channel().Flashing());
}

TEST_F(FirmwareLoadingTest, AFileWithoutAnImageCompletesWithoutSending) {
  const std::string empty = FDir.Write("empty.fpw", ModuleFile(kModuleTypeXilinx, {}));
  EXPECT_TRUE(FRouter.FirmwareLoading().LoadFPGAFirmware(empty));
  // With no image bytes there is no sector to send, so flash mode is never requested and the load
  // still counts as a success.
  EXPECT_EQ(FPeer.Statuses, (Tokens{"Completed.", ""}));
  EXPECT_TRUE(FPeer.Tokens.empty());
}

}  // namespace
}  // namespace kel
