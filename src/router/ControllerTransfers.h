// Transfers to the controllers through the router: update modes, sectors, settings and the
// volume table.
#pragma once

#include <cstdint>
#include <string>

#include "router/RouterService.h"
#include "router/RouterStatus.h"

namespace kel {

class TControllerTransfers : public TRouterService {
 public:
  TControllerTransfers(TRouterChannel& channel, TRouterStatus& status)
      : TRouterService(channel), FStatus(status) {}

  // The controller's update modes. The controller reports the size it now expects through
  // ReadControllerMode; a mode is entered when that size is the mode's own.
  enum class TControllerUpdateMode {
    Settings,          // "~Fn>C" / "~Fn<C": 512
    VolumeTable,       // "~Fn}A" / "~Fn{A": 128
    IRDataStreamed,    // "~Fn>X" (main only): 12,288
    IRDataSectors,     // "~Fn}X" / "~Fn{X": 12,288
    FirmwareStreamed,  // "~Fn>F" (main only): 15,360 or more
    FirmwareSectors,   // "~Fn}F" / "~Fn{F": more than 15,360
  };
  static constexpr int kFillerByte = 0x0D;  // recovery filler and short-transfer tail
  static constexpr int kMaxSectorAttempts = 6;
  static constexpr char kVolumeTableFile[] = "default.vtb";
  static constexpr int kVolumeTableSize = 512;
  // Only the first 512 bytes are sent; a longer file is read up to this bound.
  static constexpr uint64_t kVolumeTableFileLimit = 64 * 1024;

  // Three attempts, each the mode command, the mode's pause and a mode reading. On failure the
  // mode's "Unable to place VOK in ... update mode." is reported. ExpectedSize receives the last
  // size read (-1 without a reply). A streamed mode of a sub-zone controller does not exist: false,
  // nothing sent.
  bool EnterControllerUpdateMode(TVOKID id, TControllerUpdateMode mode,
                                 int* expectedSize = nullptr);
  // "~Fqn" + Letter, confirmed in the low byte of the checksum register (a second reading after 1 s
  // when the first is wrong); up to four sends. An "N" is never sent twice: an unconfirmed "N"
  // reports 'Was about to retry an "N"' and returns false without a resend.
  bool SendControllerSectorCommand(TVOKID id, char letter);
  // Sends Length bytes to a controller already in a by-sectors mode: all-0xFF 512-byte blocks are
  // erased, the others written and (unless NoVerify) verified with up to six attempts each. The
  // transfer always runs to its "D"; the result is true only when every sector command was
  // confirmed and every sector's checksum matched.
  bool FlashControllerSectors(TVOKID id, const uint8_t* data, int length, bool noVerify);
  // The recovery after a sector failed twice: "~p512", then 512 CR filler bytes 1 ms apart.
  void Resqflow();
  // Makes the router send its stored settings to the controller (older routers first put the
  // controller into the settings mode).
  bool UpdateControllerSettings(TVOKID id);
  // The first 512 bytes of the file, unverified, through the volume table mode. A file shorter
  // than 512 bytes is sent with zero bytes for the rest. Raises EMappingError with the system's
  // text when the file cannot be read (nothing is sent then).
  bool SendVolumeTable(TVOKID id, const std::string& fileName);

 private:
  TRouterStatus& FStatus;
};

}  // namespace kel
