/*
 * Paints the window's pictures and icon at run time: SVG drawings are rendered onto a pixmap and
 * words are drawn over them. Each public painter takes a canvas of fixed logical size (the
 * banner's width varies), turns on smoothing, and then places drawings and text in logical pixels,
 * so the device pixel ratio matters only when the canvas is made. The SVG renderers are kept in
 * one cache that all the pictures share.
 */
#include "ui/common/Artwork.h"
#include <QCoreApplication>
#include "base/TrNoop.h"
#include "ui/common/WindowText.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <QtMath>
#include <memory>

namespace kel::Artwork {
namespace {

const QColor kBlue(0x1f, 0x3b, 0x73);
const QColor kBlueDark(0x14, 0x28, 0x52);
const QColor kAccentSoft(0xfb, 0xe3, 0xc8);
const QColor kGrey(0x5a, 0x63, 0x73);

QFont Font(int pixels, bool bold) {
  QFont f;
  f.setFamilies({"Tahoma", "DejaVu Sans", "Sans Serif"});
  f.setStyleHint(QFont::SansSerif);
  // A pixel size, not a point size, ties the text to the canvas's logical pixels, so it keeps its
  // proportion to the drawing whatever the screen's DPI.
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// The largest font up to `pixels` in which `text` fits `width`.
QFont Fitted(const QString& text, int pixels, bool bold, int width) {
  // Shrinks one pixel at a time and stops at 7, so a very long translation can still be wider than
  // `width` at that floor.
  QFont f = Font(pixels, bold);
  while (pixels > 7 && QFontMetrics(f).horizontalAdvance(text) > width) f = Font(--pixels, bold);
  return f;
}

// A picture of `size` logical pixels holding size * ratio device pixels; a painter on it draws
// in logical pixels.
QPixmap Canvas(QSize size, qreal ratio, const QColor& fill = Qt::white) {
  // Written as a negation so that NaN, as well as zero and negative ratios, falls back to 1.
  if (!(ratio > 0)) ratio = 1;
  // Rounded up so that a fractional ratio never cuts the edge off: 105 logical pixels at 1.25 are
  // 131.25, which makes 132 device pixels.
  QPixmap pm(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
  pm.setDevicePixelRatio(ratio);
  // A new pixmap's contents are undefined, so it is filled before anything is painted.
  pm.fill(fill);
  return pm;
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The drawing of artwork/<name>.svg, read once.
QSvgRenderer& Svg(const char* name) {
  // Lives until the program ends and has no lock, so drawing has to stay on one thread. The
  // renderers sit behind pointers, so a returned reference stays good when the table grows.
  static QHash<QString, std::shared_ptr<QSvgRenderer>> loaded;
  const QString key = QString::fromLatin1(name);
  auto& renderer = loaded[key];
  if (!renderer) renderer = std::make_shared<QSvgRenderer>(":/artwork/" + key + ".svg");
  return *renderer;
}

void Draw(QPainter& p, const char* name, const QRectF& where) {
  Svg(name).render(&p, where);
}

// The mark fitted into `box`: the tile and its waves, the word (or only its initial where the
// box is too small for the word) on the left.
void Mark(QPainter& p, const QRectF& box) {
  // One unit is 1/80 of the box's width, so the word scales with the mark. In the left column the
  // box is 80 wide and u is 1: the word starts at 30 pixels and must fit 52.
  const qreal u = box.width() / 80.0;
  Draw(p, "mark", box);
  p.setPen(Qt::white);
  if (box.width() < 24) {
    // At icon size 16 the box is 16 by 12.48, which gives the letter 0.8 * 12.48, rounded to 10
    // pixels.
    p.setFont(Font(qRound(box.height() * 0.8), true));
    p.drawText(box, Qt::AlignCenter, "K");
    return;
  }
  p.setFont(Fitted("KeL", qRound(30 * u), true, qRound(52 * u)));
  p.drawText(QRectF(box.left() + 6 * u, box.top(), 54 * u, 50 * u), Qt::AlignCenter, "KeL");
}

// One page button: the tag PageIcon() looks up, the untranslated caption, and the name of its SVG
// drawing.
struct TPage {
  int tag;
  const char* caption;
  const char* picture;
};

// The captions are only marked for translation here; PageIcon() translates them each time it
// draws.
constexpr TPage kPages[] = {{2, KEL_TR_NOOP("kel::Messages", "Router"), "router"},
                            {3, KEL_TR_NOOP("kel::Messages", "Sources"), "sources"},
                            {4, KEL_TR_NOOP("kel::Messages", "Controllers"), "controllers"},
                            {5, KEL_TR_NOOP("kel::Messages", "Modules"), "modules"},
                            {6, KEL_TR_NOOP("kel::Messages", "Exit"), "exit"}};

}  // namespace

QPixmap LeftColumnTop(qreal ratio) {
  QPixmap pm = Canvas({105, 94}, ratio);
  QPainter p(&pm);
  Smooth(p);
  // 80 wide with 12.5 on either side, which centres the mark in the 105 column.
  Mark(p, QRectF(12.5, 10, 80, 62));
  p.setPen(kGrey);
  p.setFont(Font(10, true));
  p.drawText(QRectF(0, 74, 105, 16), Qt::AlignCenter,
             QCoreApplication::translate("kel::Artwork", "AUDIO SYSTEMS"));
  return pm;
}

QPixmap PageIcon(int tag, bool pressed, qreal ratio) {
  QPixmap pm = Canvas({105, 76}, ratio);
  QPainter p(&pm);
  Smooth(p);
  // The pressed backdrop goes down first, so that the picture and caption lie over it.
  if (pressed) Draw(p, "page-pressed", QRectF(0, 0, 105, 76));
  for (const auto& page : kPages) {
    // A tag that is not in the table matches nothing and leaves the canvas without picture or
    // caption.
    if (page.tag != tag) continue;
    const qreal shift = pressed ? 1 : 0;  // pressed: the picture sinks a pixel
    Draw(p, page.picture, QRectF(30.5 + shift, 3 + shift, 44, 44));
    p.setPen(pressed ? kBlueDark : kBlue);
    const QString caption = FromMessage(page.caption);  // in the user's language
    p.setFont(Fitted(caption, 13, true, 96));
    p.drawText(QRectF(shift, 48 + shift, 105, 20), Qt::AlignCenter, caption);
  }
  return pm;
}

std::optional<int> BannerSpeakerLeft(int width) {
  // The speaker keeps its distance from the right end; on a narrow band it gives way first.
  const int speaker = width - kBannerWidth + 428;
  // At the default width of 527 the speaker starts at 428. A width of 400 puts it at 301 and still
  // shows it; 399 gives 300 and drops it, which keeps it clear of the title's box.
  if (speaker <= 300) return std::nullopt;
  return speaker;
}

QPixmap Banner(int width, qreal ratio) {
  // A width of zero or less would make a null pixmap, on which no painter can work.
  width = std::max(width, 1);
  QPixmap pm = Canvas({width, 60}, ratio);
  QPainter p(&pm);
  Smooth(p);
  Draw(p, "banner", QRectF(0, 0, width, 60));
  if (const std::optional<int> speaker = BannerSpeakerLeft(width))
    Draw(p, "speaker", QRectF(*speaker, 0, 54, 60));
  p.setPen(Qt::white);
  p.setFont(Font(26, true));
  p.drawText(QRectF(18, 4, 300, 34), Qt::AlignLeft | Qt::AlignVCenter,
             QCoreApplication::translate("kel::Artwork", "KEL Config"));
  p.setPen(kAccentSoft);
  p.setFont(Font(12, false));
  p.drawText(QRectF(20, 35, 380, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QCoreApplication::translate("kel::Artwork", "Multi-zone audio system configuration"));
  return pm;
}

QPixmap Welcome(qreal ratio) {
  QPixmap pm = Canvas({360, 180}, ratio);
  QPainter p(&pm);
  Smooth(p);
  Draw(p, "welcome", QRectF(0, 0, 360, 180));
  // Anchor points of the four zones in the drawing's 360 x 180 coordinates; they must move
  // together with the SVG. Each letter's box is centred on its point across and ends 5 pixels
  // above it.
  const QPointF zones[] = {{52, 44}, {308, 44}, {52, 140}, {308, 140}};
  const char* names[] = {"A", "B", "C", "D"};
  p.setPen(Qt::white);
  p.setFont(Font(10, true));
  for (int i = 0; i < 4; ++i)
    p.drawText(QRectF(zones[i].x() - 9, zones[i].y() - 17, 18, 12), Qt::AlignCenter, names[i]);
  p.setFont(Font(13, true));
  p.drawText(QRectF(136, 76, 88, 22), Qt::AlignCenter, "KeL");
  return pm;
}

QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    // The ratio is 1 because each size is itself a count of real pixels, and the fill is
    // transparent so that the bands above and below the mark do not show.
    QPixmap pm = Canvas({size, size}, 1, Qt::transparent);
    QPainter p(&pm);
    Smooth(p);
    // 0.11 above, 0.78 for the mark and 0.11 below fill the square, and keep the mark near the
    // 80:62 shape it has in the left column.
    Mark(p, QRectF(0, size * 0.11, size, size * 0.78));
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace kel::Artwork
