// Hexadecimal digits as the protocol and the reports write them, and read back one at a time.
// Commands fix the letter case and the width of every number they carry, so both are explicit.
#pragma once

#include <cstdint>
#include <string>

namespace kel {

enum class THexCase { Upper, Lower };

// The value in hexadecimal, zero-padded to at least `width` digits, more when it needs them
// (printf's "%0*X", or "%0*x" for THexCase::Lower). A width below 1 is taken as 1.
inline std::string HexText(uint32_t value, int width, THexCase letterCase = THexCase::Upper) {
  const char* digits = letterCase == THexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char buffer[8];
  int n = 0;
  do {
    buffer[n++] = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string text(width > n ? static_cast<size_t>(width - n) : 0, '0');
  while (n > 0) text += buffer[--n];
  return text;
}

// Two upper-case digits ("%02X"): "0A". A wider integer passed here gives its low byte.
inline std::string HexByte(uint8_t value) {
  return HexText(value, 2);
}

// Four digits ("%04X", or "%04x" for THexCase::Lower): "01AF".
inline std::string HexWord(uint16_t value, THexCase letterCase = THexCase::Upper) {
  return HexText(value, 4, letterCase);
}

// "0x" and two upper-case digits ("0x%02X"): "0x0A".
inline std::string PrefixedHexByte(uint8_t value) {
  return "0x" + HexByte(value);
}

// 0..15 for '0'-'9', 'A'-'F' and 'a'-'f'; -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The same for texts that are upper case by definition: -1 for 'a'-'f' as well.
constexpr int UpperHexDigitValue(char c) {
  return (c >= 'a' && c <= 'f') ? -1 : HexDigitValue(c);
}

}  // namespace kel
