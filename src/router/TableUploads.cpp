// The router flash transfer for the configuration tables: the router options table and the eight
// controller source tables.
#include "router/TableUploads.h"

#include <span>
#include <string>

#include "base/Rounding.h"
#include "router/RouterFlashSession.h"
#include "router/TransferArithmetic.h"

namespace kel {

namespace {

constexpr uint8_t kTablePad = 0x00;

struct TTableUpload {
  const char* LoadCommand;
  std::string StatusText;
  std::span<const uint8_t> Data;
  // Bytes of a sector between two progress reports; each reports the part of the sector sent so
  // far as a percentage (every 64 bytes: 12, 25, 38, 50, 62, 75, 88, 100).
  int ProgressStep;
};

}  // namespace

namespace {

// Load command, then the data in padded sectors. A sector whose checksum is not the sum of what
// was sent ends the transfer as failed: the protocol has no way to repeat a table sector.
bool UploadTable(TRouterChannel& router, const TTableUpload& upload) {
  TFlashSession session(router);
  session.Send(pcFlashStart, upload.LoadCommand);
  session.Status(upload.StatusText);
  if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;

  size_t next = 0;
  const size_t size = upload.Data.size();
  for (int sector = 1;; ++sector) {
    if (!session.Step(pcFlashAck, "F", "Failed to erase sector.")) return false;
    router.BeginCommand(pcFlashChecksum);
    unsigned sum = 0;
    for (int i = 1; i <= kFlashSectorSize; ++i) {
      const uint8_t byte = next < size ? upload.Data[next++] : kTablePad;
      sum += byte;
      session.SendByte(byte);
      if (i % upload.ProgressStep == 0) session.Progress(PercentHalfToEven(i, kFlashSectorSize));
    }
    if (!session.Await(pcFlashChecksum, "Failed during sector write.")) return false;
    if (session.Checksum() != static_cast<int32_t>(sum % 256))
      return session.Fail(
          SectorChecksumMismatch(sector, session.Checksum(), static_cast<int>(sum % 256)));
    if (next >= size) break;
    router.BeginCommand(pcFlashNext);
    session.Pause(TFlashSession::kNextSectorPauseMs);
    router.SendCommand("N");
    if (!session.Await(pcFlashNext, "Failed to go to next sector.")) return false;
  }
  if (!session.Step(pcFlashDone, "D", "Failed to exit flash mode.")) return false;
  session.Status("");
  return true;
}

}  // namespace

bool TTableUploads::FlashRouterOptionsTable(const TRouterImage& image) {
  return UploadTable(FChannel,
                     {"~LR\r", "Flashing Router Options Table.", image.RouterOptionsTable, 64});
}

bool TTableUploads::FlashSourceTable(const TRouterImage& image, TVOKID controller) {
  const int id = static_cast<int>(controller);
  if (id < 0 || id >= kControllerCount) {
    ReportStatus("Bad controller ID.");
    return false;
  }
  static constexpr const char* kLoad[kControllerCount] = {"~LA\r", "~LB\r", "~LC\r", "~LD\r",
                                                          "~LE\r", "~LF\r", "~LG\r", "~LH\r"};
  const std::string zone(1, static_cast<char>('A' + id % 4));
  const std::string status = id < 4 ? "Sending VOK " + zone + " Source Table."
                                    : "Sending VOK " + zone + " Expansion Device Source Table.";
  const std::span<const uint8_t> table(image.ControllerTable(id),
                                       static_cast<size_t>(TRouterImage::ControllerTableSize(id)));
  return UploadTable(FChannel, {kLoad[id], status, table, 128});
}

}  // namespace kel
