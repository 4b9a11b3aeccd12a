// Little-endian field access to a device table, bounds-checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelsim {

// Writes fields into a table at byte offsets; a field past the end throws std::out_of_range.
class TSimTableWriter {
 public:
  explicit TSimTableWriter(std::span<uint8_t> table) : FTable(table) {}

  void U8(size_t offset, uint8_t value);
  void U16(size_t offset, uint16_t value);
  void U32(size_t offset, uint32_t value);
  // A zero-terminated text in a field of `width` bytes: cut to width - 1, the rest zero-filled.
  void Text(size_t offset, size_t width, std::string_view text);
  void Fill(size_t offset, size_t count, uint8_t value);

 private:
  std::span<uint8_t> Field(size_t offset, size_t width);
  std::span<uint8_t> FTable;
};

// Readers for the same encodings; a field past the end throws std::out_of_range.
uint16_t ReadU16(std::span<const uint8_t> table, size_t offset);
uint32_t ReadU32(std::span<const uint8_t> table, size_t offset);
// The text of a zero-terminated field (up to its first zero byte or the field's end).
std::string ReadText(std::span<const uint8_t> table, size_t offset, size_t width);

}  // namespace kelsim
