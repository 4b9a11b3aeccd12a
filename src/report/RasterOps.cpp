/*
 * Paints IR bitmaps onto a Qt image, enlarging each pixel to a square and combining it bitwise
 * with what is already there.
 */
#include "report/RasterOps.h"

#include <algorithm>

namespace kel {

QRgb ApplyRasterOp(TRasterOp op, QRgb source, QRgb destination) {
  constexpr QRgb kColour = 0x00FFFFFF;
  const QRgb s = source & kColour;
  const QRgb d = destination & kColour;
  QRgb result = 0;
  switch (op) {
    case TRasterOp::SrcCopy:
      result = s;
      break;
    case TRasterOp::NotSrcCopy:
      result = ~s & kColour;
      break;
    case TRasterOp::SrcPaint:
      result = s | d;
      break;
    case TRasterOp::MergePaint:
      result = (~s & kColour) | d;
      break;
  }
  // The operations work on the 24 colour bits only, so alpha is set here and every result is
  // opaque.
  return 0xFF000000 | result;
}

void DrawRaster(QImage& target, const TIRBitmap& bitmap, int x, int y, int scale, TRasterOp op) {
  // The loops below write pixels as QRgb, so a target in another format is converted first, and
  // the caller's image keeps the new format.
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32)
    target = target.convertToFormat(QImage::Format_RGB32);
  for (int by = 0; by < bitmap.Height; ++by)
    for (int bx = 0; bx < bitmap.Width; ++bx) {
      const int level = bitmap.Pixel(bx, by);
      const QRgb source = qRgb(level, level, level);
      // Clips the square to the target: at scale 4 with x = -1, column 0 gives left 0 and right 0,
      // so nothing is drawn.
      const int left = std::max(0, (x + bx) * scale);
      const int right = std::min(target.width(), (x + bx + 1) * scale);
      const int top = std::max(0, (y + by) * scale);
      const int bottom = std::min(target.height(), (y + by + 1) * scale);
      for (int py = top; py < bottom; ++py) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(py));
        for (int px = left; px < right; ++px) line[px] = ApplyRasterOp(op, source, line[px]);
      }
    }
}

}  // namespace kel
