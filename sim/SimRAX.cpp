#include "sim/SimRAX.h"

#include <algorithm>
#include <stdexcept>

#include "sim/SimMemoryRead.h"
#include "sim/SimTable.h"

namespace kelsim {

namespace {

constexpr uint8_t kErased = 0xFF;
constexpr int kMaxDelayMs = 600000;  // anything longer is surely a mistake in the command

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsCodeChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Expects a character that IsUpperHex accepted; 'A' gives 10 and 'F' gives 15.
int HexValue(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

TSimOutcome Handled() {
  return {TSimVerdict::Handled, {}};
}
TSimOutcome Malformed(std::string why) {
  return {TSimVerdict::Malformed, std::move(why)};
}

// Exactly four upper-case hexadecimal digits.
bool ParseId(std::string_view text, uint16_t& id) {
  if (text.size() != 4 || !std::all_of(text.begin(), text.end(), IsUpperHex)) return false;
  id = 0;
  // "00A0" gives 160. Four digits reach 0xFFFF at most, so the id cannot overflow.
  for (char c : text) id = static_cast<uint16_t>(id * 16 + HexValue(c));
  return true;
}

// A plain decimal number: digits only, no leading zero (except "0"), at most `maxDigits`.
bool ParsePlainDecimal(std::string_view text, size_t maxDigits, int& value) {
  if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), IsDigit))
    return false;
  if (text.size() > 1 && text[0] == '0') return false;
  value = 0;
  // The digit limit is what keeps this within an int, so callers must pass a small one; the delay
  // command passes 6.
  for (char c : text) value = value * 10 + (c - '0');
  return true;
}

// A pronto-style capture of one key press.
constexpr const char* kFactoryRemoteKey =
    "0000 006D 0022 0002 0155 00AA 0015 0015 0015 0040 0015 0015 0015 0040 0015 0040 0015 0015 "
    "0015 0040 0015 05ED 0155 0055 0015 0E47";

// Serial bytes as a person reads them: CR and LF as \r and \n, other controls as \xNN.
std::string Readable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // The unsigned copy keeps the table index below from going negative for bytes of 0x80 and up.
    // A backslash is written as \x5C, so \r in the result always means a real CR.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c < 0x20 || c >= 0x7F || c == '\\')
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    else
      out += ch;
  }
  return out;
}

}  // namespace

TSimRAX::TSimRAX()
    : TSimModule(TSimModuleKind::RAX232),
      FMemory(kMemorySize, kErased),
      FRemoteKey(kFactoryRemoteKey) {
  const TSimRAXConfiguration configuration = DefaultRAXConfiguration();
  const auto tables = BuildRAXTables(configuration);
  std::copy(tables.begin(), tables.end(), FMemory.begin() + kRAXTablesAddress);
  for (const auto& device : configuration.Devices)
    for (const auto& key : device.LearnedKeys) FLearned[key.Id] = kFactoryRemoteKey;
}

std::vector<uint8_t> TSimRAX::ReadMemory(uint32_t address, size_t count) const {
  if (address > kMemorySize || count > kMemorySize - address)
    throw std::out_of_range("module memory read past 0xFFFF");
  std::lock_guard lk(Mutex());
  return {FMemory.begin() + address, FMemory.begin() + address + count};
}

void TSimRAX::WriteMemory(uint32_t address, std::span<const uint8_t> bytes) {
  if (address > kMemorySize || bytes.size() > kMemorySize - address)
    throw std::out_of_range("module memory write past 0xFFFF");
  std::lock_guard lk(Mutex());
  std::copy(bytes.begin(), bytes.end(), FMemory.begin() + address);
}

void TSimRAX::SetLearning(int error, std::chrono::milliseconds after) {
  std::lock_guard lk(Mutex());
  FLearnError = error;
  FLearnAfter = after;
}

void TSimRAX::SetRemoteKey(std::string code) {
  std::lock_guard lk(Mutex());
  FRemoteKey = std::move(code);
}

std::map<uint16_t, std::string> TSimRAX::LearnedKeys() const {
  std::lock_guard lk(Mutex());
  return FLearned;
}

std::vector<std::string> TSimRAX::IRSent() const {
  std::lock_guard lk(Mutex());
  return FIrSent;
}

std::vector<std::string> TSimRAX::SerialSent() const {
  std::lock_guard lk(Mutex());
  return FSerialSent;
}

std::vector<int> TSimRAX::Delays() const {
  std::lock_guard lk(Mutex());
  return FDelays;
}

TSimOutcome TSimRAX::HandleCommand(std::string_view body, std::vector<TSimReply>& replies) {
  if (body.starts_with("R")) return Read(body.substr(1), replies);
  if (body.starts_with("ISK")) return Send(body.substr(3), replies);
  if (body.starts_with("ILS")) {
    uint16_t id;
    if (!ParseId(body.substr(3), id))
      return Malformed("learn id is not four upper-case hex digits");
    if (FLearnError == 0) {
      FLearned[id] = FRemoteKey;
      Emit("learned key " + std::string(body.substr(3)) + ": " + FRemoteKey);
    }
    replies.push_back({"#IRUC " + std::to_string(FLearnError), FLearnAfter});
    return Handled();
  }
  if (body.starts_with("ILU")) {
    uint16_t mode;
    if (!ParseId(body.substr(3), mode))
      return Malformed("upload mode is not four upper-case hex digits");
    std::vector<std::string> pieces;
    if (FLearnError != 0)
      pieces.push_back("ERROR " + std::to_string(FLearnError));
    else
      for (size_t at = 0; at < FRemoteKey.size(); at += kUploadPiece)
        pieces.push_back(FRemoteKey.substr(at, kUploadPiece));
    for (size_t i = 0; i < pieces.size(); ++i)
      replies.push_back(
          {"#IRUD " + pieces[i], i == 0 ? FLearnAfter : std::chrono::milliseconds(0)});
    replies.push_back({"#IRUF", pieces.empty() ? FLearnAfter : std::chrono::milliseconds(0)});
    return Handled();
  }
  if (body == "IMR3") {
    FLearned.clear();
    Emit("learned keys cleared");
    replies.push_back({"#IRUC 0"});
    return Handled();
  }
  if (body.starts_with("CD")) {
    int ms = 0;
    if (!ParsePlainDecimal(body.substr(2), 6, ms) || ms > kMaxDelayMs)
      return Malformed("delay is not a plain decimal number of milliseconds");
    FDelays.push_back(ms);
    Emit("delay " + std::to_string(ms) + " ms");
    replies.push_back({"#IRCD 0", std::chrono::milliseconds(ms)});
    return Handled();
  }
  if (body.starts_with("CS")) {
    if (body.size() < 3) return Malformed("serial string without its line-end letter");
    const char letter = body[2];
    const std::string_view text = body.substr(3);
    if (letter != 'C' && letter != 'L' && letter != 'N')
      return Malformed("serial line-end letter is not C, L or N");
    if (!text.empty() && (text.back() == '\n'))
      return Malformed("serial text still ends in a line feed");
    FSerialSent.push_back(std::string(text) + (letter == 'C' ? "\r" : letter == 'L' ? "\r\n" : ""));
    Emit("serial " + Readable(FSerialSent.back()));
    replies.push_back({"#IRCS"});
    return Handled();
  }
  if (body.starts_with("CW")) return Handled();  // waits for serial input that never comes
  return Malformed("not a RAX-232 command");
}

// "R" + at least four upper-case hexadecimal digits + one space + 1..16 in decimal.
TSimOutcome TSimRAX::Read(std::string_view args, std::vector<TSimReply>& replies) {
  TSimMemoryRead read;
  if (const std::string why = ParseMemoryRead(args, read); !why.empty()) return Malformed(why);
  const size_t n = std::min<size_t>(static_cast<size_t>(read.Count), kMemorySize - read.Address);
  replies.push_back({MemoryReadReply("#RM", FMemory.data() + read.Address, n)});
  return Handled();
}

// A learned key: "00000000A0" + its id (four upper-case hexadecimal digits). A library key: device
// type (two digits), device code (four characters), key code (two), then "8000".
TSimOutcome TSimRAX::Send(std::string_view args, std::vector<TSimReply>& replies) {
  if (args.size() == 14 && args.starts_with("00000000A0")) {
    uint16_t id;
    if (!ParseId(args.substr(10), id))
      return Malformed("learned key id is not four upper-case hex digits");
    const auto key = FLearned.find(id);
    if (key == FLearned.end()) {
      replies.push_back({"#IRUC " + std::to_string(kRAXUnknownKey)});
      return Handled();
    }
    FIrSent.emplace_back(args);
    Emit("IR learned key " + std::string(args.substr(10)) + ": " + key->second);
    replies.push_back({"#IRUC 0"});
    return Handled();
  }
  if (args.size() != 12) return Malformed("IR send is neither a learned key nor a library code");
  const bool typeOk = IsDigit(args[0]) && IsDigit(args[1]);
  const bool codeOk = std::all_of(args.begin() + 2, args.begin() + 8, IsCodeChar);
  if (!typeOk || !codeOk || args.substr(8) != "8000")
    return Malformed("IR code is not type, device code, key code and 8000");
  FIrSent.emplace_back(args);
  Emit("IR type " + std::string(args.substr(0, 2)) + " device " + std::string(args.substr(2, 4)) +
       " key " + std::string(args.substr(6, 2)));
  replies.push_back({"#IRUC 0"});
  return Handled();
}

}  // namespace kelsim
