// The program's pictures in one style: deep blue line work with a warm accent on white. The line
// work is SVG (artwork/*.svg, in the resources under :/artwork); the words are set in code over it.
// Every picture is drawn for `ratio` device pixels per logical pixel, the screen's device pixel
// ratio, so that it stays sharp at every scale factor; its logical size is the size its place in
// the main window needs.
#pragma once

#include <optional>

#include <QIcon>
#include <QPixmap>

namespace kel::Artwork {

constexpr int kBannerWidth = 527;  // the banner's width in the window at its default size

QPixmap LeftColumnTop(qreal ratio = 1);                    // 105 x 94: the "KeL" mark
QPixmap PageIcon(int tag, bool pressed, qreal ratio = 1);  // 105 x 76: 2 Router, 3 Sources,
                                                           // 4 Controllers, 5 Modules, 6 Exit;
                                                           // pressed looks inset
// width x 60: "KEL Config" and a subtitle on a band that stretches, a speaker at its right end.
QPixmap Banner(int width = kBannerWidth, qreal ratio = 1);
// Where the banner's speaker begins, or nullopt on a band too narrow to show it: what sits on the
// banner keeps clear of it.
std::optional<int> BannerSpeakerLeft(int width);
QPixmap Welcome(qreal ratio = 1);  // 360 x 180: a router feeding four zones
QIcon WindowIcon();                // the mark at the usual icon sizes

}  // namespace kel::Artwork
