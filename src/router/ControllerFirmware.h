// Controller firmware and IR data to the controllers: the newer router's block transfer, streams
// and sectors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "router/ControllerTransfers.h"
#include "router/RouterService.h"
#include "router/RouterStatus.h"

namespace kel {

class TControllerFirmware : public TRouterService {
 public:
  TControllerFirmware(TRouterChannel& channel, TRouterStatus& status,
                      TControllerTransfers& transfers)
      : TRouterService(channel), FStatus(status), FTransfers(transfers) {}

  static constexpr int kBlockSize = 64;
  static constexpr int kIRDataSize = 12288;             // 192 blocks
  static constexpr int kFirmwareBlockCount = 632;       // 40,448 bytes
  static constexpr int kStandardFirmwareLimit = 15360;  // largest standard-memory file
  // The largest controller firmware file: the 632 blocks of the newer router's transfer.
  static constexpr uint64_t kControllerFirmwareFileLimit = kFirmwareBlockCount * kBlockSize;
  static constexpr uint64_t kIRDataFileLimit = kIRDataSize;  // a controller command file, exactly
  static constexpr int kBlockReplyTimeout = 10000;           // ms
  static constexpr int kProgressReplyTimeout = 15000;        // ms

  void SendChecksummedCommand(std::string_view text);  // ChecksummedCommand(text)
  // Controller firmware (.VOK) to one controller, by the newer router's block transfer, a stream or
  // sectors as the router and controller require. Raises EMappingError when the file cannot be
  // read; a file that does not fit (router/TransferFiles.h: for the newer router exactly 632
  // blocks) is refused, with the reason as the status, before anything is sent. Missing bytes of
  // a file shorter than a stream reads are sent as 0xFF (erased flash).
  bool UpdateControllerFirmware(TVOKID id, const std::string& fileName);
  // The 12,288-byte IR data image (VOKIRImage) to one controller, likewise; a file of any other
  // size is refused.
  bool SendRAXDataToController(TVOKID id, const std::string& fileName);
  // The newer router's block transfer of Data (Blocks x 64 bytes, already padded) to the
  // controllers in Mask; Kind 0x20 IR data, 0x04 / 0x08 firmware.
  bool BlockTransfer(const uint8_t* data, int blocks, int kind, int mask);
  // The older router's stream of Count bytes; progress against Base. True only when the
  // controller's checksum register ("~FKn", read after the stream) holds the stream's byte sum.
  bool StreamTransfer(TVOKID id, char kind, const uint8_t* data, int count, int base);

 private:
  TRouterStatus& FStatus;
  TControllerTransfers& FTransfers;
};

}  // namespace kel
