/*
 * Plays the device's side of a flash transfer. Handle recognises a load command and has Start open
 * a record and reset the working state; Feed then passes raw bytes to Byte, a state machine that
 * builds the image in FData sector by sector and answers through Reply. On "D", Commit stores the
 * image. The last entry of FRecords is the current transfer, so the private helpers need Start to
 * have run. They lock nothing: the public methods hold FLock around them.
 */
#include "sim/SimFlashLoader.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <utility>

#include "sim/SimLine.h"
#include "sim/SimModules.h"
#include "sim/SimRAX.h"
#include "sim/SimRAXTables.h"
#include "sim/SimRouter.h"
#include "sim/SimRouterMemory.h"

namespace kelsim {

namespace {

constexpr char kCR = '\r';

size_t ReplyIndex(TSimFlashReply kind) {
  return static_cast<size_t>(kind);
}

// Images come in whole 512-byte sectors, so a longer one is cut to the table's size; a shorter one
// gives a shorter span. The span points into `data` and must not outlive it.
std::span<const uint8_t> Head(const std::vector<uint8_t>& data, size_t size) {
  return {data.data(), std::min(size, data.size())};
}

}  // namespace

TSimFlashLoader::TSimFlashLoader(TSimRouter& router, TSimBays& bays, std::string lineEnd)
    : FRouter(router), FBays(bays), FLineEnd(std::move(lineEnd)) {}

TSimOutcome TSimFlashLoader::Handle(std::string_view command, std::vector<TSimReply>& replies) {
  std::optional<TSimFlashTarget> target;
  int index = 0;
  if (command.size() == 3 && command.starts_with("~L")) {
    const char c = command[2];
    if (c == 'R') target = TSimFlashTarget::RouterOptions;
    if (c == 'M') target = TSimFlashTarget::PrimaryController;
    if (c >= 'A' && c <= 'D') target = TSimFlashTarget::VOKTable, index = c - 'A';
    if (c >= 'E' && c <= 'H') target = TSimFlashTarget::SubZoneTable, index = c - 'E';
  } else if (command == "~FLX") {
    target = TSimFlashTarget::FPGA;
  } else if (command == "~FLM") {
    target = TSimFlashTarget::CommController;
  } else if (command.size() == 5 && command.starts_with("~E") && command[2] >= 'A' &&
             command[2] <= 'D' && command[3] == 'L' && (command[4] == 'M' || command[4] == 'C')) {
    target = command[4] == 'M' ? TSimFlashTarget::ModuleFirmware : TSimFlashTarget::CommandTable;
    // Bays count from 1, while the table indexes above count from 0: "~EBLM" gives 2, as
    // TSimBays::RAX and the "~b2" prefix expect.
    index = command[2] - 'A' + 1;
    // Relayed to the bay: only a RAX-232 has a flash loader; anything else stays silent.
    if (FBays.RAX(index) == nullptr) return {TSimVerdict::Handled, {}};
  }
  if (!target) return {};

  std::lock_guard lk(FLock);
  // Start comes before Reply because it clears the reply counts: with DropAt at 1, this very
  // "FLASH START" is the one dropped. The transfer is open even then.
  Start(*target, index);
  std::vector<std::string> raw;
  if (Reply(TSimFlashReply::Start, "FLASH START", raw)) replies.push_back({raw.front()});
  return {TSimVerdict::Handled, {}};
}

void TSimFlashLoader::Start(TSimFlashTarget target, int index) {
  FRecords.push_back({target, index});
  FReplyCount = {};
  FChecksums = 0;
  FCountText.clear();
  FSector = 0;
  FInSector = 0;
  FData.clear();
  FState = Relayed() ? TState::AwaitCount : TState::Ready;
}

bool TSimFlashLoader::Relayed() const {
  const auto t = FRecords.back().Target;
  return t == TSimFlashTarget::FPGA || t == TSimFlashTarget::CommController ||
         t == TSimFlashTarget::ModuleFirmware || t == TSimFlashTarget::CommandTable;
}

bool TSimFlashLoader::Restartable() const {
  const auto t = FRecords.back().Target;
  return t == TSimFlashTarget::CommController || t == TSimFlashTarget::PrimaryController;
}

// Counts the reply and applies the faults; false when it is dropped.
bool TSimFlashLoader::Reply(TSimFlashReply kind, std::string text,
                            std::vector<std::string>& replies) {
  // A dropped reply is counted too, so DropAt = 2 loses the second reply of its kind and lets the
  // third through.
  const int n = ++FReplyCount[ReplyIndex(kind)];
  if (FFaults.Drop == kind && FFaults.DropAt == n) return false;
  if (FFaults.GarbageBefore == kind) text = FFaults.Garbage + text;
  replies.push_back(std::move(text));
  return true;
}

bool TSimFlashLoader::Active() const {
  std::lock_guard lk(FLock);
  return FState != TState::Idle;
}

size_t TSimFlashLoader::Feed(const uint8_t* data, size_t len, std::vector<std::string>& replies) {
  std::lock_guard lk(FLock);
  size_t used = 0;
  while (used < len && FState != TState::Idle) {
    // After "D" only an "M" to a restartable target carries on. Any other byte is left unused, and
    // the returned count tells the caller so.
    if (FState == TState::AfterDone && !(Restartable() && data[used] == 'M')) {
      FState = TState::Idle;  // the transfer is over: the byte belongs to the next command
      ShortOfCount();
      break;
    }
    Byte(data[used++], replies);
    TSimFlashRecord& record = FRecords.back();
    // One full sector takes 514 bytes: "F", 512 data bytes and "D". With a count of 514 the "D"
    // still arrives in time; with 513 the relay ends after the checksum and nothing is stored.
    if (FState != TState::Idle && FState != TState::AwaitCount && record.PassCount >= 0 &&
        record.Counted >= record.PassCount) {
      // The router has relayed all it announced; the far end keeps waiting for the rest.
      if (!record.Done) {
        record.CountUsedUp = true;
        FErrors.push_back("pass count of " + std::to_string(record.PassCount) +
                          " used up before the transfer's \"D\"");
      }
      FState = TState::Idle;
    }
  }
  return used;
}

void TSimFlashLoader::Byte(uint8_t b, std::vector<std::string>& replies) {
  TSimFlashRecord& record = FRecords.back();
  // Counted before the byte is handled, so the CR that ends the count text is left out and the
  // closing "D" is included.
  if (FState != TState::AwaitCount && record.PassCount >= 0) ++record.Counted;
  auto unexpected = [&] {
    FErrors.push_back("unexpected byte " + EscapeForLog(std::string(1, static_cast<char>(b))) +
                      " in flash transfer");
  };

  switch (FState) {
    case TState::Idle:
      return;
    case TState::AwaitCount: {
      if (b != kCR) {
        FCountText += static_cast<char>(b);
        return;
      }
      // "~p" + count, or "~b" + bay digit + count for a module.
      const bool module = record.Target == TSimFlashTarget::ModuleFirmware ||
                          record.Target == TSimFlashTarget::CommandTable;
      // For bay 2 the text "~b21028" splits into the prefix "~b2" and the count 1028. A wrong
      // prefix leaves no digits and is refused below; the limit of six digits keeps std::stoi
      // within int.
      const std::string prefix = module ? "~b" + std::to_string(record.Index) : std::string("~p");
      const std::string digits =
          FCountText.starts_with(prefix) ? FCountText.substr(prefix.size()) : std::string();
      if (digits.empty() || digits.size() > 6 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        FErrors.push_back("bad pass count " + EscapeForLog(FCountText));
        FState = TState::Idle;
        return;
      }
      record.PassCount = std::stoi(digits);
      FState = TState::Ready;
      return;
    }
    // Each byte is data here, even an "F" or "D", so this state returns before the letters are
    // looked at. "F" has already sized FData for the sector.
    case TState::InSector: {
      FData[FSector * kSectorSize + FInSector] = b;
      FSum += b;
      if (++FInSector < kSectorSize) return;
      ++FChecksums;
      unsigned value = FSum % 256;
      // With BadChecksumFrom = 2 and BadChecksumCount = 2, the second and third checksums are one
      // too high, FF becoming 00. The stored data is not touched; only the reply is wrong.
      if (FFaults.BadChecksumFrom > 0 && FChecksums >= FFaults.BadChecksumFrom &&
          FChecksums < FFaults.BadChecksumFrom + FFaults.BadChecksumCount)
        value = (value + 1) % 256;
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", value);
      Reply(TSimFlashReply::Checksum, hex, replies);
      FState = TState::SectorDone;
      return;
    }
    case TState::Ready:
    case TState::SectorDone:
      break;
    case TState::AfterDone:  // only "M" reaches here
      // FSector and FData are kept, so sectors sent after "M" extend the image and the next "D"
      // stores it whole.
      ++record.Restarts;
      record.Done = false;  // the re-started transfer needs a "D" of its own
      Reply(TSimFlashReply::Start, "FLASH START" + FLineEnd, replies);
      FState = TState::Ready;
      return;
  }

  switch (b) {
    case 'F':  // opens the current sector; after its checksum, the same sector again
      ++record.Sectors;
      FData.resize(std::max(FData.size(), (FSector + 1) * kSectorSize), 0xFF);
      FInSector = 0;
      FSum = 0;
      Reply(TSimFlashReply::SectorOpen, "F", replies);
      FState = TState::InSector;
      return;
    case 'E':
      if (FState != TState::Ready) break;
      ++record.Erased;
      FData.resize(std::max(FData.size(), (FSector + 1) * kSectorSize), 0xFF);
      std::fill_n(FData.begin() + static_cast<std::ptrdiff_t>(FSector * kSectorSize), kSectorSize,
                  uint8_t{0xFF});
      Reply(TSimFlashReply::Erased, "E", replies);
      FState = TState::SectorDone;
      return;
    case 'N':
      if (FState != TState::SectorDone) break;
      ++FSector;
      Reply(TSimFlashReply::Next, "N", replies);
      FState = TState::Ready;
      return;
    case 'D':
      // After "N" FSector already points past the last sector; otherwise the step is made here, so
      // that a restart does not overwrite that sector.
      if (FState == TState::SectorDone) ++FSector;
      record.Done = true;
      // Stored before the reply, so a dropped "FLASH DONE" does not undo the write.
      Commit();
      Reply(TSimFlashReply::Done, "FLASH DONE" + FLineEnd, replies);
      FState = Restartable() ? TState::AfterDone : TState::Idle;
      // A restartable target may still get an "M", so its count is checked later, in Feed.
      if (FState == TState::Idle) ShortOfCount();
      return;
    default:
      break;
  }
  unexpected();
}

// A relayed transfer that ended before its pass count: the router goes on relaying what follows
// (the next commands) to the far end, which takes it as transfer bytes.
void TSimFlashLoader::ShortOfCount() {
  const TSimFlashRecord& record = FRecords.back();
  if (record.PassCount < 0 || record.Counted >= record.PassCount) return;
  FErrors.push_back("pass count of " + std::to_string(record.PassCount) + " not used up: the " +
                    "transfer ended after " + std::to_string(record.Counted) + " bytes");
}

std::vector<std::string> TSimFlashLoader::TakeNewErrors() {
  std::lock_guard lk(FLock);
  // FErrors only grows, so FErrorsTaken can mark where the new ones begin while Errors still
  // returns the whole list.
  std::vector<std::string> fresh(FErrors.begin() + static_cast<std::ptrdiff_t>(FErrorsTaken),
                                 FErrors.end());
  FErrorsTaken = FErrors.size();
  return fresh;
}

// Tables go straight into memory, while firmware is kept aside as an image. The FLoaded flags tell
// PowerCycle which of the router's own firmware was stored since the last one.
void TSimFlashLoader::Commit() {
  const TSimFlashRecord& r = FRecords.back();
  switch (r.Target) {
    case TSimFlashTarget::RouterOptions:
      FRouter.WriteMemory(kRouterOptionsAddress, Head(FData, kRouterOptionsSize));
      break;
    case TSimFlashTarget::VOKTable:
      FRouter.WriteMemory(kVOKTableAddress[static_cast<size_t>(r.Index)],
                          Head(FData, kVOKTableSize));
      break;
    case TSimFlashTarget::SubZoneTable:
      FRouter.WriteMemory(kSubZoneTableAddress[static_cast<size_t>(r.Index)],
                          Head(FData, kSubZoneTableSize));
      break;
    case TSimFlashTarget::FPGA:
      FFpga = FData;
      FLoaded.FPGA = true;
      break;
    case TSimFlashTarget::CommController:
      FComm = FData;
      FLoaded.CommController = true;
      break;
    case TSimFlashTarget::PrimaryController:
      FPrimary = FData;
      FLoaded.PrimaryController = true;
      break;
    case TSimFlashTarget::ModuleFirmware:
      FModule[static_cast<size_t>(r.Index - 1)] = FData;
      break;
    case TSimFlashTarget::CommandTable:
      // Asked again because the bay may have been refitted since the load command; without a
      // RAX-232 the table is not stored.
      if (TSimRAX* rax = FBays.RAX(r.Index))
        rax->WriteMemory(kRAXTablesAddress, Head(FData, kRAXTablesSize));
      break;
  }
}

void TSimFlashLoader::SetFaults(TSimFlashFaults faults) {
  std::lock_guard lk(FLock);
  FFaults = std::move(faults);
}

std::vector<TSimFlashRecord> TSimFlashLoader::Transfers() const {
  std::lock_guard lk(FLock);
  return FRecords;
}

std::vector<std::string> TSimFlashLoader::Errors() const {
  std::lock_guard lk(FLock);
  return FErrors;
}

std::vector<uint8_t> TSimFlashLoader::FPGAImage() const {
  std::lock_guard lk(FLock);
  return FFpga;
}

std::vector<uint8_t> TSimFlashLoader::CommControllerImage() const {
  std::lock_guard lk(FLock);
  return FComm;
}

std::vector<uint8_t> TSimFlashLoader::PrimaryControllerImage() const {
  std::lock_guard lk(FLock);
  return FPrimary;
}

std::vector<uint8_t> TSimFlashLoader::RunningFPGAImage() const {
  std::lock_guard lk(FLock);
  return FRunningFpga;
}

// The record of a transfer cut off before its "D" stays in the list with Done false. Images
// already stored are kept, and clearing FLoaded makes a second power cycle report nothing new.
TSimLoadedFirmware TSimFlashLoader::PowerCycle() {
  std::lock_guard lk(FLock);
  FState = TState::Idle;
  FCountText.clear();
  FData.clear();
  if (FLoaded.FPGA) FRunningFpga = FFpga;
  return std::exchange(FLoaded, {});
}

std::vector<uint8_t> TSimFlashLoader::ModuleFirmware(int bay) const {
  if (bay < 1 || bay > 4) throw std::out_of_range("bay must be 1 to 4");
  std::lock_guard lk(FLock);
  return FModule[static_cast<size_t>(bay - 1)];
}

}  // namespace kelsim
