// The program's pictures, drawn in code in one style: deep blue line work with a warm accent on
// white. Every picture has the size its place in the main window needs.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kel::Artwork {

QPixmap LeftColumnTop();                  // 105 x 94: the "KeL" mark over the page icons
QPixmap PageIcon(int tag, bool pressed);  // 105 x 76: 2 Router, 3 Sources, 4 Controllers,
                                          // 5 Modules, 6 Exit; pressed looks inset
QPixmap Banner();                         // 527 x 60: "KEL Config" and a subtitle
QPixmap Welcome();                        // 360 x 180: a router feeding four zones
QIcon WindowIcon();

}  // namespace kel::Artwork
