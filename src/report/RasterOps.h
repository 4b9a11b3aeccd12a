// The four raster operations the controller display preview draws with, as the graphics device
// interface defines them: bitwise on each colour's 24 bits, source S, destination D.
#pragma once

#include <QImage>

#include "ir/IRBitmap.h"

namespace kel {

enum class TRasterOp {
  SrcCopy,     // S
  NotSrcCopy,  // NOT S
  SrcPaint,    // S OR D
  MergePaint,  // (NOT S) OR D
};

QRgb ApplyRasterOp(TRasterOp op, QRgb source, QRgb destination);

// Draws `bitmap` (grey levels; transparency plays no part in a raster operation) with its top
// left at (x, y), every pixel a `scale` x `scale` square, clipped to `target`.
void DrawRaster(QImage& target, const TIRBitmap& bitmap, int x, int y, int scale, TRasterOp op);

}  // namespace kel
