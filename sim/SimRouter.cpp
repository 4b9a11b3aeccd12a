/*
 * Answers router commands from simulated state: version texts, memory, FPGA timing and live audio
 * controls. Handle picks the command by its prefix, adds any replies to the caller's list and
 * returns a verdict; memory reads go to HandleRead, and what no prefix claims goes to
 * HandleLiveControl. One mutex guards the changeable state for both the command path and the
 * accessors. It is not recursive, so code that holds it must not call an accessor that locks.
 */
#include "sim/SimRouter.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "sim/SimMemoryRead.h"
#include "sim/SimRouterMemory.h"

namespace kelsim {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Also guards the constructor: the version defaults call it from the initializer list, so a wrong
// kind throws before the memory is allocated.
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
    : FKind(kind),
      FVersion(DefaultRouterVersion(kind)),
      FCommVersion(DefaultCommVersion(kind)),
      FMemory(kRouterMemorySize, kErasedByte) {
  // Whatever the installation does not write keeps the erased value set above.
  WriteInstallation(DefaultInstallation(), FMemory);
}

std::string TSimRouter::Version() const {
  std::lock_guard lk(FLock);
  return FVersion;
}

void TSimRouter::SetVersion(std::string text) {
  std::lock_guard lk(FLock);
  FVersion = std::move(text);
}

std::string TSimRouter::CommVersion() const {
  std::lock_guard lk(FLock);
  return FCommVersion;
}

void TSimRouter::SetCommVersion(std::string text) {
  std::lock_guard lk(FLock);
  FCommVersion = std::move(text);
}

bool TSimRouter::CommSilent() const {
  std::lock_guard lk(FLock);
  return FCommSilent;
}

void TSimRouter::SetCommSilent(bool silent) {
  std::lock_guard lk(FLock);
  FCommSilent = silent;
}

void TSimRouter::SetCommReply(TSimCommReply form) {
  std::lock_guard lk(FLock);
  FCommReply = form;
}

std::vector<uint8_t> TSimRouter::ReadMemory(uint32_t address, size_t count) const {
  // Comparing with the space left avoids an overflowing address + count. From 0xFFF0, 16 bytes
  // pass and 17 throw; a count of 0 right at the end of memory is allowed and gives an empty
  // result.
  if (address > kRouterMemorySize || count > kRouterMemorySize - address)
    throw std::out_of_range("router memory read past 0xFFFF");
  std::lock_guard lk(FLock);
  return {FMemory.begin() + address, FMemory.begin() + address + count};
}

void TSimRouter::WriteMemory(uint32_t address, std::span<const uint8_t> bytes) {
  if (address > kRouterMemorySize || bytes.size() > kRouterMemorySize - address)
    throw std::out_of_range("router memory write past 0xFFFF");
  std::lock_guard lk(FLock);
  std::copy(bytes.begin(), bytes.end(), FMemory.begin() + address);
}

void TSimRouter::EraseMemory() {
  std::lock_guard lk(FLock);
  std::fill(FMemory.begin(), FMemory.end(), kErasedByte);
}

TSimOutcome TSimRouter::Handle(std::string_view command, std::vector<TSimReply>& replies) {
  if (command.starts_with("~V")) {
    // A known prefix with anything behind it is reported as malformed here and never tried as
    // another command.
    if (command != "~V") return Malformed("version query with extra characters");
    // Version() takes the lock itself, so this branch must not hold it.
    replies.push_back({Version()});
    return {TSimVerdict::Handled, {}};
  }
  if (command.starts_with("~FV")) {
    if (command != "~FV") return Malformed("comm version query with extra characters");
    std::lock_guard lk(FLock);
    // Indexed by the value of TSimCommReply, so the order must match that enum: Labelled is 2 and
    // gives "COMM 2.0.1". A silent processor still counts as having handled the command.
    static constexpr const char* kPrefix[] = {">V ", "", "COMM "};
    if (!FCommSilent) replies.push_back({kPrefix[static_cast<size_t>(FCommReply)] + FCommVersion});
    return {TSimVerdict::Handled, {}};
  }
  if (command.starts_with("~R")) return HandleRead(command.substr(2), replies);
  if (command.starts_with("~FXF")) {
    if (command != "~FXF") return Malformed("FPGA start with extra characters");
    std::lock_guard lk(FLock);
    ++FFpgaStarts;
    replies.push_back({">XF START"});
    // The programming time goes along with this reply as its delay; the first reply has none.
    replies.push_back({">XF DONE", FFpgaTime});
    return {TSimVerdict::Handled, {}};
  }
  return HandleLiveControl(command);
}

std::chrono::milliseconds TSimRouter::FpgaProgramTime() const {
  std::lock_guard lk(FLock);
  return FFpgaTime;
}

void TSimRouter::SetFpgaProgramTime(std::chrono::milliseconds time) {
  if (time.count() < 0) throw std::invalid_argument("FPGA programming time must not be negative");
  std::lock_guard lk(FLock);
  FFpgaTime = time;
}

int TSimRouter::FpgaStarts() const {
  std::lock_guard lk(FLock);
  return FFpgaStarts;
}

int TSimRouter::SelectedDap() const {
  std::lock_guard lk(FLock);
  return FSelectedDap;
}

TSimDapMode TSimRouter::DapMode(int dap) const {
  // A DAP that was never sent a mode reports Normal here; LiveControls leaves its entry empty
  // instead.
  if (dap < 0 || dap > 3) throw std::out_of_range("DAP must be 0 to 3");
  std::lock_guard lk(FLock);
  return FDapModes[static_cast<size_t>(dap)];
}

int TSimRouter::XSourceWord() const {
  std::lock_guard lk(FLock);
  return FXWord;
}

int TSimRouter::YSourceWord() const {
  std::lock_guard lk(FLock);
  return FYWord;
}

TSimRouter::TLiveControls TSimRouter::LiveControls() const {
  std::lock_guard lk(FLock);
  // Filled under a single lock, so the words and modes belong to the same moment, which separate
  // accessor calls could not promise.
  TLiveControls live;
  live.XWord = FXWord;
  live.YWord = FYWord;
  for (size_t d = 0; d < 4; ++d)
    if (FDapModeSent[d]) live.Modes[d] = FDapModes[d];
  return live;
}

// DAP selection and modes are exact one-letter commands; "~X" and "~Y" carry at least four
// lower-case hexadecimal digits. None of them is answered.
TSimOutcome TSimRouter::HandleLiveControl(std::string_view command) {
  std::lock_guard lk(FLock);
  // The digit becomes a zero-based index: "~3" selects DAP 2, and later mode commands apply to it
  // until another is selected.
  if (command.size() == 2 && command[1] >= '1' && command[1] <= '4') {
    FSelectedDap = command[1] - '1';
    return {TSimVerdict::Handled, {}};
  }
  const std::pair<std::string_view, TSimDapMode> modes[] = {
      {"~N", TSimDapMode::Normal}, {"~P", TSimDapMode::Page}, {"~M", TSimDapMode::Mute}};
  for (const auto& [text, mode] : modes) {
    if (command != text) continue;
    // Without a selection the index is -1 and must not reach the arrays below.
    if (FSelectedDap < 0) return Malformed("DAP mode before any DAP was selected");
    FDapModes[static_cast<size_t>(FSelectedDap)] = mode;
    // Records that a mode was really sent, since Normal is also the initial value. After "~2" and
    // "~M", entry 1 holds Mute and its flag is set.
    FDapModeSent[static_cast<size_t>(FSelectedDap)] = true;
    return {TSimVerdict::Handled, {}};
  }
  if (command.starts_with("~X") || command.starts_with("~Y")) {
    const std::string_view digits = command.substr(2);
    if (digits.size() < 4) return Malformed("source word needs at least four hexadecimal digits");
    uint32_t word = 0;
    for (char c : digits) {
      const bool lowerHex = IsDigit(c) || (c >= 'a' && c <= 'f');
      if (!lowerHex) return Malformed("source word is not lower-case hexadecimal");
      word = word * 16 + static_cast<uint32_t>(IsDigit(c) ? c - '0' : c - 'a' + 10);
      // Checked after each digit, so the word cannot overflow however many digits come. Leading
      // zeros are fine: "~X00012ab" gives 0x12ab, while "~Y1ffff" fails at its fifth digit. The
      // stored word changes only after all digits have passed.
      if (word > 0xFFFF) return Malformed("source word above ffff");
    }
    (command[1] == 'X' ? FXWord : FYWord) = static_cast<int>(word);
    return {TSimVerdict::Handled, {}};
  }
  // No live control matched: the default outcome goes back, with no reply and no state changed.
  return {};
}

// "~R" + at least four upper-case hexadecimal digits + one space + 1..16 in decimal.
TSimOutcome TSimRouter::HandleRead(std::string_view args, std::vector<TSimReply>& replies) {
  TSimMemoryRead read;
  // The parser returns the reason for a refusal, and an empty text means `read` is filled in.
  if (const std::string why = ParseMemoryRead(args, read); !why.empty()) return Malformed(why);
  std::lock_guard lk(FLock);
  // Shortens a read that would run past the end: 16 bytes from 0xFFFA become the 6 up to 0xFFFF.
  // The subtraction relies on an address within memory.
  const size_t n =
      std::min<size_t>(static_cast<size_t>(read.Count), kRouterMemorySize - read.Address);
  replies.push_back({MemoryReadReply("RM", FMemory.data() + read.Address, n)});
  return {TSimVerdict::Handled, {}};
}

}  // namespace kelsim
