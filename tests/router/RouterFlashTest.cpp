// The table uploads through the router flash transfer, against a scripted flash loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "router/TransferArithmetic.h"
#include "support/FlashPeer.h"
#include "support/VirtualTiming.h"

namespace kel {
namespace {

using Tokens = std::vector<std::string>;

// Runs whole table uploads through the router interface and checks them from both ends: what a
// scripted flash loader received and what the channel reports afterwards. The fixture fills an
// image with known patterns; a test then uploads the options table or one controller's source
// table and compares the peer's tokens, sectors, progress and statuses with the expected run. The
// tokens go load command, F, S, then N before a further sector or D after the last. Failure tests
// break that sequence at a chosen point and check where the tokens stop and that flashing mode is
// off again.
class RouterFlashTest : public ::testing::Test {
 protected:
  RouterFlashTest() {
    for (int i = 0; i < kRouterOptionsTableSize; ++i)
      FImage.RouterOptionsTable[i] = static_cast<uint8_t>(i * 13 + 1);
    // The id is part of the value, so the same index differs between tables: controller 0 starts
    // 1, 8, 15 and controller 1 starts 2, 9, 16. Sending the wrong table would fail the
    // comparison.
    for (int id = 0; id < kControllerCount; ++id)
      for (int i = 0; i < TRouterImage::ControllerTableSize(id); ++i)
        FImage.ControllerTable(id)[i] = static_cast<uint8_t>(i * 7 + id + 1);
  }

  testing::TVirtualTiming FTiming{0.001};  // 5 s time-outs take 5 ms (of virtual time)
  // Declaration order matters: the pump is built on the timing, the router on both, and the peer
  // on the router.
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  TFlashPeer FPeer{FRouter};
};

TEST(PassCount, FiveHundredFourteenBytesPerSector) {
  // A part-filled sector counts as a whole one: 513 bytes need two, 2 * 514 = 1028, and 28672
  // bytes fill 56, 56 * 514 = 28784. An empty table counts nothing.
  const std::pair<int, int> cases[] = {{1, 514},     {512, 514},     {513, 1028},
                                       {1024, 1028}, {28672, 28784}, {0, 0}};
  for (const auto& [length, count] : cases) EXPECT_EQ(PassCount(length), count) << length;
}

TEST_F(RouterFlashTest, OptionsTableIsFourSectorsPaddedWithZeros) {
  ASSERT_TRUE(FRouter.Uploads().FlashRouterOptionsTable(FImage)) << FRouter.Channel().LastStatus();
  EXPECT_EQ(FPeer.Tokens,
            (Tokens{"~LR\r", "F", "S", "N", "F", "S", "N", "F", "S", "N", "F", "S", "D"}));
  std::vector<uint8_t> sent;
  for (const auto& s : FPeer.Sectors) sent.insert(sent.end(), s.begin(), s.end());
  // 1690 bytes need four sectors of 512, which leaves 2048 - 1690 = 358 bytes of padding. The size
  // is asserted first because the checks below read that far into the vector.
  ASSERT_EQ(sent.size(), 2048u);
  EXPECT_TRUE(
      std::equal(FImage.RouterOptionsTable.begin(), FImage.RouterOptionsTable.end(), sent.begin()));
  EXPECT_TRUE(std::all_of(sent.begin() + 1690, sent.end(), [](uint8_t b) { return b == 0; }));

  // Progress starts afresh in each sector and moves in eighths, with halves rounded to even: 12.5
  // gives 12, 37.5 gives 38, 62.5 gives 62 and 87.5 gives 88.
  const std::vector<int> eighths = {12, 25, 38, 50, 62, 75, 88, 100};
  std::vector<int> want;
  for (int s = 0; s < 4; ++s) want.insert(want.end(), eighths.begin(), eighths.end());
  EXPECT_EQ(FPeer.Progress, want);
  EXPECT_EQ(FPeer.Statuses, (Tokens{"Flashing Router Options Table.", ""}));
  EXPECT_FALSE(FRouter.Channel().Flashing());
  EXPECT_TRUE(std::all_of(FPeer.FlashingAtWrite.begin(), FPeer.FlashingAtWrite.end(),
                          [](bool f) { return f; }));
}

TEST_F(RouterFlashTest, SourceTablesForAllEightControllers) {
  struct Case {
    TVOKID id;
    const char* load;
    const char* status;
    size_t size;
  };
  const Case cases[] = {
      {TVOKID::VOKA, "~LA\r", "Sending VOK A Source Table.", 470},
      {TVOKID::VOKB, "~LB\r", "Sending VOK B Source Table.", 470},
      {TVOKID::VOKC, "~LC\r", "Sending VOK C Source Table.", 470},
      {TVOKID::VOKD, "~LD\r", "Sending VOK D Source Table.", 470},
      {TVOKID::VOKAE, "~LE\r", "Sending VOK A Expansion Device Source Table.", 492},
      {TVOKID::VOKBE, "~LF\r", "Sending VOK B Expansion Device Source Table.", 492},
      {TVOKID::VOKCE, "~LG\r", "Sending VOK C Expansion Device Source Table.", 492},
      {TVOKID::VOKDE, "~LH\r", "Sending VOK D Expansion Device Source Table.", 492},
  };
  for (const auto& c : cases) {
    TFlashPeer peer(FRouter);
    ASSERT_TRUE(FRouter.Uploads().FlashSourceTable(FImage, c.id)) << c.load;
    // One sector, closed with "D": never an "N".
    EXPECT_EQ(peer.Tokens, (Tokens{c.load, "F", "S", "D"})) << c.load;
    const auto& sector = peer.Sectors.at(0);
    const uint8_t* table = FImage.ControllerTable(static_cast<int>(c.id));
    EXPECT_TRUE(std::equal(table, table + c.size, sector.begin())) << c.load;
    // The whole tail must be zeros: 512 - 470 = 42 of them, or 512 - 492 = 20 for an expansion
    // table.
    EXPECT_EQ(std::count(sector.begin() + static_cast<long>(c.size), sector.end(), 0),
              static_cast<long>(512 - c.size))
        << c.load;
    EXPECT_EQ(peer.Progress, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(peer.Statuses, (Tokens{c.status, ""}));
  }
}

TEST_F(RouterFlashTest, BadControllerIdSendsNothing) {
  EXPECT_FALSE(FRouter.Uploads().FlashSourceTable(FImage, static_cast<TVOKID>(8)));
  EXPECT_EQ(FRouter.Channel().LastStatus(), "Bad controller ID.");
  EXPECT_TRUE(FPeer.Tokens.empty());
}

// A sector the router did not receive as sent ends the upload at once: there is no repeat of a
// table sector, and nothing more is sent. The text names the sector and both sums.
TEST_F(RouterFlashTest, AWrongChecksumFailsATableUpload) {
  struct Case {
    const char* name;
    int wrongSector;  // from 1
    bool options;
    size_t tokens;
  };
  // The count is the load command, three tokens for each sector passed, and the F and S of the bad
  // one: sector 2 gives 1 + 3 + 2 = 6, sector 4 gives 1 + 9 + 2 = 12.
  const Case cases[] = {
      {"source table", 1, false, 3},
      {"options table, sector 2", 2, true, 6},
      {"options table, last sector", 4, true, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFlashPeer peer(FRouter);
    int sent = -1;
    peer.Checksum = [&](int n, int sum) {
      if (n != c.wrongSector) return sum;
      sent = sum;
      // Adding 0x5A modulo 256 cannot give back the same sum; a sum of 200 becomes 34.
      return (sum + 0x5A) % 256;
    };
    EXPECT_FALSE(c.options ? FRouter.Uploads().FlashRouterOptionsTable(FImage)
                           : FRouter.Uploads().FlashSourceTable(FImage, TVOKID::VOKB));
    EXPECT_EQ(FRouter.Channel().LastStatus(),
              "Sector " + std::to_string(c.wrongSector) +
                  " did not reach the router intact: the router's checksum is " +
                  std::to_string((sent + 0x5A) % 256) + ", the data sent adds up to " +
                  std::to_string(sent) + ". Send the table again.");
    EXPECT_EQ(peer.Tokens.size(), c.tokens) << peer.Joined();
    EXPECT_FALSE(FRouter.Channel().Flashing());
  }
}

// Every awaited reply, when it never comes, ends the transfer with its own text and nothing more
// is sent.
TEST_F(RouterFlashTest, EveryMissingReplyFailsWithItsText) {
  struct Case {
    TFlashPeer::TReply silent;
    int at;
    const char* text;
    size_t tokens;  // sent before giving up
  };
  // The opening and checksum replies are both awaited after S, so the text tells them apart, not
  // the count: sector 1 stops at 3 tokens, sector 2 at 6, sector 3 at 9. A missing next reply
  // comes after the N, 9 + 1 = 10, and D is the 13th token of a full run.
  const Case cases[] = {
      {TFlashPeer::kStart, 1, "Failed to initiate flash mode.", 1},
      {TFlashPeer::kOpen, 1, "Failed to erase sector.", 3},
      {TFlashPeer::kOpen, 3, "Failed to erase sector.", 9},
      {TFlashPeer::kChecksum, 2, "Failed during sector write.", 6},
      {TFlashPeer::kNext, 3, "Failed to go to next sector.", 10},
      {TFlashPeer::kDone, 1, "Failed to exit flash mode.", 13},
  };
  for (const auto& c : cases) {
    TFlashPeer peer(FRouter);
    peer.SilentAt[c.silent] = c.at;
    EXPECT_FALSE(FRouter.Uploads().FlashRouterOptionsTable(FImage)) << c.text;
    EXPECT_EQ(FRouter.Channel().LastStatus(), c.text);
    EXPECT_EQ(peer.Tokens.size(), c.tokens) << c.text << ": " << peer.Joined();
    EXPECT_FALSE(FRouter.Channel().Flashing());
  }
}

// Flashing mode is off even when the write itself raises.
TEST_F(RouterFlashTest, FlashingModeEndsWhenTheWriteThrows) {
  FRouter.OnProtocolWrite = [](const char*, int) { throw std::runtime_error("line gone"); };
  // The exception has to reach the caller as it is, not become a false result, with the flashing
  // flag cleared on the way out.
  EXPECT_THROW(FRouter.Uploads().FlashSourceTable(FImage, TVOKID::VOKA), std::runtime_error);
  EXPECT_FALSE(FRouter.Channel().Flashing());
}

// The pause before each "N" is the timing service's 100 ms: three of them at real time.
TEST(RouterFlashTiming, OptionsTableWaitsBeforeEachNext) {
  TBlockingPump pump;
  TRealTiming timing;
  TRouterInterface router(timing, pump);
  TRouterImage image;
  TFlashPeer peer(router);
  const auto start = TTiming::Clock::now();
  ASSERT_TRUE(router.Uploads().FlashRouterOptionsTable(image));
  // Checked as a lower bound, so a slow machine cannot fail it.
  EXPECT_GE(TTiming::Clock::now() - start, std::chrono::milliseconds(300));
}

}  // namespace
}  // namespace kel
