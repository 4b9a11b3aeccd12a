#include "report/DisplayPage.h"

#include <QColor>

#include "report/RasterOps.h"

namespace kel {

QImage RenderDisplayPage(const std::vector<TIRCommand*>& items, const TIRIcons* icons,
                         const TPreviewPage& page, int scale, bool white) {
  QImage image(kDisplayWidth * scale, kDisplayHeight * scale, QImage::Format_RGB32);
  image.fill(white ? QColor(Qt::white) : QColor::fromRgb(kDisplayBlue));
  if (items.empty() || !icons) return image;

  // On white the icons are copied, the shown one inverted; on the blue display their black
  // lights up white, and the shown one is a white block with the icon in blue.
  const TRasterOp normal = white ? TRasterOp::SrcCopy : TRasterOp::MergePaint;
  const TRasterOp current = white ? TRasterOp::NotSrcCopy : TRasterOp::SrcPaint;
  if (page.ShowLeft) DrawRaster(image, icons->PageLeft, kPageLeftX, 0, scale, normal);
  if (page.ShowRight) DrawRaster(image, icons->PageRight, kPageRightX, 0, scale, normal);
  DrawRaster(image, icons->PageExit, kPageExitX, kPageExitY, scale, normal);
  for (const TPlacedIcon& icon : PlacePageIcons(items, page.Current))
    DrawRaster(image, items[static_cast<size_t>(icon.Index)]->Bitmap, icon.X, 0, scale,
               icon.Index == page.Current ? current : normal);
  return image;
}

std::vector<TPreviewPage> DisplayPages(const std::vector<TIRCommand*>& items) {
  std::vector<TPreviewPage> pages;
  bool pageHasIcon = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const TIRCommand& item = *items[i];
    if (item.PageDivider) {
      pageHasIcon = false;
    } else if (!item.Spacer && !pageHasIcon) {
      pageHasIcon = true;
      pages.push_back(ChoosePreviewPage(items, static_cast<int>(i), -1));
    }
  }
  return pages;
}

}  // namespace kel
