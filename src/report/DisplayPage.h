// A page of a device's icons as a VOK-60 controller's display shows it, drawn without a window:
// the one drawing the display preview shows and the hand-over pack prints, so the two never
// differ.
#pragma once

#include <QImage>
#include <vector>

#include "ir/IRDevice.h"
#include "ir/IRIcons.h"
#include "ir/RemoteDesign.h"

namespace kel {

inline constexpr QRgb kDisplayBlue = 0xFF1088C9;  // RGB(16, 136, 201)

// The display (kDisplayWidth x kDisplayHeight, every pixel a `scale` x `scale` square) showing
// `page` of `items`: the page arrows, the exit bitmap and the icons of the page, the current one
// inverted; on the blue display, or on white. Without items or an icon set it is the background
// alone.
QImage RenderDisplayPage(const std::vector<TIRCommand*>& items, const TIRIcons* icons,
                         const TPreviewPage& page, int scale, bool white);

// Every page of the list as the display pages through it, first to last: each shown with its
// first icon chosen. A page without an icon (two dividers in a row, spacers alone) is none.
std::vector<TPreviewPage> DisplayPages(const std::vector<TIRCommand*>& items);

}  // namespace kel
