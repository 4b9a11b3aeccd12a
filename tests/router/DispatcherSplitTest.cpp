// However the port cuts the received bytes into chunks, the dispatcher must come to the same
// completions, values and texts. The reply streams are recorded from the simulator answering real
// operations (both router kinds, CR and CR LF line ends, noise on the line), each reply with the
// state that awaited it; they are then replayed whole, byte by byte and in random cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "router/TransferArithmetic.h"
#include "sim/SimModules.h"
#include "sim/SimRAX.h"
#include "sim/Simulator.h"
#include "support/InProcessLink.h"

namespace kel {
namespace {

// The bytes that answered one transaction, and what awaited them.
struct TExchange {
  bool Flashing = false;
  int32_t State = pcNone;
  std::string Bytes;
};

// What the dispatcher made of one exchange, and what it made of the stream as a whole.
struct TOutcome {
  std::vector<int32_t> States;
  std::vector<int32_t> Values;
  std::vector<std::string> Texts;
  std::vector<uint32_t> PushToTalk;
  int Queued = 0;
  bool operator==(const TOutcome&) const = default;
};

std::string Shown(const TOutcome& o) {
  std::string s;
  for (size_t i = 0; i < o.States.size(); ++i)
    s += std::to_string(i) + ": state " + std::to_string(o.States[i]) + " value " +
         std::to_string(o.Values[i]) + " text \"" + o.Texts[i] + "\"\n";
  s += "push-to-talk:";
  for (auto m : o.PushToTalk) s += " " + std::to_string(m);
  return s + "\nqueued " + std::to_string(o.Queued);
}

// Runs operations against the simulator and keeps every reply with the state that was pending
// when it came: replies that follow a write start a new exchange.
class TRecorder {
 public:
  // staleFLines: every sector acknowledgement is recorded behind an "F" line, an old reply that
  // must never be taken for it (the live run gets the plain replies). paging: every third reply
  // in flashing mode is followed by a push-to-talk line, as a router sends one between replies.
  TRecorder(kelsim::TSimOptions options, bool staleFLines, bool paging)
      : FSim(options), FRouter(FTiming, FPump) {
    FRouter.NewRouterExperience = options.RouterKind == 2;
    FRouter.OnProtocolWrite = [this](const char* pc, int len) {
      FWrote = true;
      FSim.Receive(reinterpret_cast<const uint8_t*>(pc), static_cast<size_t>(len));
    };
    FSim.SetOutput([this, staleFLines, paging](const uint8_t* data, size_t len) {
      if (FWrote || FExchanges.empty())
        FExchanges.push_back(
            {FRouter.Channel().Flashing(), FRouter.Channel().PendingCommand(), {}});
      FWrote = false;
      if (staleFLines && FRouter.Channel().PendingCommand() == pcFlashAck)
        FExchanges.back().Bytes += "F\r";
      FExchanges.back().Bytes.append(reinterpret_cast<const char*>(data), len);
      const bool flashing = FRouter.Channel().Flashing();
      FRouter.ProcessReceivedData(data, static_cast<int>(len));
      if (paging && flashing && ++flashRFEplies % 3 == 0) {
        ++FPages;
        FSim.PushPTT(FPages % 16);  // goes out right after this reply
      }
    });
  }
  ~TRecorder() { FSim.SetOutput({}); }

  kelsim::TSimulator& Sim() { return FSim; }
  TRouterInterface& Router() { return FRouter; }
  std::vector<TExchange> Take() { return std::move(FExchanges); }
  int Pages() const { return FPages; }

 private:
  testing::TVirtualTiming FTiming{0.01};
  testing::TVirtualPump FPump{FTiming};
  kelsim::TSimulator FSim;
  TRouterInterface FRouter;
  bool FWrote = false;
  int flashRFEplies = 0;
  int FPages = 0;
  std::vector<TExchange> FExchanges;
};

// `pages`: the push-to-talk lines the stream holds.
std::vector<TExchange> Record(int kind, bool crLf, bool noise, bool staleFLines, bool paging,
                              int& pages) {
  kelsim::TSimOptions options;
  options.RouterKind = kind;
  options.CrLf = crLf;
  options.Bays = {kelsim::TSimModuleKind::RAX232, kelsim::TSimModuleKind::PGX11,
                  kelsim::TSimModuleKind::None, kelsim::TSimModuleKind::None};
  TRecorder rec(options, staleFLines, paging);
  TRouterInterface& r = rec.Router();
  TRouterImage image;
  // Every reply at once, so each comes while its own state is pending.
  rec.Sim().Bays().RAX(1)->SetLearning(0, std::chrono::milliseconds(0));
  auto garbage = [&] {
    if (noise) rec.Sim().Faults().GarbageBeforeNext({12, true, false});
  };
  r.Status().ReadRouterVersion();
  garbage();
  r.Status().ReadCommVersion();
  r.Status().ReadConnectStatus();
  int number = 0;
  std::string text;
  r.Status().ReadControllerVersion(TVOKID::VOKA, number, text);
  garbage();
  r.Status().ReadControllerMode(TVOKID::VOKB);
  r.Status().ReadControllerChecksum(TVOKID::VOKA);
  r.Status().ReadSubZoneVersion(1);
  std::array<uint8_t, kStatusBlockSize> block{};
  r.Status().ReadControllerStatusBlock(TVOKID::VOKA, block);
  r.Reading().ReadControllerTable(image, 0);
  garbage();
  r.Reading().ReadRouterOptionsTable(image);
  rec.Sim().PushPTT(0x5);
  std::string type, version, name;
  r.Status().IdentifyModule(1, type, version, name);
  uint8_t memory[16];
  r.Reading().ReadModuleMemory(memory, 16, 1, 0x0100);
  r.Bays().StartLearnKey(7, 1);
  r.Bays().ReadLearnedKeyUpload(1);
  r.Bays().SendIRKey(7, 1);
  r.Bays().ReadVoxDelay(2);
  r.Bays().WriteVoxDelay(2048, 2);
  r.Uploads().FlashSourceTable(image, TVOKID::VOKA);
  garbage();
  r.Uploads().FlashRouterOptionsTable(image);
  // Blank sectors are erased ("E" right after the start and between written sectors).
  std::fill(image.RAXImage.begin(), image.RAXImage.end(), kErasedByte);
  std::fill(image.RAXImage.begin() + 1024, image.RAXImage.begin() + 1536, 0x42);
  r.FirmwareLoading().LoadRAXCommandTable(image, 1);
  r.Status().ReadRouterVersion();
  pages = rec.Pages() + 1;
  return rec.Take();
}

// Feeds the exchanges in order, each after its state was begun. A chunk takes a cut of what has
// arrived so far; once the awaited reply has completed its state the next transaction begins,
// and what is left of the reply (a line end, say) comes after that, as on a real line where the
// program answers while the tail is still on its way. A reply that completes nothing times out.
TOutcome Replay(const std::vector<TExchange>& exchanges, const std::function<size_t(size_t)>& cut) {
  TBlockingPump pump;
  TRealTiming timing;
  TRouterInterface router(timing, pump);
  TOutcome out;
  router.OnPTTChange = [&out](TVOKS z) { out.PushToTalk.push_back(z.Mask()); };
  std::string arrived;
  auto feed = [&](size_t n) {
    try {
      router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(arrived.data()),
                                 static_cast<int>(n));
    } catch (const ERouterError&) {
      // Reported per chunk; the bytes stay queued all the same.
    }
    arrived.erase(0, n);
  };
  for (const TExchange& e : exchanges) {
    router.Channel().SetFlashing(e.Flashing);
    if (e.State != pcNone) router.Channel().BeginCommand(e.State);
    arrived += e.Bytes;
    while (!arrived.empty()) {
      feed(std::clamp<size_t>(cut(arrived.size()), 1, arrived.size()));
      if (e.State != pcNone && router.Channel().PendingCommand() != e.State) break;
    }
    if (e.State != pcNone && router.Channel().PendingCommand() == e.State)
      router.Channel().ReplyTimerExpired();
    out.States.push_back(router.Channel().PendingCommand());
    out.Values.push_back(router.Channel().ReplyValue());
    out.Texts.push_back(router.Channel().ReplyText());
  }
  router.Channel().SetFlashing(false);
  while (!arrived.empty()) feed(arrived.size());
  out.Queued = router.Channel().QueuedBytes();
  return out;
}

struct TStreamKind {
  const char* name;
  int kind;
  bool crLf;
  bool noise;
  bool staleFLines;
  bool paging = false;
};

const TStreamKind kKinds[] = {
    {"Version2", 2, false, false, false},
    {"Version1CrLf", 1, true, false, false},
    {"Version2CrLfWithNoise", 2, true, true, false},
    {"Version1WithNoise", 1, false, true, false},
    {"StaleFLinesBeforeTheAcks", 2, false, false, true},
    {"Version2PagingDuringTransfers", 2, false, false, false, true},
    {"Version1CrLfPagingDuringTransfers", 1, true, false, false, true},
};

class DispatcherSplits : public ::testing::TestWithParam<TStreamKind> {};

TEST_P(DispatcherSplits, EveryCutOfTheStreamGivesTheSameResults) {
  const auto& k = GetParam();
  int pages = 0;
  const std::vector<TExchange> exchanges =
      Record(k.kind, k.crLf, k.noise, k.staleFLines, k.paging, pages);
  ASSERT_GT(exchanges.size(), 40u);

  const TOutcome whole = Replay(exchanges, [](size_t n) { return n; });
  // The recording holds real answers: most exchanges completed their state (an F line ahead of
  // an acknowledgement is taken for it, and the transfer falls out of step from there on).
  const auto completed = std::count(whole.States.begin(), whole.States.end(), pcNone);
  if (!k.staleFLines) {
    EXPECT_GT(completed, static_cast<long>(exchanges.size() * 3 / 4)) << Shown(whole);
  }
  // Every push-to-talk line reached the event, in flashing mode too.
  if (!k.noise) {
    EXPECT_EQ(whole.PushToTalk.size(), static_cast<size_t>(pages)) << Shown(whole);
  }

  const TOutcome bytewise = Replay(exchanges, [](size_t) { return size_t{1}; });
  EXPECT_EQ(bytewise, whole) << "byte by byte\n" << Shown(bytewise) << "\nwhole\n" << Shown(whole);

  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed * 7919 + static_cast<uint32_t>(k.kind));
    // Mostly short reads, as a port delivers them at 9600 baud, now and then a long one.
    auto cut = [&random](size_t) {
      return random() % 4 == 0 ? size_t{1} + random() % 255 : size_t{1} + random() % 6;
    };
    const TOutcome split = Replay(exchanges, cut);
    EXPECT_EQ(split, whole) << "seed " << seed << "\n"
                            << Shown(split) << "\nwhole\n"
                            << Shown(whole);
  }
}

// Noise without a line end: what is dropped of it, and so what stays queued for a flashing mode
// that may follow (where the next bytes are taken raw), must not depend on where the reads ended.
TEST(DispatcherSplitsOverLongLines, TheRestOfADroppedLineIsNeverQueued) {
  const std::string noise(300, 'Y');
  auto queuedAfter = [&noise](size_t piece) {
    TBlockingPump pump;
    TRealTiming timing;
    TRouterInterface router(timing, pump);
    router.Channel().BeginCommand(pcRouterVersion);
    for (size_t at = 0; at < noise.size(); at += piece)
      router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(noise.data() + at),
                                 static_cast<int>(std::min(piece, noise.size() - at)));
    const int queued = router.Channel().QueuedBytes();
    router.ProcessReceivedData(reinterpret_cast<const uint8_t*>("\rV 2.0\r"), 7);
    return std::make_pair(queued, router.Channel().ReplyText());
  };
  const auto whole = queuedAfter(noise.size());
  EXPECT_EQ(whole.first, 0);
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{256}})
    EXPECT_EQ(queuedAfter(piece), whole) << "in pieces of " << piece;
}

// Raw bytes left from flashing mode while the rest of a dropped line is still awaited: back in
// normal mode they are dealt with before what comes next, so the queue holds no more than one
// line's worth, and the same whatever the cut of what follows.
TEST(DispatcherSplitsOverLongLines, AFlashingBacklogIsDrainedWhileALineIsDropped) {
  auto queuedAfter = [](const std::string& last, size_t piece) {
    TBlockingPump pump;
    TRealTiming timing;
    TRouterInterface router(timing, pump);
    auto feed = [&router](const std::string& bytes, size_t n) {
      for (size_t at = 0; at < bytes.size(); at += n) {
        try {
          router.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data() + at),
                                     static_cast<int>(std::min(n, bytes.size() - at)));
        } catch (const ERouterError&) {
          // nothing awaited in flashing mode: reported, the bytes stay queued
        }
      }
    };
    router.Channel().BeginCommand(pcRouterVersion);
    feed(std::string(300, 'Y'), 300);  // too long: dropped, its rest still to come
    router.Channel().SetFlashing(true);
    feed(std::string(300, 'Z'), 300);
    router.Channel().SetFlashing(false);
    feed(last, piece);
    return router.Channel().QueuedBytes();
  };
  const std::string noLineEnd = "YYY";
  const std::string lineEnd = "YYY\rV 2.";
  for (const size_t piece : {size_t{1}, size_t{2}, size_t{100}}) {
    EXPECT_LE(queuedAfter(noLineEnd, piece), TRouterChannel::kMaxLineLength) << piece;
    EXPECT_EQ(queuedAfter(lineEnd, piece), 4) << "in pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(RecordedStreams, DispatcherSplits, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kel
