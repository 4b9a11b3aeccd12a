// The pictures drawn for the main window.
#include "ui/common/Artwork.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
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

}  // namespace
}  // namespace kel
