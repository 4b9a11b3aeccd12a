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

std::span<const uint8_t> Head(const std::vector<uint8_t>& data, size_t size) {
  return {data.data(), std::min(size, data.size())};
}

}  // namespace

TSimFlashLoader::TSimFlashLoader(TSimRouter& router, TSimBays& bays, std::string lineEnd)
    : router_(router), bays_(bays), lineEnd_(std::move(lineEnd)) {}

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
    index = command[2] - 'A' + 1;
    // Relayed to the bay: only a RAX-232 has a flash loader; anything else stays silent.
    if (bays_.RAX(index) == nullptr) return {TSimVerdict::Handled, {}};
  }
  if (!target) return {};

  std::lock_guard lk(mu_);
  Start(*target, index);
  std::vector<std::string> raw;
  if (Reply(TSimFlashReply::Start, "FLASH START", raw)) replies.push_back({raw.front()});
  return {TSimVerdict::Handled, {}};
}

void TSimFlashLoader::Start(TSimFlashTarget target, int index) {
  records_.push_back({target, index});
  replyCount_ = {};
  checksums_ = 0;
  countText_.clear();
  sector_ = 0;
  inSector_ = 0;
  data_.clear();
  state_ = Relayed() ? TState::AwaitCount : TState::Ready;
}

bool TSimFlashLoader::Relayed() const {
  const auto t = records_.back().Target;
  return t == TSimFlashTarget::FPGA || t == TSimFlashTarget::CommController ||
         t == TSimFlashTarget::ModuleFirmware || t == TSimFlashTarget::CommandTable;
}

bool TSimFlashLoader::Restartable() const {
  const auto t = records_.back().Target;
  return t == TSimFlashTarget::CommController || t == TSimFlashTarget::PrimaryController;
}

// Counts the reply and applies the faults; false when it is dropped.
bool TSimFlashLoader::Reply(TSimFlashReply kind, std::string text,
                            std::vector<std::string>& replies) {
  const int n = ++replyCount_[ReplyIndex(kind)];
  if (faults_.Drop == kind && faults_.DropAt == n) return false;
  if (faults_.GarbageBefore == kind) text = faults_.Garbage + text;
  replies.push_back(std::move(text));
  return true;
}

bool TSimFlashLoader::Active() const {
  std::lock_guard lk(mu_);
  return state_ != TState::Idle;
}

size_t TSimFlashLoader::Feed(const uint8_t* data, size_t len, std::vector<std::string>& replies) {
  std::lock_guard lk(mu_);
  size_t used = 0;
  while (used < len && state_ != TState::Idle) {
    if (state_ == TState::AfterDone && !(Restartable() && data[used] == 'M')) {
      state_ = TState::Idle;  // the transfer is over: the byte belongs to the next command
      ShortOfCount();
      break;
    }
    Byte(data[used++], replies);
    TSimFlashRecord& record = records_.back();
    if (state_ != TState::Idle && state_ != TState::AwaitCount && record.PassCount >= 0 &&
        record.Counted >= record.PassCount) {
      // The router has relayed all it announced; the far end keeps waiting for the rest.
      if (!record.Done) {
        record.CountUsedUp = true;
        errors_.push_back("pass count of " + std::to_string(record.PassCount) +
                          " used up before the transfer's \"D\"");
      }
      state_ = TState::Idle;
    }
  }
  return used;
}

void TSimFlashLoader::Byte(uint8_t b, std::vector<std::string>& replies) {
  TSimFlashRecord& record = records_.back();
  if (state_ != TState::AwaitCount && record.PassCount >= 0) ++record.Counted;
  auto unexpected = [&] {
    errors_.push_back("unexpected byte " + EscapeForLog(std::string(1, static_cast<char>(b))) +
                      " in flash transfer");
  };

  switch (state_) {
    case TState::Idle:
      return;
    case TState::AwaitCount: {
      if (b != kCR) {
        countText_ += static_cast<char>(b);
        return;
      }
      // "~p" + count, or "~b" + bay digit + count for a module.
      const bool module = record.Target == TSimFlashTarget::ModuleFirmware ||
                          record.Target == TSimFlashTarget::CommandTable;
      const std::string prefix = module ? "~b" + std::to_string(record.Index) : std::string("~p");
      const std::string digits =
          countText_.starts_with(prefix) ? countText_.substr(prefix.size()) : std::string();
      if (digits.empty() || digits.size() > 6 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        errors_.push_back("bad pass count " + EscapeForLog(countText_));
        state_ = TState::Idle;
        return;
      }
      record.PassCount = std::stoi(digits);
      state_ = TState::Ready;
      return;
    }
    case TState::InSector: {
      data_[sector_ * kSectorSize + inSector_] = b;
      sum_ += b;
      if (++inSector_ < kSectorSize) return;
      ++checksums_;
      unsigned value = sum_ % 256;
      if (faults_.BadChecksumFrom > 0 && checksums_ >= faults_.BadChecksumFrom &&
          checksums_ < faults_.BadChecksumFrom + faults_.BadChecksumCount)
        value = (value + 1) % 256;
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", value);
      Reply(TSimFlashReply::Checksum, hex, replies);
      state_ = TState::SectorDone;
      return;
    }
    case TState::Ready:
    case TState::SectorDone:
      break;
    case TState::AfterDone:  // only "M" reaches here
      ++record.Restarts;
      record.Done = false;  // the re-started transfer needs a "D" of its own
      Reply(TSimFlashReply::Start, "FLASH START" + lineEnd_, replies);
      state_ = TState::Ready;
      return;
  }

  switch (b) {
    case 'F':  // opens the current sector; after its checksum, the same sector again
      ++record.Sectors;
      data_.resize(std::max(data_.size(), (sector_ + 1) * kSectorSize), 0xFF);
      inSector_ = 0;
      sum_ = 0;
      Reply(TSimFlashReply::SectorOpen, "F", replies);
      state_ = TState::InSector;
      return;
    case 'E':
      if (state_ != TState::Ready) break;
      ++record.Erased;
      data_.resize(std::max(data_.size(), (sector_ + 1) * kSectorSize), 0xFF);
      std::fill_n(data_.begin() + static_cast<std::ptrdiff_t>(sector_ * kSectorSize), kSectorSize,
                  uint8_t{0xFF});
      Reply(TSimFlashReply::Erased, "E", replies);
      state_ = TState::SectorDone;
      return;
    case 'N':
      if (state_ != TState::SectorDone) break;
      ++sector_;
      Reply(TSimFlashReply::Next, "N", replies);
      state_ = TState::Ready;
      return;
    case 'D':
      if (state_ == TState::SectorDone) ++sector_;
      record.Done = true;
      Commit();
      Reply(TSimFlashReply::Done, "FLASH DONE" + lineEnd_, replies);
      state_ = Restartable() ? TState::AfterDone : TState::Idle;
      if (state_ == TState::Idle) ShortOfCount();
      return;
    default:
      break;
  }
  unexpected();
}

// A relayed transfer that ended before its pass count: the router goes on relaying what follows
// (the next commands) to the far end, which takes it as transfer bytes.
void TSimFlashLoader::ShortOfCount() {
  const TSimFlashRecord& record = records_.back();
  if (record.PassCount < 0 || record.Counted >= record.PassCount) return;
  errors_.push_back("pass count of " + std::to_string(record.PassCount) + " not used up: the " +
                    "transfer ended after " + std::to_string(record.Counted) + " bytes");
}

std::vector<std::string> TSimFlashLoader::TakeNewErrors() {
  std::lock_guard lk(mu_);
  std::vector<std::string> fresh(errors_.begin() + static_cast<std::ptrdiff_t>(errorsTaken_),
                                 errors_.end());
  errorsTaken_ = errors_.size();
  return fresh;
}

void TSimFlashLoader::Commit() {
  const TSimFlashRecord& r = records_.back();
  switch (r.Target) {
    case TSimFlashTarget::RouterOptions:
      router_.WriteMemory(kRouterOptionsAddress, Head(data_, kRouterOptionsSize));
      break;
    case TSimFlashTarget::VOKTable:
      router_.WriteMemory(kVOKTableAddress[static_cast<size_t>(r.Index)],
                          Head(data_, kVOKTableSize));
      break;
    case TSimFlashTarget::SubZoneTable:
      router_.WriteMemory(kSubZoneTableAddress[static_cast<size_t>(r.Index)],
                          Head(data_, kSubZoneTableSize));
      break;
    case TSimFlashTarget::FPGA:
      fpga_ = data_;
      loaded_.FPGA = true;
      break;
    case TSimFlashTarget::CommController:
      comm_ = data_;
      loaded_.CommController = true;
      break;
    case TSimFlashTarget::PrimaryController:
      primary_ = data_;
      loaded_.PrimaryController = true;
      break;
    case TSimFlashTarget::ModuleFirmware:
      module_[static_cast<size_t>(r.Index - 1)] = data_;
      break;
    case TSimFlashTarget::CommandTable:
      if (TSimRAX* rax = bays_.RAX(r.Index))
        rax->WriteMemory(kRAXTablesAddress, Head(data_, kRAXTablesSize));
      break;
  }
}

void TSimFlashLoader::SetFaults(TSimFlashFaults faults) {
  std::lock_guard lk(mu_);
  faults_ = std::move(faults);
}

std::vector<TSimFlashRecord> TSimFlashLoader::Transfers() const {
  std::lock_guard lk(mu_);
  return records_;
}

std::vector<std::string> TSimFlashLoader::Errors() const {
  std::lock_guard lk(mu_);
  return errors_;
}

std::vector<uint8_t> TSimFlashLoader::FPGAImage() const {
  std::lock_guard lk(mu_);
  return fpga_;
}

std::vector<uint8_t> TSimFlashLoader::CommControllerImage() const {
  std::lock_guard lk(mu_);
  return comm_;
}

std::vector<uint8_t> TSimFlashLoader::PrimaryControllerImage() const {
  std::lock_guard lk(mu_);
  return primary_;
}

std::vector<uint8_t> TSimFlashLoader::RunningFPGAImage() const {
  std::lock_guard lk(mu_);
  return runningFpga_;
}

TSimLoadedFirmware TSimFlashLoader::PowerCycle() {
  std::lock_guard lk(mu_);
  state_ = TState::Idle;
  countText_.clear();
  data_.clear();
  if (loaded_.FPGA) runningFpga_ = fpga_;
  return std::exchange(loaded_, {});
}

std::vector<uint8_t> TSimFlashLoader::ModuleFirmware(int bay) const {
  if (bay < 1 || bay > 4) throw std::out_of_range("bay must be 1 to 4");
  std::lock_guard lk(mu_);
  return module_[static_cast<size_t>(bay - 1)];
}

}  // namespace kelsim
