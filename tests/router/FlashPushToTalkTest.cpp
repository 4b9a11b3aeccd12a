// Push-to-talk lines come whenever someone pages, also in the middle of a flash transfer whose
// replies are matched byte by byte: each must reach the push-to-talk event and never be taken
// for an acknowledgement, a checksum or a marker, wherever it falls between the replies.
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
using Chunks = std::vector<std::string>;

struct TPosition {
  const char* Name;
  TFlashPeer::TReply Kind;
  int Nth;
  // The chunks sent in place of the reply, given the push-to-talk line.
  Chunks (*Place)(const std::string& line, const std::string& reply);
  bool IsPushToTalk;  // the line fires the event (otherwise it must fire nothing)
};

Chunks Before(const std::string& line, const std::string& reply) {
  return {line + reply};
}
Chunks InItsOwnChunk(const std::string& line, const std::string& reply) {
  return {line, reply};
}
Chunks CutAfterThePrefix(const std::string& line, const std::string& reply) {
  return {line.substr(0, 1), line.substr(1) + reply};
}
Chunks BetweenTheDigits(const std::string& line, const std::string& reply) {
  return {reply.substr(0, 1) + line + reply.substr(1)};
}
Chunks NotALine(const std::string&, const std::string& reply) {
  return {"Px\r" + reply};
}
Chunks PWithoutMask(const std::string&, const std::string& reply) {
  return {"P\r" + reply};
}

const TPosition kPositions[] = {
    {"BeforeFlashStart", TFlashPeer::kStart, 1, Before, true},
    {"BeforeTheFirstAcknowledgement", TFlashPeer::kOpen, 1, Before, true},
    {"BeforeALaterAcknowledgement", TFlashPeer::kOpen, 2, InItsOwnChunk, true},
    {"BeforeAChecksum", TFlashPeer::kChecksum, 1, Before, true},
    {"BeforeAChecksumCutInTwo", TFlashPeer::kChecksum, 2, CutAfterThePrefix, true},
    {"BetweenTheChecksumDigits", TFlashPeer::kChecksum, 2, BetweenTheDigits, true},
    {"BeforeNext", TFlashPeer::kNext, 1, Before, true},
    {"BeforeErased", TFlashPeer::kErased, 3, Before, true},
    {"BeforeFlashDone", TFlashPeer::kDone, 1, Before, true},
    {"ACompleteLineThatIsNotPushToTalkBeforeTheAcknowledgement", TFlashPeer::kOpen, 1, NotALine,
     false},
    {"APWithoutAMaskBeforeTheAcknowledgement", TFlashPeer::kOpen, 2, PWithoutMask, false},
};

struct TLineKind {
  const char* Name;
  const char* LineEnd;
  bool ByteByByte;
};

const TLineKind kLineKinds[] = {
    {"CrWhole", "\r", false},
    {"CrLfWhole", "\r\n", false},
    {"CrByteByByte", "\r", true},
    {"CrLfByteByByte", "\r\n", true},
};

class FlashPushToTalk : public ::testing::TestWithParam<std::tuple<TPosition, TLineKind>> {
 protected:
  FlashPushToTalk() {
    // Sectors 1 and 56 hold data, the rest are blank: every reply kind occurs.
    std::fill(FImage.RAXImage.begin(), FImage.RAXImage.end(), kErasedByte);
    for (size_t i = 0; i < 512; ++i) {
      FImage.RAXImage[i] = static_cast<uint8_t>(i * 7 + 1);
      FImage.RAXImage[FImage.RAXImage.size() - 512 + i] = static_cast<uint8_t>(i * 3 + 2);
    }
    FRouter.OnPTTChange = [this](TVOKS z) { FPushToTalk.push_back(z.Mask()); };
  }

  Tokens TokensOfAQuietLine() {
    testing::TVirtualTiming timing{0.001};
    testing::TVirtualPump pump{timing};
    TRouterInterface router(timing, pump);
    TRouterImage image;
    image.RAXImage = FImage.RAXImage;
    TFlashPeer peer(router);
    EXPECT_TRUE(router.FirmwareLoading().LoadRAXCommandTable(image, 1))
        << router.Channel().LastStatus();
    return peer.Tokens;
  }

  testing::TVirtualTiming FTiming{0.001};
  testing::TVirtualPump FPump{FTiming};
  TRouterInterface FRouter{FTiming, FPump};
  TRouterImage FImage;
  TFlashPeer FPeer{FRouter};
  std::vector<uint32_t> FPushToTalk;
};

TEST_P(FlashPushToTalk, TheTransferGoesOnAndTheLineReachesTheEvent) {
  const auto& [position, line] = GetParam();
  const std::string pushToTalk = std::string("P5") + line.LineEnd;
  FPeer.ByteByByte = line.ByteByByte;
  FPeer.Shape = [&](TFlashPeer::TReply kind, int nth, const std::string& reply) {
    if (kind != position.Kind || nth != position.Nth) return Chunks{reply};
    return position.Place(pushToTalk, reply);
  };

  ASSERT_TRUE(FRouter.FirmwareLoading().LoadRAXCommandTable(FImage, 1))
      << FRouter.Channel().LastStatus();
  // Not one sector repeated: no checksum was taken from the push-to-talk line.
  EXPECT_EQ(FPeer.Tokens, TokensOfAQuietLine());
  EXPECT_EQ(std::count_if(FPeer.Statuses.begin(), FPeer.Statuses.end(),
                          [](const std::string& s) { return s.starts_with("Checksum Failure"); }),
            0);
  ASSERT_EQ(FPeer.Sectors.size(), 2u);
  EXPECT_TRUE(
      std::equal(FPeer.Sectors[0].begin(), FPeer.Sectors[0].end(), FImage.RAXImage.begin()));
  if (position.IsPushToTalk) {
    EXPECT_EQ(FPushToTalk, (std::vector<uint32_t>{TVOKS::FromMask(5).Mask()}));
  } else {
    EXPECT_TRUE(FPushToTalk.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, FlashPushToTalk,
                         ::testing::Combine(::testing::ValuesIn(kPositions),
                                            ::testing::ValuesIn(kLineKinds)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" +
                                  std::get<1>(info.param).Name;
                         });

// A push-to-talk line cut off by the end of flashing mode is a line again: the rest of it, in
// line mode, completes it.
TEST(FlashPushToTalkAtTheEnd, ALineBegunInFlashingModeEndsAsALine) {
  testing::TVirtualTiming timing{0.001};
  testing::TVirtualPump pump{timing};
  TRouterInterface router(timing, pump);
  TRouterImage image;
  std::vector<uint32_t> seen;
  router.OnPTTChange = [&](TVOKS z) { seen.push_back(z.Mask()); };
  router.Channel().SetFlashing(true);
  router.ProcessReceivedData(reinterpret_cast<const uint8_t*>("P1"), 2);
  EXPECT_TRUE(seen.empty());
  router.Channel().SetFlashing(false);
  router.ProcessReceivedData(reinterpret_cast<const uint8_t*>("2\r"), 2);
  EXPECT_EQ(seen, (std::vector<uint32_t>{TVOKS::FromMask(12).Mask()}));
  EXPECT_EQ(router.Channel().QueuedBytes(), 0);
}

}  // namespace
}  // namespace kel
