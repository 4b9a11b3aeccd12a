// Whatever arrives on the line, in whatever chunks and whatever state is pending, the receive entry
// must not crash, overrun or leak, and the queue must stay bounded in normal mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "router/RouterInterface.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::TRouterInterface router;
  router.OnPTTChange = [](kel::TVOKS) {};
  size_t i = 0;
  // Each step: one control byte (state, mode, chunk length), then the chunk.
  while (i < size) {
    const uint8_t control = data[i++];
    router.SetFlashing((control & 0x80) != 0);
    router.BeginCommand(kStates[(control & 0x1F) % (sizeof kStates / sizeof kStates[0])]);
    const size_t len = std::min<size_t>(size - i, (control & 0x60) == 0x60 ? 255 : control & 0x3F);
    try {
      router.ProcessReceivedData(data + i, static_cast<int>(len));
    } catch (const std::exception&) {
      // Queue overflow and the impossible flashing state are reported by raising; the reader
      // thread swallows them. They must leave the object usable.
    }
    i += len;
    // Whatever arrives in normal mode, no more than one unfinished line stays queued.
    if (len > 0 && !router.Flashing() &&
        router.QueuedBytes() > kel::TRouterInterface::kMaxLineLength)
      std::abort();
    (void)router.ReplyText();
  }
  return 0;
}
