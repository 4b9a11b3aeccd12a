// Pictures between the IR layer and Qt's images: decoding bitmap files into the IR layer's 8-bit
// pictures and showing those pictures. Widget-free, so the window and kelcfg share it.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "ir/IRBitmap.h"
#include "ir/IRIcons.h"

namespace kel {

// Reads a BMP file of any depth as a black-and-white picture: a pixel whose grey level is at least
// mid-grey becomes white (255), every other one black (0); alpha is ignored. The result is
// transparent in white. Raises EIRError when the file cannot be opened or decoded.
TIconDecoder QtIconDecoder();

// Icons, page bitmaps and skins: pictures of a few hundred pixels; far larger is no picture of
// ours.
inline constexpr uint64_t kImageFileLimit = 16 * 1024 * 1024;

// A picture file of the program's (a skin, a page bitmap), decoded from the bytes read; a null
// image with `error` naming the file and the reason when it cannot be read or decoded.
QImage ReadImageFile(const std::string& fileName, std::string& error);

// The picture as Qt shows it: opaque grey levels, or white made see-through when Transparent.
QImage ToQImage(const TIRBitmap& bitmap);

}  // namespace kel
