/*
 * Moves pictures between files, the IR layer's bitmaps and Qt's images. Icons are decoded to pure
 * black and white and fail by throwing EIRError, while skins and page bitmaps keep the colours Qt
 * decodes and fail with a null image and a message. Both routes read the file into memory first,
 * under the same size limit, and let Qt decode from there.
 */
#include "report/IconImages.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <vector>

#include "base/InputFile.h"
#include "ir/IRError.h"

namespace kel {

namespace {

constexpr int kLightThreshold = 128;  // grey level from which a pixel counts as white

TIRBitmap DecodeIcon(const std::string& fileName) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadInputFile(fileName, kImageFileLimit);
  } catch (const EInputFileError& e) {
    // Callers of the decoder then meet one exception type, whether reading or decoding failed.
    throw EIRError(e.what());
  }
  QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "BMP");
  const QImage image = reader.read();
  if (image.isNull())
    throw EIRError("The file \"" + fileName +
                   "\" holds no valid bitmap: " + reader.errorString().toStdString());

  // RGB32 holds one QRgb per pixel whatever the file's depth, which the cast of the scan line
  // below relies on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  TIRBitmap bitmap(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      bitmap.SetPixel(x, y, qGray(line[x]) >= kLightThreshold ? kIRWhite : kIRBlack);
  }
  bitmap.Transparent = true;
  return bitmap;
}

}  // namespace

TIconDecoder QtIconDecoder() {
  return DecodeIcon;
}

QImage ReadImageFile(const std::string& fileName, std::string& error) {
  error.clear();
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadInputFile(fileName, kImageFileLimit);
  } catch (const EInputFileError& e) {
    error = e.what();
    return {};
  }
  QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
  if (image.isNull()) error = "The file \"" + fileName + "\" holds no picture that can be shown.";
  return image;
}

QImage ToQImage(const TIRBitmap& bitmap) {
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width; ++x) {
      const int level = bitmap.Pixel(x, y);
      // Only exact white is cleared: level 254 stays an opaque light grey, and without the flag
      // white is opaque too.
      const bool clear = bitmap.Transparent && level == kIRWhite;
      line[x] = clear ? qRgba(255, 255, 255, 0) : qRgb(level, level, level);
    }
  }
  return image;
}

}  // namespace kel
