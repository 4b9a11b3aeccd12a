// Reading real BMP files into the IR layer's black-and-white pictures, showing them again, the
// stored icon folder, and the icon set that ships in data/.
#include "ui/common/IconDecoder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "ir/IRError.h"
#include "ir/IRIcons.h"

namespace kel {
namespace {

// Reads the depth straight from the file's header, independently of the decoder under test. Gives
// -1 when the file cannot be opened, is shorter than 30 bytes or does not begin with "BM".
int BitsPerPixel(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray header = file.read(30);
  if (header.size() < 30 || !header.startsWith("BM")) return -1;
  // The depth is a little-endian 16-bit number at offset 28: bytes 24 and 0 give 24. The casts
  // keep a byte of 128 or more from turning negative where char is signed.
  return static_cast<uint8_t>(header[28]) | static_cast<uint8_t>(header[29]) << 8;
}

// Black where (x + 2y) % 3 == 0, so a shift, flip or inversion shows.
bool PatternBlack(int x, int y) {
  // Row 0 is black at x = 0, 3, 6, row 1 at 1, 4, 7 and row 2 at 2, 5, 8: each row moves one pixel
  // to the right.
  return (x + 2 * y) % 3 == 0;
}

// Both settings of whiteFirst give the same picture with opposite bits, so a decoder that read the
// bits without the colour table would get one of them inverted.
QImage MonoImage(int width, int height, bool whiteFirst) {
  QImage image(width, height, QImage::Format_Mono);
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  image.setColorTable(whiteFirst ? QList<QRgb>{white, black} : QList<QRgb>{black, white});
  const uint blackIndex = whiteFirst ? 1 : 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, PatternBlack(x, y) ? blackIndex : 1 - blackIndex);
  return image;
}

// No pixel is pure black or white here: the dark red has to come out black and the light yellow
// white. Every pixel is set, since a new QImage starts with undefined contents.
QImage ColourImage(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixelColor(x, y, PatternBlack(x, y) ? QColor(200, 0, 0) : QColor(255, 255, 80));
  return image;
}

// A palette image of `colours` entries; the pattern uses entries 1 (black pixels) and
// colours - 2 (white ones), the rest are filler.
QImage PaletteImage(int width, int height, int colours) {
  // Needs at least 4 colours, because with 3 the entries 1 and colours - 2 would be the same one,
  // and at most 256 for an 8-bit index. With 16 the light entry is 14, with 256 it is 254.
  QImage image(width, height, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < colours; ++i) table.append(qRgb(i, 255 - i, i / 2));
  table[1] = qRgb(90, 40, 160);
  table[colours - 2] = qRgb(230, 230, 180);
  image.setColorTable(table);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, PatternBlack(x, y) ? 1 : colours - 2);
  return image;
}

class IconDecoderTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return FDir.filePath(name); }
  TIRBitmap Decode(const QString& path) { return QtIconDecoder()(path.toStdString()); }
  QTemporaryDir FDir;
};

TEST_F(IconDecoderTest, DecodesBitmapsOfEveryDepthToBlackAndWhite) {
  struct Case {
    const char* what;
    int bits;  // depth of the file as written
    QImage image;
  };
  const Case cases[] = {
      {"1-bit, black first", 1, MonoImage(16, 16, false)},
      {"1-bit, white first", 1, MonoImage(32, 16, true)},
      {"24-bit colour", 24, ColourImage(16, 48, QImage::Format_RGB32)},
      {"4-bit palette", 4, PaletteImage(24, 16, 16)},
      {"8-bit palette", 8, PaletteImage(16, 16, 256)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Path(QString("icon%1.BMP").arg(c.what));
    ASSERT_TRUE(c.image.save(path, "BMP"));
    // Qt's writer picks the depth of the file, so it is checked here; otherwise two rows could
    // test the same format unnoticed.
    ASSERT_EQ(BitsPerPixel(path), c.bits);

    const TIRBitmap bitmap = Decode(path);
    // The sizes are fatal checks because the loops below index the pixels by them.
    ASSERT_EQ(bitmap.Width, c.image.width());
    ASSERT_EQ(bitmap.Height, c.image.height());
    EXPECT_TRUE(bitmap.Transparent);
    for (int y = 0; y < bitmap.Height; ++y)
      for (int x = 0; x < bitmap.Width; ++x)
        ASSERT_EQ(bitmap.Pixel(x, y), PatternBlack(x, y) ? kIRBlack : kIRWhite)
            << "at " << x << "," << y;
  }
}

TEST_F(IconDecoderTest, LightPixelsBecomeWhiteAndDarkOnesBlack) {
  struct Case {
    QColor colour;
    uint8_t want;
  };
  // The greys put the limit between 127 and 128. Red and blue count as dark although one channel
  // is full, so the brightest channel alone cannot decide; yellow and cyan, with two full
  // channels, are light.
  const Case cases[] = {
      {QColor(128, 128, 128), kIRWhite}, {QColor(127, 127, 127), kIRBlack},
      {QColor(255, 0, 0), kIRBlack},     {QColor(255, 255, 0), kIRWhite},
      {QColor(0, 0, 255), kIRBlack},     {QColor(0, 255, 255), kIRWhite},
  };
  QImage image(std::size(cases), 1, QImage::Format_RGB32);
  for (size_t i = 0; i < std::size(cases); ++i) image.setPixelColor(i, 0, cases[i].colour);
  const QString path = Path("shades.bmp");
  ASSERT_TRUE(image.save(path, "BMP"));
  const TIRBitmap bitmap = Decode(path);
  ASSERT_EQ(bitmap.Width, static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(bitmap.Pixel(i, 0), cases[i].want)
        << cases[i].colour.name(QColor::HexRgb).toStdString();
}

TEST_F(IconDecoderTest, FilesThatAreNoBitmapRaise) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> write;
  };
  // The garbage starts with "BM", so looking at the signature is not enough, and the last file is
  // a good picture in another format, which must be refused in spite of its name.
  const Case cases[] = {
      {"missing.bmp", [](const QString&) {}},
      {"garbage.bmp",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("BM this is not a bitmap at all, only some text pretending to be one");
       }},
      {"empty.bmp",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       }},
      {"really-a-png.bmp",
       [](const QString& path) { ASSERT_TRUE(MonoImage(16, 16, false).save(path, "PNG")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Path(c.name);
    // A failed ASSERT_TRUE in write leaves only that lambda, so the decoding is still tried
    // afterwards.
    c.write(path);
    EXPECT_THROW(Decode(path), EIRError);
  }
  EXPECT_THROW(Decode(FDir.path()), EIRError);  // a folder
}

TEST(ToQImage, ShowsWhiteSeeThroughOnlyWhenTransparent) {
  // Pixel 0 is never set: a new bitmap is expected to start white.
  TIRBitmap bitmap(2, 1);
  bitmap.SetPixel(1, 0, kIRBlack);
  for (const bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    bitmap.Transparent = transparent;
    const QImage image = ToQImage(bitmap);
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), transparent ? 0 : 255);
    // QColor::rgb() leaves the alpha out, so this asks for white even where the pixel is fully
    // see-through.
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 0));
  }
}

TEST(ToQImage, ShowsWhatTheDecoderRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath("round.bmp");
  ASSERT_TRUE(MonoImage(32, 16, true).save(path, "BMP"));
  TIRBitmap bitmap = QtIconDecoder()(path.toStdString());
  // The decoder marks its pictures transparent. Left so, white pixels would have alpha 0 and
  // differ from qRgb, which is opaque.
  bitmap.Transparent = false;
  const QImage shown = ToQImage(bitmap);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(shown.pixel(x, y), PatternBlack(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
}

TEST(QtIconFolderStore, KeepsTheFolderInItsFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("settings.ini");
  {
    // The block destroys the store before the file is opened again, so the second store reads what
    // was written to disk.
    TQtIconFolderStore store(file);
    EXPECT_EQ(store.ReadIconDir(), "");
    store.WriteIconDir("/srv/kel/Mes icônes/");
  }
  TQtIconFolderStore again(file);
  EXPECT_EQ(again.ReadIconDir(), "/srv/kel/Mes icônes/");
  // Read once more without the store, which pins the key's name and the file format.
  EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("ICONDIR").toString(),
            QString("/srv/kel/Mes icônes/"));
}

// The platform store under the organisation and application path; the machine-wide value stands
// in until the user chooses a folder of their own.
TEST(QtIconFolderStore, UsesTheProductPathAndFallsBackToTheMachineValue) {
  QTemporaryDir user, machine;
  // The two formats keep separate paths, and setPath affects only QSettings objects made later, so
  // this comes before any store is opened.
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, user.path());
    QSettings::setPath(format, QSettings::SystemScope, machine.path());
  }

  // This temporary object is destroyed at the end of the statement and writes its value then, so
  // the file is there for the store.
  QSettings(machine.filePath("kelconfig/icons.conf"), QSettings::IniFormat)
      .setValue("ICONDIR", "/opt/kel/Icons/");
  {
    TQtIconFolderStore store;
    EXPECT_EQ(store.ReadIconDir(), "/opt/kel/Icons/");
    store.WriteIconDir("/home/installer/icons/");
    EXPECT_EQ(store.ReadIconDir(), "/home/installer/icons/");
  }
  const QString userFile = user.filePath("kelconfig/icons.conf");
  // The user's choice must land in the user's own file, not in the machine-wide one.
  EXPECT_EQ(QSettings(userFile, QSettings::IniFormat).value("ICONDIR").toString(),
            QString("/home/installer/icons/"));

  // Back to where Qt looks by default, for the tests that follow.
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QSettings::setPath(format, QSettings::SystemScope,
                       QLibraryInfo::path(QLibraryInfo::SettingsPath));
  }
}

// What ships beside the program: three page bitmaps and a folder of icons that are all accepted.
TEST(ShippedIcons, AllDecodeAndAreAccepted) {
  const std::string data = std::string(KEL_SOURCE_DIR) + "/data/";
  TIRIcons icons(data, QtIconDecoder());
  // Sized for the display: the arrows in the 8-pixel margins, EXIT in the 10 rows under the icons.
  for (const TIRBitmap* page : {&icons.PageLeft, &icons.PageRight}) {
    EXPECT_EQ(page->Width, 8);
    EXPECT_EQ(page->Height, 16);
  }
  EXPECT_EQ(icons.PageExit.Width, 26);
  EXPECT_EQ(icons.PageExit.Height, 10);
  std::vector<TIRBitmap> images;
  // Set before loading, which is expected to add one image here for each icon it accepts.
  icons.ImageList = &images;
  std::vector<std::string> errors;
  icons.LoadIconDirectory(data + "Icons/", &errors);
  // Compared with an empty list, not just tested for being empty, so a failure prints the errors
  // themselves.
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_GE(icons.Icons.size(), 40u);
  EXPECT_EQ(images.size(), icons.Icons.size());
  int wide = 0;
  for (const TIRBitmap& icon : icons.Icons) {
    // The comparison adds 1 for each icon 32 pixels wide; at least one such icon must be in the
    // set.
    wide += icon.Width == 32;
    EXPECT_TRUE(icon.IsWhite(0, 0));  // black on white, not the other way round
    // An icon that is all white or all black shows nothing, so the count must lie strictly between
    // 0 and the number of pixels.
    const auto black = std::count(icon.Pixels.begin(), icon.Pixels.end(), kIRBlack);
    EXPECT_GT(black, 0);
    EXPECT_LT(black, static_cast<long>(icon.Pixels.size()));
  }
  EXPECT_GT(wide, 0);
}

}  // namespace
}  // namespace kel
