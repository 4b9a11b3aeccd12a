// The pictures drawn for the main window.
#include "ui/common/Artwork.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

namespace kel {
namespace {

// Fixes the pixel sizes of the drawn pictures and proves that no two page icons look alike,
// whether they differ by tag or by pressed state.
TEST(Artwork, PicturesHaveTheirPlacesSizesAndDifferByPageAndState) {
  EXPECT_EQ(Artwork::LeftColumnTop().size(), QSize(105, 94));
  EXPECT_EQ(Artwork::Banner().size(), QSize(527, 60));
  EXPECT_EQ(Artwork::Welcome().size(), QSize(360, 180));
  EXPECT_FALSE(Artwork::WindowIcon().isNull());
  std::vector<QImage> icons;
  for (int tag = 2; tag <= 6; ++tag) {
    for (bool pressed : {false, true}) {
      const QPixmap pm = Artwork::PageIcon(tag, pressed);
      EXPECT_EQ(pm.size(), QSize(105, 76)) << tag;
      icons.push_back(pm.toImage());
    }
  }
  // Tags 2 to 6 in two states give 10 images, so 45 pairs are compared, pixel content included.
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) EXPECT_NE(icons[i], icons[j]) << i << " " << j;
}

// How sharp a picture is: the energy of its brightness steps. An edge drawn over one pixel
// counts twice what the same edge smeared over two does.
double Sharpness(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
  double energy = 0;
  for (int y = 0; y + 1 < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    const uchar* below = image.constScanLine(y + 1);
    for (int x = 0; x + 1 < image.width(); ++x) {
      const double right = row[x + 1] - row[x];
      const double down = below[x] - row[x];
      energy += right * right + down * down;
    }
  }
  return energy;
}

// How many of the picture's 2 x 2 blocks are not of one colour: none in a picture enlarged by
// doubling its pixels.
int MixedBlocks(const QImage& image) {
  int mixed = 0;
  for (int y = 0; y + 1 < image.height(); y += 2)
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb c = image.pixel(x, y);
      mixed += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
               image.pixel(x + 1, y + 1) != c;
    }
  return mixed;
}

TEST(Artwork, AtRatioTwoEveryPictureIsDrawnWithTwiceThePixelsNotEnlarged) {
  struct TCase {
    std::string what;
    std::function<QPixmap(qreal)> draw;
    QSize size;  // logical
  };
  std::vector<TCase> cases = {
      {"left column", [](qreal r) { return Artwork::LeftColumnTop(r); }, {105, 94}},
      {"banner", [](qreal r) { return Artwork::Banner(Artwork::kBannerWidth, r); }, {527, 60}},
      {"wide banner", [](qreal r) { return Artwork::Banner(900, r); }, {900, 60}},
      {"welcome", [](qreal r) { return Artwork::Welcome(r); }, {360, 180}},
  };
  for (int tag = 2; tag <= 6; ++tag)
    for (bool pressed : {false, true})
      cases.push_back({"page " + std::to_string(tag) + (pressed ? " pressed" : ""),
                       [tag, pressed](qreal r) { return Artwork::PageIcon(tag, pressed, r); },
                       {105, 76}});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QPixmap one = c.draw(1);
    const QPixmap two = c.draw(2);
    EXPECT_EQ(one.size(), c.size);
    EXPECT_EQ(two.size(), c.size * 2) << "device pixels";
    EXPECT_EQ(two.devicePixelRatio(), 2);
    EXPECT_EQ(two.deviceIndependentSize().toSize(), c.size) << "the same place in the window";
    // Drawn at twice the pixels, the edges stay one pixel wide; the picture at ratio 1 made
    // twice as large smears them over two, or shows them in steps of two pixels.
    const QImage enlarged =
        one.toImage().scaled(c.size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(Sharpness(two.toImage()), 1.5 * Sharpness(enlarged));
    EXPECT_GT(MixedBlocks(two.toImage()), 100);
  }
}

TEST(Artwork, TheBannerStretchesAndKeepsTheSpeakerAtItsRightEnd) {
  const QImage narrow = Artwork::Banner(Artwork::kBannerWidth).toImage();
  const QImage wide = Artwork::Banner(900).toImage();
  ASSERT_EQ(wide.size(), QSize(900, 60));
  // The speaker's white box sits the same distance from the right end at both widths.
  const QColor white(Qt::white);
  EXPECT_EQ(QColor(narrow.pixel(434, 29)), white);
  EXPECT_EQ(QColor(wide.pixel(900 - 527 + 434, 29)), white);
  EXPECT_NE(QColor(wide.pixel(434, 29)), white) << "moved with the end";
  // The words stay where they were: as many white pixels on the left at both widths.
  auto whiteLeft = [&white](const QImage& image) {
    int count = 0;
    for (int x = 0; x < 220; ++x)
      for (int y = 4; y < 38; ++y) count += QColor(image.pixel(x, y)) == white;
    return count;
  };
  EXPECT_GT(whiteLeft(narrow), 200);
  EXPECT_EQ(whiteLeft(wide), whiteLeft(narrow));
}

}  // namespace
}  // namespace kel
