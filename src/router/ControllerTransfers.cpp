// Controller update modes, the sector-by-sector transfer with its recovery procedure, and the two
// updates built on them: the settings update and the volume table.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "base/InputFile.h"
#include "base/Rounding.h"
#include "router/CommandText.h"
#include "router/ControllerFirmware.h"
#include "router/ControllerTransfers.h"
#include "router/TransferArithmetic.h"
#include "router/TransferFiles.h"

namespace kel {

namespace {

using TMode = TControllerTransfers::TControllerUpdateMode;

// Transfers shorter than half a sector go in small sectors.
constexpr int kSmallTransferLimit = kFlashSectorSize / 2;
constexpr int kSmallSectorSize = 128;
constexpr int kSettingsModeSize = 512;  // bytes the controller expects in the settings mode
constexpr int kVolumeModeSize = 128;    // and in the volume table mode
constexpr int kDataWriteSize = 32;
constexpr int kMaxStreamSize = 0x10000;

// Attempts and pauses of the update modes and of the sector transfer.
constexpr int kModeAttempts = 3;             // each the mode command, its pause and a mode reading
constexpr int kSettingsModePauseMs = 4000;   // after the settings mode command
constexpr int kModePauseMs = 2000;           // after the command of any other mode
constexpr int kSectorCommandPauseMs = 1000;  // before each checksum reading of a sector command
constexpr int kMaxSectorCommandSends = 4;
constexpr int kAnnouncePauseMs = 100;            // after a sector's announcement ("~Fn5")
constexpr int kPassCountPauseMs = 100;           // after a pass count
constexpr int kSubZonePassCountPauseMs = 300;    // the same for a sub-zone controller
constexpr int kChecksumPauseMs = 200;            // after a sector's bytes, before its checksum
constexpr int kSubZoneBlankSectorPauseMs = 200;  // after a sub-zone's blank sector is erased
constexpr int kSubZoneSectorEndPauseMs = 300;    // after a sub-zone's sector, before its "N"
constexpr int kNextSectorPauseMs = 800;          // after each "N"
constexpr int kFillerBytePauseMs = 1;            // after each CR filler byte
constexpr int kSettingsStartPauseMs = 100;       // after "~Fn1" starts an older router's update
constexpr int kSettingsStepPauseMs = 1000;       // per progress step of a settings update

struct TModeRule {
  char Letter;
  char MainDirection;
  char SubDirection;  // 0: the mode has no sub-zone form
  int PauseMs;
  const char* Failure;
};

TModeRule RuleOf(TMode mode) {
  static const char* kSettings = "Unable to place VOK in settings update mode.";
  static const char* kVolume = "Unable to place VOK in volume update mode.";
  static const char* kFirmware = "Unable to place VOK in firmware update mode.";
  switch (mode) {
    case TMode::Settings:
      return {'C', '>', '<', kSettingsModePauseMs, kSettings};
    case TMode::VolumeTable:
      return {'A', '}', '{', kModePauseMs, kVolume};
    case TMode::IRDataStreamed:
      return {'X', '>', 0, kModePauseMs, kFirmware};
    case TMode::IRDataSectors:
      return {'X', '}', '{', kModePauseMs, kFirmware};
    case TMode::FirmwareStreamed:
      return {'F', '>', 0, kModePauseMs, kFirmware};
    case TMode::FirmwareSectors:
      return {'F', '}', '{', kModePauseMs, kFirmware};
  }
  return {'?', 0, 0, 0, kFirmware};
}

bool Accepted(TMode mode, int size) {
  switch (mode) {
    case TMode::Settings:
      return size == kSettingsModeSize;
    case TMode::VolumeTable:
      return size == kVolumeModeSize;
    case TMode::IRDataStreamed:
    case TMode::IRDataSectors:
      return size == TControllerFirmware::kIRDataSize;
    case TMode::FirmwareStreamed:
      // The stream sends as many bytes as the controller asks for: a garbled size beyond its
      // address space is no request to honour.
      return size >= TControllerFirmware::kStandardFirmwareLimit && size <= kMaxStreamSize;
    case TMode::FirmwareSectors:
      return size > TControllerFirmware::kStandardFirmwareLimit;
  }
  return false;
}

// The pass count of one sector: "~p512".
std::string SectorPassCommand() {
  return "~p" + std::to_string(kFlashSectorSize) + "\r";
}

char ZoneDigit(TVOKID id) {
  return static_cast<char>('0' + ZoneNumber(id));
}

}  // namespace

bool TControllerTransfers::EnterControllerUpdateMode(TVOKID id, TControllerUpdateMode mode,
                                                     int* expectedSize) {
  const TModeRule rule = RuleOf(mode);
  const char direction = IsSubZone(id) ? rule.SubDirection : rule.MainDirection;
  int size = -1;
  if (direction != 0 && Ord(id) < kControllerCount) {
    const std::string command = std::string("~F") + ZoneDigit(id) + direction + rule.Letter + "\r";
    for (int attempt = 0; attempt < kModeAttempts; ++attempt) {
      SendCommand(command);
      Pause(rule.PauseMs);
      size = FStatus.ReadControllerMode(id);
      if (Accepted(mode, size)) {
        if (expectedSize) *expectedSize = size;
        return true;
      }
    }
  }
  if (expectedSize) *expectedSize = size;
  ReportStatus(rule.Failure);
  return false;
}

bool TControllerTransfers::SendControllerSectorCommand(TVOKID id, char letter) {
  const std::string command = std::string("~Fq") + ZoneDigit(id) + letter + "\r";
  for (int sends = 0;; ++sends) {
    if (sends > 0 && letter == 'N') {
      // A second "N" would skip a sector the controller may already have moved past.
      ReportStatus("Was about to retry an \"N\"");
      return false;
    }
    SendCommand(command);
    Pause(kSectorCommandPauseMs);
    int low = FStatus.ReadControllerChecksum(id) & 0xFF;
    if (low != static_cast<uint8_t>(letter)) {
      Pause(kSectorCommandPauseMs);
      low = FStatus.ReadControllerChecksum(id) & 0xFF;
    }
    ReportStatus("VOK reply checksum was " + std::to_string(low));
    if (low == static_cast<uint8_t>(letter)) return true;
    if (sends + 1 >= kMaxSectorCommandSends) return false;
  }
}

bool TControllerTransfers::FlashControllerSectors(TVOKID id, const uint8_t* data, int length,
                                                  bool noVerify) {
  const int sectorSize = length < kSmallTransferLimit ? kSmallSectorSize : kFlashSectorSize;
  const bool sub = IsSubZone(id);
  auto progress = [&](int64_t done) { Progress(PercentHalfToEven(done, length)); };
  std::vector<bool> blank;  // by 1-based 512-byte block number
  if (length >= kFlashSectorSize) {
    const int blocks = (length + kFlashSectorSize - 1) / kFlashSectorSize;
    blank.assign(static_cast<size_t>(blocks) + 1, false);
    for (int b = 0; b < blocks; ++b) {
      const int first = b * kFlashSectorSize;
      const int end = std::min(length, first + kFlashSectorSize);
      blank[static_cast<size_t>(b) + 1] =
          AllBytesAre(data + first, static_cast<size_t>(end - first), kErasedByte);
    }
  }
  bool allConfirmed = true;
  const std::string announce = std::string("~F") + ControllerLetter(id) + "5\r";
  int sector = 1;
  int position = 0;
  for (int remaining = length; remaining > 0;) {
    const bool isBlank = static_cast<size_t>(sector) < blank.size() && blank[sector];
    if (isBlank) {
      progress(static_cast<int64_t>(sector - 1) * kFlashSectorSize);
      if (!SendControllerSectorCommand(id, 'E')) {
        ReportStatus("Unable to erase blank sector " + std::to_string(sector) + ".");
        allConfirmed = false;
      }
      if (sub) Pause(kSubZoneBlankSectorPauseMs);
    } else {
      const int dataBytes = std::min(remaining, sectorSize);
      bool accepted = false;
      for (int attempt = 0; attempt < kMaxSectorAttempts && !accepted; ++attempt) {
        ReportStatus("Attempting F on sector " + std::to_string(sector) + ".");
        if (!SendControllerSectorCommand(id, 'F'))
          ReportStatus("Unable to flash sector " + std::to_string(sector) + ".");
        SendCommand(announce);
        Pause(kAnnouncePauseMs);
        SendCommand(SectorPassCommand());
        Pause(sub ? kSubZonePassCountPauseMs : kPassCountPauseMs);
        int sum = 0;
        int sent = 0;
        auto afterBytes = [&](int count) {
          // Progress at every 128 bytes of the sector.
          const int before = sent;
          sent += count;
          if (sent / 128 != before / 128)
            progress(static_cast<int64_t>(sector - 1) * kFlashSectorSize + (sent / 128) * 128);
        };
        for (int at = 0; at < dataBytes; at += kDataWriteSize) {
          const int n = std::min(kDataWriteSize, dataBytes - at);
          const uint8_t* chunk = data + position + at;
          for (int i = 0; i < n; ++i) sum += chunk[i];
          FChannel.WriteProtocol(reinterpret_cast<const char*>(chunk), n);
          afterBytes(n);
        }
        const char pad = static_cast<char>(kSectorPadByte);
        for (int i = dataBytes; i < sectorSize; ++i) {
          sum += kSectorPadByte;
          FChannel.WriteProtocol(&pad, 1);
          afterBytes(1);
        }
        Pause(kChecksumPauseMs);
        const int reply = FStatus.ReadControllerChecksum(id);
        const std::string sectorText = "Sector " + std::to_string(sector);
        if (reply != sum % 256)
          ReportStatus(sectorText + " failed checksum retry: " + std::to_string(sum) + " <> " +
                       std::to_string(reply));
        if (noVerify) {
          // Unverified transfers carry on whatever the reply, but a wrong one still fails them.
          accepted = true;
          if (reply != sum % 256) allConfirmed = false;
          break;
        }
        if (FStatus.ReadControllerChecksum(id) == sum % 256) {
          ReportStatus(sectorText + " checksum passed: " + std::to_string(sum));
          accepted = true;
        } else {
          ReportStatus(sectorText + " failed checksum: " + std::to_string(sum) + " <> " +
                       std::to_string(reply));
          Resqflow();
        }
      }
      if (!accepted) allConfirmed = false;
    }
    ++sector;
    position += sectorSize;
    remaining -= sectorSize;
    if (sub) Pause(kSubZoneSectorEndPauseMs);
    if (!SendControllerSectorCommand(id, 'N')) allConfirmed = false;
    Pause(kNextSectorPauseMs);
  }
  if (!SendControllerSectorCommand(id, 'D')) allConfirmed = false;
  if (length < kFlashSectorSize) {
    const char cr = static_cast<char>(kFillerByte);
    for (int i = length; i < kFlashSectorSize; ++i) {
      FChannel.WriteProtocol(&cr, 1);
      Pause(kFillerBytePauseMs);
    }
  }
  return allConfirmed;
}

void TControllerTransfers::Resqflow() {
  SendCommand(SectorPassCommand());
  Pause(kPassCountPauseMs);
  const char cr = static_cast<char>(kFillerByte);
  for (int i = 0; i < kFlashSectorSize; ++i) {
    FChannel.WriteProtocol(&cr, 1);
    Pause(kFillerBytePauseMs);
  }
  ReportStatus("Resqflow (tm) completed.");
}

bool TControllerTransfers::UpdateControllerSettings(TVOKID id) {
  if (Ord(id) >= kControllerCount) return false;
  auto progress = [&](int p) { Progress(p); };
  progress(10);
  if (!NewRouter()) {
    if (!EnterControllerUpdateMode(id, TMode::Settings)) return false;
    progress(20);
    SendCommand(std::string("~F") + ControllerLetter(id) + "1\r");
    Pause(kSettingsStartPauseMs);
  }
  SendCommand(std::string("~S") + SettingsLetter(id) + "\r");
  for (int p : {40, 60, 80, 100}) {
    progress(p);
    Pause(kSettingsStepPauseMs);
  }
  return true;
}

bool TControllerTransfers::SendVolumeTable(TVOKID id, const std::string& fileName) {
  if (Refused(TooLargeProblem(fileName, kVolumeTableSize, "a volume table file"))) return false;
  std::vector<uint8_t> table = ReadInputFile(fileName, kVolumeTableFileLimit);
  if (Refused(VolumeTableProblem(fileName, table))) return false;
  if (!EnterControllerUpdateMode(id, TMode::VolumeTable)) return false;
  return FlashControllerSectors(id, table.data(), kVolumeTableSize, true);
}

}  // namespace kel
