// Whatever arrives on the line, in whatever chunks and whatever state is pending, the receive entry
// must not crash, overrun or leak, and the queue must stay bounded in normal mode. And however the
// port cut the bytes into chunks, the dispatcher comes to the same results: every step is also
// fed byte by byte to a second router interface, and the two must agree after each step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "router/RouterInterface.h"
#include "serial/BHOM.h"

namespace {

constexpr int32_t kStates[] = {
    kel::pcNone,           kel::pcTimedOut,          kel::pcRouterVersion,
    kel::pcCommVersion,    kel::pcControllerVersion, kel::pcConnectStatus,
    kel::pcControllerMode, kel::pcRouterMemory,      kel::pcModuleId,
    kel::pcFPGAStart,      kel::pcModuleMemory,      kel::pcChecksum,
    kel::pcSubZoneVersion, kel::pcFlashStart,        kel::pcFlashAck,
    kel::pcFlashChecksum,  kel::pcFlashNext,         kel::pcFlashDone,
    kel::pcFlashErased,    kel::pcLearnUpload,       kel::pcLearnStart,
    kel::pcVoxRead,        kel::pcLevelRead,         kel::pcTransferProgress,
    kel::pcStatusBlock,
};

struct TSide {
  kel::TRouterInterface router;
  std::string ptt;
  bool overflowed = false;  // a full queue keeps what fits of a byte-wise feed: results part

  TSide() {
    router.OnPTTChange = [this](kel::TVOKS z) { ptt += static_cast<char>('0' + z.Mask()); };
  }
  void Feed(const uint8_t* data, size_t len) {
    try {
      router.ProcessReceivedData(data, static_cast<int>(len));
    } catch (const kel::EBHOMError&) {
      overflowed = true;
    } catch (const std::exception&) {
      // The impossible flashing state is reported by raising; the reader thread swallows it.
      // It must leave the object usable.
    }
  }
};

bool Same(const TSide& a, const TSide& b) {
  return a.router.Channel().PendingCommand() == b.router.Channel().PendingCommand() &&
         a.router.Channel().ReplyValue() == b.router.Channel().ReplyValue() &&
         a.router.Channel().ReplyText() == b.router.Channel().ReplyText() &&
         a.router.Channel().QueuedBytes() == b.router.Channel().QueuedBytes() && a.ptt == b.ptt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSide chunked, bytewise;
  size_t i = 0;
  // Each step: one control byte (state, mode, chunk length), then the chunk.
  while (i < size) {
    const uint8_t control = data[i++];
    const int32_t state = kStates[(control & 0x1F) % (sizeof kStates / sizeof kStates[0])];
    for (TSide* side : {&chunked, &bytewise}) {
      side->router.Channel().SetFlashing((control & 0x80) != 0);
      side->router.Channel().BeginCommand(state);
    }
    const size_t len = std::min<size_t>(size - i, (control & 0x60) == 0x60 ? 255 : control & 0x3F);
    chunked.Feed(data + i, len);
    for (size_t b = 0; b < len; ++b) bytewise.Feed(data + i + b, 1);
    i += len;
    // Whatever arrives in normal mode, no more than one unfinished line stays queued.
    if (len > 0 && !chunked.router.Channel().Flashing() &&
        chunked.router.Channel().QueuedBytes() > kel::TRouterChannel::kMaxLineLength)
      std::abort();
    if (!chunked.overflowed && !bytewise.overflowed && !Same(chunked, bytewise)) std::abort();
  }
  return 0;
}
