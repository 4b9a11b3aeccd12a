// Controller firmware and IR data updates: the newer router's block transfer, the older router's
// stream, and the two operations that choose between them and the sector transfer.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/Hex.h"
#include "base/InputFile.h"
#include "base/Rounding.h"
#include "router/CommandText.h"
#include "router/ControllerFirmware.h"
#include "router/Maker.h"
#include "router/TransferArithmetic.h"
#include "router/TransferFiles.h"

namespace kel {

namespace {

using TMode = TControllerTransfers::TControllerUpdateMode;

constexpr int kIRDataKind = 0x20;
constexpr int kMainFirmwareKind = 0x04;
constexpr int kSubZoneFirmwareKind = 0x08;
constexpr int kIRDataSteps = 23;
constexpr int kFirmwareScale = 79;
constexpr int kFirmwareLastStep = 78;
constexpr int kStreamProgressEvery = 200;
constexpr int kEraseCommandPauseMs = 2000;   // after "#FE"
constexpr int kInfoCommandPauseMs = 500;     // after "#FI"
constexpr int kBlockPauseMs = 50;            // after each block sent
constexpr int kBeforeExecutePauseMs = 1000;  // before "#FX"
constexpr int kAfterTransferPauseMs = 3000;  // once the router has reported its last step
constexpr int kStreamCommandPauseMs = 100;   // after the stream's mode and pass count commands
constexpr int kStreamChecksumPauseMs = 200;  // after the stream, before its checksum reading
constexpr int kStreamChecksumReadings = 2;   // the stream's tail may still be on the line

// The file padded with erased bytes to Size, so no transfer reads past its end.
std::vector<uint8_t> ReadPadded(const std::string& fileName, uint64_t limit, size_t size,
                                size_t& fileSize) {
  std::vector<uint8_t> bytes = ReadInputFile(fileName, limit);
  fileSize = bytes.size();
  if (bytes.size() < size) bytes.resize(size, kErasedByte);
  return bytes;
}

// Expanded memory and sub-zone controllers take sectors; a version of -1 (no reply) or with low
// bits 0 means a standard-memory controller, which takes a stream.
bool UsesSectors(TVOKID id, int version) {
  return IsSubZone(id) || (version != -1 && (version & 0x0F) != 0);
}

}  // namespace

void TControllerFirmware::SendChecksummedCommand(std::string_view text) {
  SendCommand(ChecksummedCommand(text));
}

bool TControllerFirmware::BlockTransfer(const uint8_t* data, int blocks, int kind, int mask) {
  const bool irData = kind == kIRDataKind;
  SendChecksummedCommand("#FE");
  Pause(kEraseCommandPauseMs);
  // Kind, mask and the block count (low byte first) as one byte each.
  SendChecksummedCommand(
      "#FI" + HexByte(static_cast<uint8_t>(kind)) + HexByte(static_cast<uint8_t>(mask)) +
      HexByte(static_cast<uint8_t>(blocks)) + HexByte(static_cast<uint8_t>(blocks >> 8)));
  Pause(kInfoCommandPauseMs);
  struct TBlockListening {
    TRouterChannel& router;
    explicit TBlockListening(TRouterChannel& r) : router(r) { router.ListenForBlocks(true); }
    ~TBlockListening() { router.ListenForBlocks(false); }
  } blockListening(FChannel);
  // A refusal that came after its block's time-out still ends the transfer.
  const auto refused = [this] {
    if (!FChannel.BlockRepliesSoFar().LateRefusal) return false;
    ReportStatus("Failed to flash sector.");
    return true;
  };
  int unanswered = 0;
  for (int i = 0; i < blocks; ++i) {
    const uint8_t* block = data + static_cast<ptrdiff_t>(i) * kBlockSize;
    if (!AllBytesAre(block, kBlockSize, kErasedByte)) {
      std::string text =
          "#FS" + HexByte(static_cast<uint8_t>(i >> 8)) + HexByte(static_cast<uint8_t>(i));
      for (int b = 0; b < kBlockSize; ++b) text += HexByte(block[b]);
      const uint64_t receivedBefore = FChannel.BeginBlock();
      SendChecksummedCommand(text);
      if (!WaitForReply(pcTransferResult, kBlockReplyTimeout)) {
        FChannel.BlockTimedOut(receivedBefore);
        if (refused()) return false;
        ReportStatus("No reply at all. Power cycle router and try again.");
        ++unanswered;
      } else if (ReplyValue() == 0) {
        ReportStatus("Failed to flash sector.");
        return false;
      } else if (refused()) {
        return false;
      }
      Pause(kBlockPauseMs);
    }
    Progress(PercentHalfToEven(i, blocks - 1));
  }
  if (refused()) return false;
  Pause(kBeforeExecutePauseMs);
  // Listening starts before "#FX" leaves, so the first step cannot slip past; each look takes
  // the latest step, however many came since the last one.
  struct TListening {
    TRouterChannel& router;
    explicit TListening(TRouterChannel& r) : router(r) { router.ListenForProgress(true); }
    ~TListening() { router.ListenForProgress(false); }
  } listening(FChannel);
  BeginCommand(pcTransferProgress);
  SendChecksummedCommand("#FX");
  bool done = false;
  for (int32_t last = -1;;) {
    if (FChannel.LatestProgress() == last &&
        !WaitForReply(pcTransferProgress, kProgressReplyTimeout) &&
        FChannel.LatestProgress() == last) {
      ReportStatus("No progress reported.");
      break;
    }
    const int step = last = FChannel.LatestProgress();
    Progress(PercentHalfToEven(step, irData ? kIRDataSteps : kFirmwareScale));
    if (irData ? step == kIRDataSteps : step >= kFirmwareLastStep) {
      done = true;
      break;
    }
    BeginCommand(pcTransferProgress);
  }
  Pause(kAfterTransferPauseMs);
  if (!done) return false;
  if (refused()) return false;
  unanswered -= FChannel.BlockRepliesSoFar().LateConfirmations;
  if (unanswered > 0) {
    // The router finished, but it never confirmed every block it was sent.
    ReportStatus(std::to_string(unanswered) + " block(s) were never confirmed; update the " +
                 (irData ? "IR data" : "firmware") + " again.");
    return false;
  }
  ReportStatus(irData ? "RAX Data Update Completed." : "Firmware Update Completed.");
  return true;
}

bool TControllerFirmware::StreamTransfer(TVOKID id, char kind, const uint8_t* data, int count,
                                         int base) {
  SendCommand(std::string("~F") + ControllerLetter(id) + kind + "\r");
  Pause(kStreamCommandPauseMs);
  SendCommand("~p" + std::to_string(count) + "\r");
  Pause(kStreamCommandPauseMs);
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % kStreamProgressEvery == 0) Progress(PercentHalfToEven(i, base));
    sum += data[i];
    FChannel.WriteProtocol(reinterpret_cast<const char*>(data + i), 1);
  }
  // The controller's checksum register now holds the sum of what it received.
  Pause(kStreamChecksumPauseMs);
  int received = -1;
  for (int reading = 0; reading < kStreamChecksumReadings && received < 0; ++reading)
    received = FStatus.ReadControllerChecksum(id);
  const int sent = static_cast<int>(sum % 256);
  if (received == -1) {
    ReportStatus(
        "The controller did not report what it received, so the update cannot be "
        "confirmed. Power cycle the system and send the update again.");
    return false;
  }
  if ((received & 0xFF) != sent) {
    ReportStatus("The data did not reach the controller intact: the controller's checksum is " +
                 std::to_string(received & 0xFF) + ", the data sent adds up to " +
                 std::to_string(sent) + ". Power cycle the system and send the update again.");
    return false;
  }
  return true;
}

bool TControllerFirmware::UpdateControllerFirmware(TVOKID id, const std::string& fileName) {
  if (Ord(id) >= kControllerCount) return false;
  const size_t blockBytes = static_cast<size_t>(kFirmwareBlockCount) * kBlockSize;
  if (Refused(TooLargeProblem(fileName, blockBytes, "controller firmware"))) return false;
  size_t fileSize = 0;
  std::vector<uint8_t> file = ReadPadded(fileName, kControllerFirmwareFileLimit, 0, fileSize);
  if (Refused(ControllerFirmwareProblem(fileName, file, NewRouter()))) return false;
  if (NewRouter()) {
    file.resize(std::max(file.size(), blockBytes), kErasedByte);
    const int kind = IsSubZone(id) ? kSubZoneFirmwareKind : kMainFirmwareKind;
    return BlockTransfer(file.data(), kFirmwareBlockCount, kind, 1 << Ord(id));
  }
  int version = -1;
  std::string versionText;
  FStatus.ReadControllerVersion(id, version, versionText);
  const int size = static_cast<int>(fileSize);
  if (UsesSectors(id, version)) {
    if (!IsSubZone(id) && (version & 0x0F) != 1) {
      ReportStatus(
          "This VOK controller has an upgrade procedure that is not supported by this version of "
          "KEL Config. Make sure you are using the latest version of KEL Config by checking for "
          "updates at " +
          std::string(kMakerWebSite) + ".");
      return false;
    }
    if (size <= kStandardFirmwareLimit) {
      ReportStatus("This VOK upgrade file is not compatible with expanded memory controllers.");
      return false;
    }
    if (!FTransfers.EnterControllerUpdateMode(id, TMode::FirmwareSectors)) return false;
    return FTransfers.FlashControllerSectors(id, file.data(), size, false);
  }
  if (size > kStandardFirmwareLimit) {
    ReportStatus(
        "This VOK upgrade file is for Expanded Memory VOK-60 controllers only, and the specified "
        "controller does not appear to have expanded memory.");
    return false;
  }
  int expected = -1;
  if (!FTransfers.EnterControllerUpdateMode(id, TMode::FirmwareStreamed, &expected)) return false;
  // The controller asks for its whole memory; what the file lacks goes as erased bytes.
  file.resize(std::max(file.size(), static_cast<size_t>(expected)), kErasedByte);
  return StreamTransfer(id, '2', file.data(), expected, kStandardFirmwareLimit);
}

bool TControllerFirmware::SendRAXDataToController(TVOKID id, const std::string& fileName) {
  if (Ord(id) >= kControllerCount) return false;
  if (Refused(TooLargeProblem(fileName, kIRDataSize, "a controller command file"))) return false;
  size_t fileSize = 0;
  std::vector<uint8_t> file = ReadPadded(fileName, kIRDataFileLimit, 0, fileSize);
  if (Refused(IRDataProblem(fileName, file))) return false;
  if (NewRouter())
    return BlockTransfer(file.data(), kIRDataSize / kBlockSize, kIRDataKind, 1 << Ord(id));
  int version = -1;
  std::string versionText;
  FStatus.ReadControllerVersion(id, version, versionText);
  if (UsesSectors(id, version)) {
    if (!FTransfers.EnterControllerUpdateMode(id, TMode::IRDataSectors)) return false;
    return FTransfers.FlashControllerSectors(id, file.data(), kIRDataSize, false);
  }
  if (!FTransfers.EnterControllerUpdateMode(id, TMode::IRDataStreamed)) return false;
  return StreamTransfer(id, '3', file.data(), kIRDataSize, kIRDataSize);
}

}  // namespace kel
