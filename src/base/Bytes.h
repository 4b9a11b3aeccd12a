// Little-endian field access on raw device memory, and fixed-size zero-terminated text fields.
// Device tables are byte arrays with no alignment guarantee, so values are composed byte by byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kel {

inline int8_t GetI8(const uint8_t* p) {
  return static_cast<int8_t>(p[0]);
}
inline void PutI8(uint8_t* p, int8_t v) {
  p[0] = static_cast<uint8_t>(v);
}

inline uint16_t GetU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (static_cast<unsigned>(p[1]) << 8));
}
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// True when each of the count bytes is `value`; also for no bytes at all.
inline bool AllBytesAre(const uint8_t* bytes, size_t count, uint8_t value) {
  return std::all_of(bytes, bytes + count, [value](uint8_t b) { return b == value; });
}

// Writes text into a field of fieldSize bytes: at most maxChars characters (and never more than
// fieldSize - 1, so a terminator always fits), the rest of the field zero.
inline void PutFixedText(uint8_t* field, size_t fieldSize, std::string_view text, size_t maxChars) {
  if (fieldSize == 0) return;
  const size_t n = std::min({text.size(), maxChars, fieldSize - 1});
  std::memset(field, 0, fieldSize);
  std::memcpy(field, text.data(), n);
}

// The text of a field up to its first zero byte, or the whole field when it holds none.
inline std::string GetFixedText(const uint8_t* field, size_t fieldSize) {
  const auto* begin = reinterpret_cast<const char*>(field);
  const auto* end = static_cast<const char*>(std::memchr(begin, 0, fieldSize));
  return std::string(begin, end ? end : begin + fieldSize);
}

}  // namespace kel
