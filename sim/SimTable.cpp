/*
 * Encodes and decodes little-endian integers and zero-terminated texts in a byte table that the
 * caller owns. The writers obtain their bytes through Field and the readers through ConstField, so
 * the bounds check comes before the first byte is touched and a refused write changes nothing.
 */
#include "sim/SimTable.h"

#include <algorithm>
#include <stdexcept>

namespace kelsim {

namespace {

std::span<const uint8_t> ConstField(std::span<const uint8_t> table, size_t offset, size_t width) {
  // Comparing width with what remains after offset avoids the sum offset + width, which could
  // wrap. In a 470-byte table, offset 466 admits width 4 but not 5.
  if (offset > table.size() || width > table.size() - offset)
    throw std::out_of_range("table field past the end of the table");
  return table.subspan(offset, width);
}

}  // namespace

std::span<uint8_t> TSimTableWriter::Field(size_t offset, size_t width) {
  if (offset > FTable.size() || width > FTable.size() - offset)
    throw std::out_of_range("table field past the end of the table");
  return FTable.subspan(offset, width);
}

void TSimTableWriter::U8(size_t offset, uint8_t value) {
  Field(offset, 1)[0] = value;
}

void TSimTableWriter::U16(size_t offset, uint16_t value) {
  auto f = Field(offset, 2);
  f[0] = static_cast<uint8_t>(value);
  f[1] = static_cast<uint8_t>(value >> 8);
}

void TSimTableWriter::U32(size_t offset, uint32_t value) {
  auto f = Field(offset, 4);
  for (int i = 0; i < 4; ++i) f[i] = static_cast<uint8_t>(value >> (8 * i));
}

void TSimTableWriter::Text(size_t offset, size_t width, std::string_view text) {
  auto f = Field(offset, width);
  std::fill(f.begin(), f.end(), uint8_t{0});
  // Without this return, width - 1 would wrap to the largest size_t and the copy would overrun the
  // empty field.
  if (width == 0) return;
  const size_t n = std::min(text.size(), width - 1);
  std::copy_n(text.begin(), n, f.begin());
}

void TSimTableWriter::Fill(size_t offset, size_t count, uint8_t value) {
  auto f = Field(offset, count);
  std::fill(f.begin(), f.end(), value);
}

uint16_t ReadU16(std::span<const uint8_t> table, size_t offset) {
  auto f = ConstField(table, offset, 2);
  return static_cast<uint16_t>(f[0] | (f[1] << 8));
}

uint32_t ReadU32(std::span<const uint8_t> table, size_t offset) {
  auto f = ConstField(table, offset, 4);
  uint32_t v = 0;
  // Working down from the last byte leaves the first one lowest: 4E 80 00 00 gives 0x804E, or
  // 32846.
  for (int i = 3; i >= 0; --i) v = (v << 8) | f[i];
  return v;
}

std::string ReadText(std::span<const uint8_t> table, size_t offset, size_t width) {
  auto f = ConstField(table, offset, width);
  auto end = std::find(f.begin(), f.end(), uint8_t{0});
  return std::string(f.begin(), end);
}

}  // namespace kelsim
