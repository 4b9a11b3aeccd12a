// A reply that comes after its time-out, on a line paced at 9600 baud both ways. Replies carry no
// address: had the read repeated its request at once, the late reply would have answered the
// repeat and the repeat's own reply the request after it, every later piece one place off.
#include <gtest/gtest.h>

#include "support/PtyLineTest.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "sim/SimRAX.h"

namespace kel {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kBase = 0x8000;  // the RAX-232's source lookup table
constexpr int kLength = 160;        // ten requests

class LateReplyTest : public PtyLineTest {
 protected:
  // The reply to the module's `late`-th memory request comes `delay` after it (the simulator's
  // clock is real whatever the time scale).
  void Connect(double timeScale, int late, std::chrono::milliseconds delay) {
    kelsim::TSimOptions options;
    options.Pace9600 = true;
    OpenLine(options, {timeScale, 1, 0, {}});
    Bytes pattern(kLength);
    for (int i = 0; i < kLength; ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 3);
    Sim().Bays().RAX(1)->WriteMemory(kBase, pattern);
    FRouter->OnProtocolWrite = [this, late, delay](const char* pc, int len) {
      if (std::string_view(pc, static_cast<size_t>(len)).starts_with("~EAR") && ++FRequests == late)
        Sim().Faults().DelayNext(delay);
      FLine->Write(pc, len);
    };
  }

  // The module read, and what the module holds there.
  void ExpectReadWhole() {
    Bytes read(kLength, 0);
    ASSERT_TRUE(FRouter->Reading().ReadModuleMemory(read.data(), kLength, 1, kBase))
        << FRouter->Channel().LastStatus();
    EXPECT_EQ(read, Sim().Bays().RAX(1)->ReadMemory(kBase, kLength));
    EXPECT_EQ(FRequests, kLength / 16 + 1) << "one repeat, for the request that timed out";
    EXPECT_EQ(FStatuses, std::vector<std::string>{"Unable to read memory. Retrying, #1"});
    EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  }

  std::atomic<int> FRequests{0};
};

// Time-outs a tenth of their length: the 5 s wait is 0.5 s, the late-reply window 0.2 s, and the
// reply comes 0.1 s after its time-out, while the application waits out the window.
TEST_F(LateReplyTest, ALateModuleReplyNeverCompletesALaterRequest) {
  for (const int late : {1, 4, 10}) {
    SCOPED_TRACE(late);
    FRequests = 0;
    FStatuses.clear();
    Connect(0.1, late, 600ms);
    ExpectReadWhole();
    TearDown();
  }
}

// Every interval at its real length: the reply comes 6 s after its request, a second after the
// 5 s time-out, inside the 2 s window.
TEST_F(LateReplyTest, ALateModuleReplyAtTheRealIntervals) {
  Connect(1.0, 3, 6000ms);
  ExpectReadWhole();
}

// A query's reply as one text ("type,name,version" for an identification).
using TQuery = std::function<std::string(TRouterInterface&)>;

std::string StatusBlockOf(TRouterInterface& router, TVOKID id) {
  std::array<uint8_t, kStatusBlockSize> block;
  router.Status().ReadControllerStatusBlock(id, block);
  return std::string(block.begin(), block.end());
}

std::string IdentityOf(TRouterInterface& router, int bay) {
  std::string type, version, name;
  router.Status().IdentifyModule(bay, type, version, name);
  return type.empty() ? std::string() : type + "," + name + "," + version;
}

struct TLateCase {
  const char* Name;
  int RouterKind;
  kelsim::TSimBayKinds Bays;
  const char* LateCommand;  // the first request; its reply comes `Delay` after it
  std::chrono::milliseconds Delay;
  TQuery First, Next;
};

class LateQueryTest : public LateReplyTest {
 protected:
  // The first query times out; its late reply arrives while the next one is asked (or its wait
  // for the late-reply window runs). The next query must get its own reply, the one it gets on a
  // quiet line afterwards, which is not the first query's.
  void Run(const TLateCase& c, double timeScale) {
    SCOPED_TRACE(c.Name);
    kelsim::TSimOptions options;
    options.Pace9600 = true;
    options.RouterKind = c.RouterKind;
    if (c.RouterKind == 1) options.RouterVersion = "HQ 1.0.3";
    options.Bays = c.Bays;
    OpenLine(options, {timeScale, 1, 0, {}});
    bool delayed = false;
    FRouter->OnProtocolWrite = [&](const char* pc, int len) {
      if (!delayed && std::string_view(pc, static_cast<size_t>(len)) == c.LateCommand) {
        delayed = true;
        Sim().Faults().DelayNext(c.Delay);
      }
      FLine->Write(pc, len);
    };
    EXPECT_EQ(c.First(*FRouter), "") << "the first request must time out";
    const std::string next = c.Next(*FRouter);
    const std::string own = c.Next(*FRouter);
    EXPECT_EQ(next, own);
    EXPECT_NE(own, c.First(*FRouter)) << "a late reply must be told from the next one's";
    EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
    TearDown();
  }
};

const kelsim::TSimBayKinds kRaxAndPgx = {
    kelsim::TSimModuleKind::RAX232, kelsim::TSimModuleKind::PGX11, kelsim::TSimModuleKind::None,
    kelsim::TSimModuleKind::None};
const kelsim::TSimBayKinds kRaxAlone = {kelsim::TSimModuleKind::RAX232,
                                        kelsim::TSimModuleKind::None, kelsim::TSimModuleKind::None,
                                        kelsim::TSimModuleKind::None};

// Time-outs at half their length (a query's 2.5 s, an identification's 0.25 s): the late reply
// comes a fifth of the time-out after it, inside the late-reply window (1 s). At a fifth of their
// length the margins were a fifth of a second, which a loaded machine's pty can miss.
TEST_F(LateQueryTest, ALateReplyNeverCompletesTheNextRequestOfAnyKind) {
  using namespace std::chrono_literals;
  const TQuery routerVersion = [](TRouterInterface& r) { return r.Status().ReadRouterVersion(); };
  const TQuery commVersion = [](TRouterInterface& r) { return r.Status().ReadCommVersion(); };
  const TLateCase cases[] = {
      // "HQ 1.0.3" holds "1.0.3", which completes the communications processor's query.
      {"router version, then the comm version", 1, kRaxAlone, "~V\r", 3000ms, routerVersion,
       commVersion},
      // ">V 1.0.5" holds "1.0", which completes the router's version query.
      {"comm version, then the router version", 1, kRaxAlone, "~FV\r", 3000ms, commVersion,
       routerVersion},
      {"status block of A, then B", 2, kRaxAlone, "~F#Z1\r", 3000ms,
       [](TRouterInterface& r) {
         const std::string block = StatusBlockOf(r, TVOKID::VOKA);
         return block == std::string(kStatusBlockSize, '\0') ? std::string() : block;
       },
       [](TRouterInterface& r) { return StatusBlockOf(r, TVOKID::VOKB); }},
      {"identification of A, then B's module", 2, kRaxAndPgx, "~EAV\r", 375ms,
       [](TRouterInterface& r) { return IdentityOf(r, 1); },
       [](TRouterInterface& r) { return IdentityOf(r, 2); }},
      {"identification of A, then an empty bay B", 2, kRaxAlone, "~EAV\r", 375ms,
       [](TRouterInterface& r) { return IdentityOf(r, 1); },
       [](TRouterInterface& r) { return IdentityOf(r, 2); }},
  };
  for (const auto& c : cases) Run(c, 0.5);
}

// At the real intervals: the router's version comes 6 s after its request, a second after the
// 5 s time-out, inside the 2 s window, and must not pass for the communications processor's.
TEST_F(LateQueryTest, ALateVersionReplyAtTheRealIntervals) {
  using namespace std::chrono_literals;
  Run({"router version, then the comm version", 1, kRaxAlone, "~V\r", 6000ms,
       [](TRouterInterface& r) { return r.Status().ReadRouterVersion(); },
       [](TRouterInterface& r) { return r.Status().ReadCommVersion(); }},
      1.0);
}

}  // namespace
}  // namespace kel
