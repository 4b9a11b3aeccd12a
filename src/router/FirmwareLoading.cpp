// Firmware and module data through the router flash transfer: the FPGA configuration, the RAX-232
// firmware and command table (relayed to a bay, checksums compared), and the router's own two
// processors.
#include "router/FirmwareLoading.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "base/Bytes.h"
#include "base/Quoted.h"
#include "firmware/FirmwareFiles.h"
#include "router/CommandText.h"
#include "router/RouterFlashSession.h"
#include "router/TransferArithmetic.h"

namespace kel {

namespace {

constexpr int kSector = kFlashSectorSize;
// Sector 1 of each processor holds the first half sector of its image; the legacy layouts skip
// the second half of every sector after it.
constexpr int kHalfSector = kSector / 2;
constexpr int kMaxRetries = 10;

// Opens a firmware file; on a file that cannot be used reports why and returns nothing.
template <typename TFile>
std::unique_ptr<TFile> OpenFirmware(TRouterChannel& router, const std::string& fileName,
                                    const char* kind) {
  try {
    return std::make_unique<TFile>(fileName);
  } catch (const EBadVersion&) {
    router.ReportStatus("The firmware file " + Quoted(fileName) +
                        " is a version not supported by this application.");
  } catch (const EBadLayout& e) {
    router.ReportStatus("The file " + Quoted(fileName) + " does not appear to be a valid " + kind +
                        " firmware file. " + e.what());
  } catch (const EBadFormat&) {
    router.ReportStatus("The file " + Quoted(fileName) + " does not appear to be a valid " + kind +
                        " firmware file.");
  } catch (const EMappingError& e) {
    // A file the checks before the load found and that is gone now: the loader's own text. Any
    // other cause (no permission, a FIFO, too large) is named with the file.
    const auto* input = dynamic_cast<const EInputFileError*>(&e);
    if (input && input->Fault() != TInputFault::Missing) {
      router.ReportStatus(e.what());
      return nullptr;
    }
    router.ReportStatus("The file " + Quoted(fileName) +
                        " could not be opened because of an internal error. "
                        "Restart the application and try again.");
  }
  return nullptr;
}

// The sectors a part of `length` image bytes takes: the first carries `first` of them, each after
// it a whole sector, and `skip` image bytes are passed over after each sector (the legacy layout).
int SectorCount(int length, int first, int skip) {
  if (length <= 0) return 0;
  int pos = std::min(length, first);
  int sectors = 1;
  for (;;) {
    pos = std::min(length, pos + skip);
    if (pos >= length) return sectors;
    pos = std::min(length, pos + kSector);
    ++sectors;
  }
}

// Progress counts every byte sent, pad bytes included, so it runs against the bytes the whole
// transfer sends: against the image's length alone it passed 100 %.
int SentBytes(int sectors) {
  return sectors * kSector;
}

// Sends one sector: the image from `pos` (advanced past what was sent), then pad bytes. Every
// `step`th byte reports progress from `sent`, which counts every byte.
struct TSectorWriter {
  TFlashSession& Session;
  std::span<const uint8_t> Image;
  int Denominator;  // progress: sent * 100 div Denominator
  int Step;
  size_t Pos = 0;
  int Sent = 0;
  int Sum = 0;

  void SendSector(size_t imageBytes = kSector) {
    Sum = 0;
    const size_t end = std::min(Image.size(), Pos + std::min<size_t>(imageBytes, kSector));
    for (int i = 1; i <= kSector; ++i) {
      const uint8_t b = Pos < end ? Image[Pos++] : kSectorPadByte;
      Sum += b;
      Session.SendByte(b);
      ++Sent;
      if (i % Step == 0 && Denominator > 0) Session.Progress(Sent * 100 / Denominator);
    }
  }
  bool Remaining() const { return Pos < Image.size(); }
  void Skip(size_t n) { Pos = std::min(Image.size(), Pos + n); }
};

// The "N" between sectors: state first, then the pause, then the letter.
bool NextSector(TRouterChannel& router, TFlashSession& session) {
  router.BeginCommand(pcFlashNext);
  session.Pause(TFlashSession::kNextSectorPauseMs);
  router.SendCommand("N");
  return session.Await(pcFlashNext, "Failed to go to next sector.");
}

// A RAX-232 sector whose checksum is compared: sent again from its "F" until it matches, within
// the transfer's retry budget. False once the failure is reported.
class TCheckedSectors {
 public:
  TCheckedSectors(TRouterChannel& router, TFlashSession& session, TSectorWriter& writer,
                  const char* openFailure)
      : FRouter(router), FSession(session), FWriter(writer), FOpenFailure(openFailure) {}

  // The sector is already opened with "F" when this is called.
  bool Write(int number, bool& matched) {
    const size_t pos = FWriter.Pos;
    FSession.Status("Loading Sector #" + std::to_string(number));
    FRouter.BeginCommand(pcFlashChecksum);
    FWriter.SendSector();
    if (!FSession.Await(pcFlashChecksum, "Failed during sector write.")) return false;
    const int32_t checksum = FSession.Checksum();
    LastChecksum = checksum;
    matched = checksum == FWriter.Sum % 256;
    if (matched) return true;
    if (++FRetries > kMaxRetries)
      return FSession.Fail("Maximum number of re-tries exceeded. Aborting.");
    FWriter.Pos = pos;
    FWriter.Sent -= kSector;
    FSession.Status("Checksum Failure: " + std::to_string(checksum) + ", Re-trying Sector #" +
                    std::to_string(number));
    return true;
  }
  // Opens the sector with "F" and writes it until its checksum matches.
  bool OpenAndWrite(int number) {
    for (;;) {
      if (!FSession.Step(pcFlashAck, "F", FOpenFailure)) return false;
      bool matched = false;
      if (!Write(number, matched)) return false;
      if (matched) return true;
    }
  }
  int32_t LastChecksum = -1;

 private:
  TRouterChannel& FRouter;
  TFlashSession& FSession;
  TSectorWriter& FWriter;
  const char* FOpenFailure;
  int FRetries = 0;  // over the whole transfer
};

bool Completed(TRouterChannel& router, TFlashSession& session) {
  router.SetFlashing(false);
  session.Status("Completed.");
  session.Status("");
  return true;
}

}  // namespace

bool TFirmwareLoading::LoadFPGAFirmware(const std::string& fileName) {
  const auto file = OpenFirmware<TXilinxFirmwareFile>(FChannel, fileName, "FPGA");
  if (!file) return false;
  TFlashSession session(FChannel);
  const auto image = file->Image();
  if (image.empty()) return Completed(FChannel, session);

  const int length = static_cast<int>(image.size());
  session.Send(pcFlashStart, "~FLX\r");
  session.Status("Loading Router FPGA Firmware...");
  if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;
  SendCommand("~p" + std::to_string(PassCount(length)) + "\r");
  session.Pause(TFlashSession::kPassCountPauseMs);

  TSectorWriter writer{session, image, SentBytes(SectorCount(length, kSector, 0)), 128};
  for (int number = 1;; ++number) {
    if (!session.Step(pcFlashAck, "F", "Failed to erase sector.")) return false;
    session.Status("Loading Sector #" + std::to_string(number));
    BeginCommand(pcFlashChecksum);
    writer.SendSector();
    if (!session.Await(pcFlashChecksum, "Failed during sector write.")) return false;
    const int32_t checksum = session.Checksum();
    if (!writer.Remaining()) break;
    if (!NextSector(FChannel, session)) return false;
    session.Status("Checksum Passed: " + std::to_string(checksum));
  }
  if (!session.Step(pcFlashDone, "D", "Failed to exit flash mode.")) return false;
  return Completed(FChannel, session);
}

bool TFirmwareLoading::LoadRAXModuleFirmware(const std::string& fileName, int bay) {
  const auto file = OpenFirmware<TRAXFirmwareFile>(FChannel, fileName, "RAX");
  if (!file) return false;
  TFlashSession session(FChannel);
  const auto image = file->Image();
  if (image.empty()) return Completed(FChannel, session);

  const int length = static_cast<int>(image.size());
  const std::string prefix = BayPrefix(bay);
  BeginCommand(pcFlashStart);
  if (!prefix.empty()) SendCommand(prefix + "LM\r");
  session.Status("Loading RAX-232 Module Firmware...");
  if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;
  SendCommand("~b" + std::to_string(bay) + std::to_string(PassCount(length)) + "\r");
  session.Pause(TFlashSession::kPassCountPauseMs);

  TSectorWriter writer{session, image, SentBytes(SectorCount(length, kSector, 0)), 128};
  TCheckedSectors sectors(FChannel, session, writer, "Failed to initiate sector flash.");
  for (int number = 1;; ++number) {
    if (!sectors.OpenAndWrite(number)) return false;
    if (!writer.Remaining()) break;
    if (!NextSector(FChannel, session)) return false;
    session.Status("Checksum Passed: " + std::to_string(sectors.LastChecksum));
  }
  if (!session.Step(pcFlashDone, "D", "Failed to exit flash mode.")) return false;
  return Completed(FChannel, session);
}

bool TFirmwareLoading::LoadRAXCommandTable(const TRouterImage& image, int bay) {
  TFlashSession session(FChannel);
  constexpr int kSectors = kRAXImageSize / kSector;
  session.Status("Scanning for blank sectors.");
  bool blank[kSectors];
  int blankCount = 0;
  for (int s = 0; s < kSectors; ++s) {
    const auto* first = image.RAXImage.data() + s * kSector;
    blank[s] = AllBytesAre(first, kSector, kErasedByte);
    if (blank[s]) {
      ++blankCount;
      session.Status("Sector " + std::to_string(s + 1) + " is blank.");
    }
  }

  session.Status("Loading RAX-232 Command table.");
  const std::string prefix = BayPrefix(bay);
  BeginCommand(pcFlashStart);
  if (!prefix.empty()) SendCommand(prefix + "LC\r");
  if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;
  const int count = PassCount(kRAXImageSize) - kSector * blankCount;
  if (blankCount > 0) session.Status("Adjusted pass bytes to " + std::to_string(count));
  SendCommand("~b" + std::to_string(bay) + std::to_string(count) + "\r");
  session.Pause(TFlashSession::kPassCountPauseMs);

  TSectorWriter writer{session, image.RAXImage, kRAXImageSize, 128};
  TCheckedSectors sectors(FChannel, session, writer, "Failed to erase sector.");
  for (int s = 0; s < kSectors; ++s) {
    if (blank[s]) {
      if (!session.Step(pcFlashErased, "E", "Failed to erase sector.")) return false;
      writer.Skip(kSector);
      writer.Sent += kSector;
      if (writer.Remaining() && !NextSector(FChannel, session)) return false;
      session.Progress(writer.Sent * 100 / kRAXImageSize);
      continue;
    }
    if (!sectors.OpenAndWrite(s + 1)) return false;
    if (!writer.Remaining()) break;
    if (!NextSector(FChannel, session)) return false;
    session.Status("Checksum Passed: " + std::to_string(sectors.LastChecksum));
  }
  if (!session.Step(pcFlashDone, "D", "Failed to exit flash mode.")) return false;
  return Completed(FChannel, session);
}

namespace {

// The communication controller streams its sectors without waiting for their replies; only the
// start and the re-start are awaited.
bool LoadCommController(TRouterChannel& router, TFlashSession& session, TSectorWriter& writer,
                        bool legacy) {
  session.Send(pcFlashStart, "~FLM\r");
  session.Status("Loading Communication Controller...");
  if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;
  const int l1 = static_cast<int>(writer.Image.size());
  router.SendCommand("~p" + std::to_string(CommControllerPassCount(l1, legacy)) + "\r");
  session.Pause(TFlashSession::kPassCountPauseMs);

  session.Send(pcFlashAck, "F");
  session.Status("Loading Sector #1");
  router.BeginCommand(pcFlashChecksum);
  writer.SendSector(kHalfSector);
  if (writer.Remaining()) {
    bool more = true;
    if (!legacy) {
      session.Send(pcFlashDone, "D");
      session.Pause(TFlashSession::kPassCountPauseMs);
      session.Send(pcFlashStart, "M");
      session.Status("Loading Communication Controller, Pt 2...");
      if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;
    } else {
      writer.Skip(kHalfSector);
      router.BeginCommand(pcFlashNext);
      session.Pause(TFlashSession::kNextSectorPauseMs);
      router.SendCommand("N");
      more = writer.Remaining();
    }
    for (int number = 2; more; ++number) {
      session.Send(pcFlashAck, "F");
      session.Status("Loading Sector #" + std::to_string(number));
      router.BeginCommand(pcFlashChecksum);
      writer.SendSector();
      if (!writer.Remaining()) break;
      if (legacy) writer.Skip(kHalfSector);
      router.BeginCommand(pcFlashNext);
      session.Pause(TFlashSession::kNextSectorPauseMs);
      router.SendCommand("N");
      more = writer.Remaining();
    }
  }
  session.Send(pcFlashDone, "D");
  return true;
}

bool LoadPrimaryController(TFlashSession& session, TSectorWriter& writer, bool legacy) {
  session.Send(pcFlashStart, "~LM\r");
  session.Status("Loading Primary Controller...");
  if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;

  auto sector = [&](int number, size_t imageBytes) {
    if (!session.Step(pcFlashAck, "F", "Failed to erase sector.")) return false;
    session.Status("Loading Sector #" + std::to_string(number));
    session.Begin(pcFlashChecksum);
    writer.SendSector(imageBytes);
    return session.Await(pcFlashChecksum, "Failed during sector write.");
  };

  if (!sector(1, kHalfSector)) return false;
  bool more = writer.Remaining();
  if (more && !legacy) {
    if (!session.Step(pcFlashDone, "D", "Failed to exit flash mode.")) return false;
    session.Pause(TFlashSession::kPassCountPauseMs);
    session.Send(pcFlashStart, "M");
    session.Status("Loading Primary Controller, Pt 2...");
    if (!session.Await(pcFlashStart, "Failed to initiate flash mode.")) return false;
  } else if (more) {
    writer.Skip(kHalfSector);
    if (!session.Step(pcFlashNext, "N", "Failed to go to next sector.")) return false;
    more = writer.Remaining();
  }
  for (int number = 2; more; ++number) {
    if (!sector(number, kSector)) return false;
    if (!writer.Remaining()) break;
    if (legacy) writer.Skip(kHalfSector);
    if (!session.Step(pcFlashNext, "N", "Failed to go to next sector.")) return false;
    more = writer.Remaining();
  }
  return session.Step(pcFlashDone, "D", "Failed to exit flash mode.");
}

}  // namespace

bool TFirmwareLoading::LoadRouterFirmware(const std::string& fileName, bool legacyLayoutPart1,
                                          bool legacyLayoutPart2) {
  const auto file = OpenFirmware<TQRFFirmwareFile>(FChannel, fileName, "QRF");
  if (!file) return false;
  TFlashSession session(FChannel);
  const int total = SentBytes(SectorCount(static_cast<int>(file->CommControllerImage().size()),
                                          kHalfSector, legacyLayoutPart1 ? kHalfSector : 0) +
                              SectorCount(static_cast<int>(file->PrimaryControllerImage().size()),
                                          kHalfSector, legacyLayoutPart2 ? kHalfSector : 0));
  TSectorWriter comm{session, file->CommControllerImage(), total, 256};
  if (!comm.Image.empty() && !LoadCommController(FChannel, session, comm, legacyLayoutPart1))
    return false;
  TSectorWriter primary{session, file->PrimaryControllerImage(), total, 256};
  primary.Sent = comm.Sent;
  if (!primary.Image.empty() && !LoadPrimaryController(session, primary, legacyLayoutPart2))
    return false;
  session.Status("");
  return true;
}

}  // namespace kel
