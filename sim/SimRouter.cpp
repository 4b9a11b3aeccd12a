#include "sim/SimRouter.h"

#include <algorithm>
#include <stdexcept>

#include "sim/SimRouterMemory.h"

namespace kelsim {

namespace {

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

void CheckKind(int kind) {
  if (kind != 1 && kind != 2) throw std::invalid_argument("router kind must be 1 or 2");
}

TSimOutcome Malformed(std::string why) {
  return {TSimVerdict::Malformed, std::move(why)};
}

}  // namespace

std::string DefaultRouterVersion(int kind) {
  CheckKind(kind);
  return kind == 2 ? "HQ 2.0.3" : "HQ 1.6.5";
}

std::string DefaultCommVersion(int kind) {
  CheckKind(kind);
  return kind == 2 ? "2.0.1" : "1.0.5";
}

TSimRouter::TSimRouter(int kind)
    : kind_(kind),
      version_(DefaultRouterVersion(kind)),
      commVersion_(DefaultCommVersion(kind)),
      memory_(kRouterMemorySize, kErasedByte) {
  WriteInstallation(DefaultInstallation(), memory_);
}

std::string TSimRouter::Version() const {
  std::lock_guard lk(mu_);
  return version_;
}

void TSimRouter::SetVersion(std::string text) {
  std::lock_guard lk(mu_);
  version_ = std::move(text);
}

std::string TSimRouter::CommVersion() const {
  std::lock_guard lk(mu_);
  return commVersion_;
}

void TSimRouter::SetCommVersion(std::string text) {
  std::lock_guard lk(mu_);
  commVersion_ = std::move(text);
}

bool TSimRouter::CommSilent() const {
  std::lock_guard lk(mu_);
  return commSilent_;
}

void TSimRouter::SetCommSilent(bool silent) {
  std::lock_guard lk(mu_);
  commSilent_ = silent;
}

std::vector<uint8_t> TSimRouter::ReadMemory(uint32_t address, size_t count) const {
  if (address > kRouterMemorySize || count > kRouterMemorySize - address)
    throw std::out_of_range("router memory read past 0xFFFF");
  std::lock_guard lk(mu_);
  return {memory_.begin() + address, memory_.begin() + address + count};
}

void TSimRouter::WriteMemory(uint32_t address, std::span<const uint8_t> bytes) {
  if (address > kRouterMemorySize || bytes.size() > kRouterMemorySize - address)
    throw std::out_of_range("router memory write past 0xFFFF");
  std::lock_guard lk(mu_);
  std::copy(bytes.begin(), bytes.end(), memory_.begin() + address);
}

void TSimRouter::EraseMemory() {
  std::lock_guard lk(mu_);
  std::fill(memory_.begin(), memory_.end(), kErasedByte);
}

TSimOutcome TSimRouter::Handle(std::string_view command, std::vector<TSimReply>& replies) {
  if (command.starts_with("~V")) {
    if (command != "~V") return Malformed("version query with extra characters");
    replies.push_back({Version()});
    return {TSimVerdict::Handled, {}};
  }
  if (command.starts_with("~FV")) {
    if (command != "~FV") return Malformed("comm version query with extra characters");
    std::lock_guard lk(mu_);
    if (!commSilent_) replies.push_back({">V " + commVersion_});
    return {TSimVerdict::Handled, {}};
  }
  if (command.starts_with("~R")) return HandleRead(command.substr(2), replies);
  return {};
}

// "~R" + at least four upper-case hexadecimal digits + one space + 1..16 in decimal.
TSimOutcome TSimRouter::HandleRead(std::string_view args, std::vector<TSimReply>& replies) {
  size_t i = 0;
  uint32_t address = 0;
  while (i < args.size() && IsUpperHex(args[i])) {
    address = address * 16 + static_cast<uint32_t>(HexValue(args[i]));
    if (address >= kRouterMemorySize) return Malformed("memory read address above FFFF");
    ++i;
  }
  if (i < 4) return Malformed("memory read address needs four upper-case hexadecimal digits");
  if (i == args.size() || args[i] != ' ')
    return Malformed("memory read address not followed by one space");
  ++i;
  const size_t countStart = i;
  int count = 0;
  while (i < args.size() && IsDigit(args[i]) && i - countStart < 3) {
    count = count * 10 + (args[i] - '0');
    ++i;
  }
  if (i == countStart || i != args.size())
    return Malformed("memory read count is not a plain decimal number");
  if (args[countStart] == '0' || count > kMaxReadCount)
    return Malformed("memory read count outside 1 to 16");

  std::lock_guard lk(mu_);
  const size_t n = std::min<size_t>(static_cast<size_t>(count), kRouterMemorySize - address);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line = "RM";
  for (size_t k = 0; k < n; ++k) {
    const uint8_t b = memory_[address + k];
    line += ' ';
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  replies.push_back({std::move(line)});
  return {TSimVerdict::Handled, {}};
}

}  // namespace kelsim
