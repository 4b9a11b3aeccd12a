/*
 * Checks the arguments of a memory read strictly from left to right, stopping at the first fault,
 * and formats the bytes read as a text line. Parsing and formatting share no state; fetching the
 * bytes between the two is left to the caller.
 */
#include "sim/SimMemoryRead.h"

namespace kelsim {

namespace {

constexpr uint32_t kMemorySize = 0x10000;
constexpr int kMaxReadCount = 16;

bool UpperHex(char c, uint32_t& v) {
  if (c >= '0' && c <= '9')
    v = static_cast<uint32_t>(c - '0');
  else if (c >= 'A' && c <= 'F')
    v = static_cast<uint32_t>(c - 'A' + 10);
  else
    return false;
  return true;
}

}  // namespace

std::string ParseMemoryRead(std::string_view args, TSimMemoryRead& read) {
  size_t i = 0;
  uint32_t address = 0, digit = 0;
  while (i < args.size() && UpperHex(args[i], digit)) {
    address = address * 16 + digit;
    // Testing after each digit keeps the next multiplication within 32 bits however many digits
    // follow; leading zeros pass, so 008000 gives 0x8000.
    if (address >= kMemorySize) return "memory read address above FFFF";
    ++i;
  }
  if (i < 4) return "memory read address needs four upper-case hexadecimal digits";
  if (i == args.size() || args[i] != ' ') return "memory read address not followed by one space";
  const std::string_view count = args.substr(i + 1);
  if (count.empty() || count.size() > 2) return "memory read count is not 1 to 16 in plain decimal";
  int n = 0;
  for (char c : count) {
    if (c < '0' || c > '9') return "memory read count is not 1 to 16 in plain decimal";
    n = n * 10 + (c - '0');
  }
  // Refusing a leading zero rules out both 0 and 09.
  if (count[0] == '0' || n > kMaxReadCount)
    return "memory read count is not 1 to 16 in plain decimal";
  // Written only once everything has passed, so a failed parse leaves read as it was.
  read.Address = address;
  read.Count = n;
  return {};
}

std::string MemoryReadReply(std::string_view prefix, const uint8_t* bytes, size_t count) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line(prefix);
  line.reserve(prefix.size() + 3 * count);
  for (size_t k = 0; k < count; ++k) {
    line += ' ';
    line += kHex[bytes[k] >> 4];
    line += kHex[bytes[k] & 15];
  }
  return line;
}

}  // namespace kelsim
