/*
 * Overlays the router's source words and zone modes on a copy of a zone's own live state. The
 * source is replaced first, then the mode changes the flags, and whatever the router does not set
 * passes through unchanged.
 */
#include "sim/SimLiveControl.h"

namespace kelsim {

namespace {

constexpr uint32_t kMuteFlag = 16;
constexpr uint32_t kKeypadMask = 0xFF000000u;
constexpr uint32_t kKeypadReceivingPage = 64u << 24;
constexpr uint8_t kLocalInput = 9;
constexpr uint8_t kExp1 = 10;
constexpr uint8_t kMonitorMode = 22;

}  // namespace

uint8_t SourceOfRouterCode(int code) {
  if (code >= 0 && code <= 7) return static_cast<uint8_t>(code + 1);  // Input1A..Input4B
  if (code >= 8 && code <= 15) return static_cast<uint8_t>(kExp1 + code - 8);
  if (code == 30) return kMonitorMode;
  if (code == 31) return kLocalInput;
  return 0;
}

TSimLiveState ApplyLiveControls(int zone, TSimLiveState live,
                                const TSimRouter::TLiveControls& router) {
  if (zone < 0 || zone > 3) return live;
  int code = -1;
  // A negative word leaves code at -1, so the zone keeps its source. For zone 1, XWord 0x0140 >> 5
  // is 10, and source 12 results.
  if (zone < 3 && router.XWord >= 0) code = router.XWord >> (5 * zone) & 31;
  if (zone == 3 && router.YWord >= 0) code = router.YWord & 31;
  if (const uint8_t source = code < 0 ? 0 : SourceOfRouterCode(code); source != 0)
    live.Source = source;

  if (const auto& mode = router.Modes[static_cast<size_t>(zone)]; mode) {
    switch (*mode) {
      case TSimDapMode::Mute:
        live.Flags |= kMuteFlag;
        break;
      case TSimDapMode::Page:
        // Only the top byte is replaced, so a mute flag already set survives.
        live.Flags = (live.Flags & ~kKeypadMask) | kKeypadReceivingPage;
        break;
      case TSimDapMode::Normal:
        live.Flags &= ~kMuteFlag;  // the keypad shows the controller's own state again
        break;
    }
  }
  return live;
}

}  // namespace kelsim
