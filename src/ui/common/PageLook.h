// Colours that follow the palette: the main window's pages on the palette's text background (white
// in a light palette, dark in a dark one), titles in the program's blue or, on a dark background,
// a light blue, panels tinted from the palette. Widgets take a part by the "look" property.
#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace kel {

bool IsDark(const QPalette& palette);  // its window background darker than its text
QColor TitleColour(const QPalette& palette);
// A colour designed for a light ground (a warning's red), lightened on a dark palette's ground
// so that it stays readable there.
QColor ReadableOn(const QColor& designed, const QPalette& palette);
// `a` moved `share` (0..1) of the way towards `b`.
QColor Mix(const QColor& a, const QColor& b, qreal share);

// Marks for ApplyPageLook.
inline constexpr char kLookProperty[] = "look";
inline constexpr char kLookTitle[] = "title";  // a QLabel
inline constexpr char kLookPanel[] = "panel";  // a QFrame: a tinted face inside a darker edge
inline constexpr char kLookList[] = "list";    // a report list: grid lines, the selection

// Colours `window` and its marked widgets from the application's palette, now and again whenever
// that palette changes.
void ApplyPageLook(QWidget& window);
void FollowPalette(QWidget& window);

}  // namespace kel
