// A reply that comes after its time-out, on a line paced at 9600 baud both ways. Replies carry no
// address: had the read repeated its request at once, the late reply would have answered the
// repeat and the repeat's own reply the request after it, every later piece one place off.
#include <gtest/gtest.h>

#include "support/PtyLineTest.h"

#include <atomic>
#include <chrono>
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
    router_->OnProtocolWrite = [this, late, delay](const char* pc, int len) {
      if (std::string_view(pc, static_cast<size_t>(len)).starts_with("~EAR") && ++requests_ == late)
        Sim().Faults().DelayNext(delay);
      serial_->Write(pc, len);
    };
  }

  // The module read, and what the module holds there.
  void ExpectReadWhole() {
    Bytes read(kLength, 0);
    ASSERT_TRUE(router_->ReadModuleMemory(read.data(), kLength, 1, kBase)) << router_->LastStatus();
    EXPECT_EQ(read, Sim().Bays().RAX(1)->ReadMemory(kBase, kLength));
    EXPECT_EQ(requests_, kLength / 16 + 1) << "one repeat, for the request that timed out";
    EXPECT_EQ(statuses_, std::vector<std::string>{"Unable to read memory. Retrying, #1"});
    EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
  }

  std::atomic<int> requests_{0};
};

// Time-outs a tenth of their length: the 5 s wait is 0.5 s, the late-reply window 0.2 s, and the
// reply comes 0.1 s after its time-out, while the application waits out the window.
TEST_F(LateReplyTest, ALateModuleReplyNeverCompletesALaterRequest) {
  for (const int late : {1, 4, 10}) {
    SCOPED_TRACE(late);
    requests_ = 0;
    statuses_.clear();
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

}  // namespace
}  // namespace kel
