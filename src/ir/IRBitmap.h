// The IR layer's own picture type: icons, their display copies and the page bitmaps. One byte per
// pixel holding a palette index; white is 255, which is also what the tables call a set bit.
#pragma once

#include <cstdint>
#include <vector>

namespace kel {

inline constexpr uint8_t kIRWhite = 255;
inline constexpr uint8_t kIRBlack = 0;

struct TIRBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // row after row, Width * Height bytes
  bool Transparent = false;     // drawn with white as the transparent colour

  TIRBitmap() = default;
  TIRBitmap(int width, int height, uint8_t fill = kIRWhite)
      : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, fill) {}

  bool Empty() const { return Width == 0 || Height == 0; }
  uint8_t Pixel(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  void SetPixel(int x, int y, uint8_t value) { Pixels[static_cast<size_t>(y) * Width + x] = value; }
  bool IsWhite(int x, int y) const { return Pixel(x, y) == kIRWhite; }

  // Adds `columns` columns on the right, filled with `fill`; the existing pixels stay put.
  void Widen(int columns, uint8_t fill = kIRWhite) {
    TIRBitmap wider(Width + columns, Height, fill);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) wider.SetPixel(x, y, Pixel(x, y));
    wider.Transparent = Transparent;
    *this = std::move(wider);
  }

  bool operator==(const TIRBitmap&) const = default;
};

}  // namespace kel
