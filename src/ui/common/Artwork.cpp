/*
 * Paints the program's pictures with QPainter each time one is asked for. Most public functions
 * fill a pixmap, open a painter on it, switch on smoothing and draw with helpers that share one
 * palette. Those helpers leave their own pen, brush or font in the painter, so a later step has to
 * set what it needs first. The pictograms are plain functions for one common box size; a table
 * ties them to page tags and captions, and the caller moves and scales the painter for them. The
 * mark scales with its box, so it serves both the left column and the window icons.
 */
#include "ui/common/Artwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QtMath>

namespace kel::Artwork {
namespace {

const QColor kBlue(0x1f, 0x3b, 0x73);
const QColor kBlueDark(0x14, 0x28, 0x52);
const QColor kBlueSoft(0xdc, 0xe4, 0xf2);
const QColor kAccent(0xf0, 0x8a, 0x24);
const QColor kAccentSoft(0xfb, 0xe3, 0xc8);
const QColor kGrey(0x5a, 0x63, 0x73);

// Sizes are in pixels, not points, so text keeps its proportion to pictures of fixed pixel size
// whatever the screen's resolution setting. The families are tried in order, and the style hint
// guides the choice when none is installed.
QFont Font(int pixels, bool bold) {
  QFont f;
  f.setFamilies({"Tahoma", "DejaVu Sans", "Sans Serif"});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// The largest font up to `pixels` in which `text` fits `width`.
QFont Fitted(const QString& text, int pixels, bool bold, int width) {
  QFont f = Font(pixels, bold);
  while (pixels > 7 && QFontMetrics(f).horizontalAdvance(text) > width) f = Font(--pixels, bold);
  // At 7 pixels the loop gives up, so the text can still be wider than the given width; a start at
  // or below 7 comes back unmeasured.
  return f;
}

// A new QPixmap holds undefined pixels, so it has to be filled before a painter adds to it.
QPixmap Blank(int w, int h, const QColor& fill = Qt::white) {
  QPixmap pm(w, h);
  pm.fill(fill);
  return pm;
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

QPen Line(const QColor& c, qreal width) {
  return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sound waves: `count` arcs opening to the right from `centre`.
void Waves(QPainter& p, QPointF centre, qreal first, qreal step, int count, const QColor& c,
           qreal width) {
  p.setPen(Line(c, width));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: each arc
  // starts 45 degrees below the horizontal and spans 90. With first 4, step 4 and count 2 the
  // radii are 4 and 8.
  for (int i = 0; i < count; ++i) {
    const qreal r = first + i * step;
    p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
  }
}

// The mark: a blue tile with "KeL" and an orange wave, fitted into `box`.
void Mark(QPainter& p, const QRectF& box) {
  // One unit is an eightieth of the box width: 1 pixel in the left column's 80-wide box, 0.2 in
  // the 16-pixel icon.
  const qreal u = box.width() / 80.0;
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  fill.setColorAt(0, kBlue.lighter(118));
  fill.setColorAt(1, kBlueDark);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(box, 12 * u, 12 * u);
  p.setPen(Qt::white);
  if (box.width() < 24) {  // too small for the word: its initial
    // The 16-pixel icon comes here: its box is 12.48 high, which gives a 10-pixel letter.
    p.setFont(Font(qRound(box.height() * 0.8), true));
    p.drawText(box, Qt::AlignCenter, "K");
    return;
  }
  // The word and two waves, centred together.
  const QFont font = Fitted("KeL", qRound(30 * u), true, qRound(box.width() * 0.66));
  const qreal word = QFontMetricsF(font).horizontalAdvance("KeL");
  // Room for both arcs: the outer radius is 10.5 units from a centre 1 unit past the word, and
  // half the 3-unit pen brings the end to 13.
  const qreal waves = 14 * u;
  const qreal left = box.center().x() - (word + waves) / 2;
  p.setFont(font);
  p.drawText(QRectF(left, box.top(), word + 2 * u, box.height() - 12 * u), Qt::AlignCenter, "KeL");
  Waves(p, QPointF(left + word + 1 * u, box.top() + (box.height() - 12 * u) / 2 + 1 * u), 5 * u,
        5.5 * u, 2, kAccent, 3 * u);
  p.setPen(Line(kAccent, 3 * u));
  p.drawLine(QPointF(box.left() + 14 * u, box.bottom() - 11 * u),
             QPointF(box.right() - 14 * u, box.bottom() - 11 * u));
}

// --- Pictograms, drawn in a 40 x 40 box ---

void Router(QPainter& p) {
  p.setPen(Line(kBlue, 2.4));
  p.setBrush(kBlueSoft);
  p.drawRoundedRect(QRectF(3, 16, 34, 16), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(10 + i * 6, 24), 2.1, 2.1);
  p.setBrush(kBlue);
  p.drawRect(QRectF(28, 22.5, 5, 3));
  p.setPen(Line(kBlue, 2.4));
  p.drawLine(QPointF(30, 16), QPointF(30, 8));  // aerial
  Waves(p, QPointF(30, 8), 4, 4, 2, kAccent, 1.8);
  // Waves has left its orange pen in the painter, so blue is set again before the feet.
  p.setPen(Line(kBlue, 2));
  p.drawLine(QPointF(9, 32), QPointF(9, 36));
  p.drawLine(QPointF(31, 32), QPointF(31, 36));
}

void Sources(QPainter& p) {
  // Two beamed notes.
  p.setPen(Line(kBlue, 2.6));
  p.drawLine(QPointF(15, 30), QPointF(15, 9));
  p.drawLine(QPointF(31, 26), QPointF(31, 5));
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  QPainterPath beam;
  beam.moveTo(14, 8);
  beam.lineTo(32, 3);
  beam.lineTo(32, 9);
  beam.lineTo(14, 14);
  beam.closeSubpath();
  p.drawPath(beam);
  p.setBrush(kAccent);
  p.save();
  // Moving the origin to the note head's centre before turning makes the ellipse tilt about
  // itself; restore keeps that tilt from adding to the second head's.
  p.translate(11, 31);
  p.rotate(-20);
  p.drawEllipse(QPointF(0, 0), 5.5, 4);
  p.restore();
  p.save();
  p.translate(27, 27);
  p.rotate(-20);
  p.drawEllipse(QPointF(0, 0), 5.5, 4);
  p.restore();
}

void Controllers(QPainter& p) {
  // A wall keypad with a display and buttons.
  p.setPen(Line(kBlue, 2.4));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(9, 2, 22, 36), 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(13, 6, 14, 9), 1.5, 1.5);
  p.setPen(Line(kAccent, 1.6));
  p.drawLine(QPointF(15, 12.5), QPointF(22, 8.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col)
      p.drawRoundedRect(QRectF(13.5 + col * 7.5, 19 + row * 5.8, 5.5, 3.6), 1.2, 1.2);
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(20, 35.3), 1.5, 1.5);
}

void Modules(QPainter& p) {
  // Expansion cards sliding into bays.
  for (int i = 2; i >= 0; --i) {
    // The loop runs from the back card to the front one, so the tinted card at (4, 6) covers parts
    // of those at (9, 12) and (14, 18).
    const QRectF card(4 + i * 5, 6 + i * 6, 26, 18);
    p.setPen(Line(kBlue, 2.2));
    p.setBrush(i == 0 ? kBlueSoft : Qt::white);
    p.drawRoundedRect(card, 2.5, 2.5);
    p.setPen(Line(i == 0 ? kAccent : kBlue, 1.8));
    for (int pin = 0; pin < 4; ++pin) {
      const qreal x = card.left() + 5 + pin * 5.5;
      p.drawLine(QPointF(x, card.bottom()), QPointF(x, card.bottom() + 3));
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawRoundedRect(QRectF(9, 11, 9, 7), 1.5, 1.5);
}

void Exit(QPainter& p) {
  // An open door with an arrow leaving it.
  p.setPen(Line(kBlue, 2.4));
  p.setBrush(Qt::NoBrush);
  // The outline is left open on the right between y 9 and y 31, the gap the arrow at y 20 passes
  // through.
  p.drawPolyline(QPolygonF({QPointF(20, 9), QPointF(20, 4), QPointF(5, 4), QPointF(5, 36),
                            QPointF(20, 36), QPointF(20, 31)}));
  p.setBrush(kBlueSoft);
  p.drawPolygon(QPolygonF({QPointF(5, 4), QPointF(14, 8), QPointF(14, 39), QPointF(5, 36)}));
  p.setPen(Line(kAccent, 3));
  p.drawLine(QPointF(19, 20), QPointF(36, 20));
  p.drawPolyline(QPolygonF({QPointF(30, 14), QPointF(36, 20), QPointF(30, 26)}));
}

// One page button. The draw function works in its own 40 x 40 box, so the painter must be moved
// and scaled before the call.
struct TPage {
  int tag;
  const char* caption;
  void (*draw)(QPainter&);
};

constexpr TPage kPages[] = {{2, "Router", Router},
                            {3, "Sources", Sources},
                            {4, "Controllers", Controllers},
                            {5, "Modules", Modules},
                            {6, "Exit", Exit}};

}  // namespace

QPixmap LeftColumnTop() {
  QPixmap pm = Blank(105, 94);
  QPainter p(&pm);
  Smooth(p);
  Mark(p, QRectF(12.5, 10, 80, 62));
  p.setPen(kGrey);
  p.setFont(Font(10, true));
  p.drawText(QRectF(0, 74, 105, 16), Qt::AlignCenter, "AUDIO SYSTEMS");
  return pm;
}

// A tag absent from kPages gets no picture or caption and still returns a full-size tile, with the
// inset frame when pressed.
QPixmap PageIcon(int tag, bool pressed) {
  QPixmap pm = Blank(105, 76);
  QPainter p(&pm);
  Smooth(p);
  const QRectF frame(3.5, 2.5, 98, 71);
  if (pressed) {
    // Inset: a darker tile, shadow along the top and left edges.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlueSoft);
    p.drawRoundedRect(frame, 8, 8);
    p.setPen(QPen(kBlue.lighter(140), 2));
    p.setBrush(Qt::NoBrush);
    // A quarter circle of radius 8 from the top round to the left; the two lines below start 9
    // pixels from the frame's corner, where it ends.
    p.drawArc(QRectF(frame.left() + 1, frame.top() + 1, 16, 16), 90 * 16, 90 * 16);
    p.drawLine(QPointF(frame.left() + 9, frame.top() + 1),
               QPointF(frame.right() - 8, frame.top() + 1));
    p.drawLine(QPointF(frame.left() + 1, frame.top() + 9),
               QPointF(frame.left() + 1, frame.bottom() - 8));
    p.setPen(QPen(kAccent, 3));
    p.drawLine(QPointF(frame.left() + 24, frame.bottom() - 2),
               QPointF(frame.right() - 24, frame.bottom() - 2));
  }
  for (const auto& page : kPages) {
    if (page.tag != tag) continue;
    p.save();
    const qreal shift = pressed ? 1 : 0;  // pressed: the picture sinks a pixel
    // The 40-unit box becomes 44 pixels wide: 30.5 on either side makes up the 105, and unpressed
    // it ends at y 47, just above the caption's 48.
    p.translate(30.5 + shift, 3 + shift);
    p.scale(1.1, 1.1);
    page.draw(p);
    // Back to tile coordinates, or the caption would be moved and enlarged along with the picture.
    p.restore();
    p.setPen(pressed ? kBlueDark : kBlue);
    p.setFont(Fitted(page.caption, 13, true, 96));
    p.drawText(QRectF(pressed ? 1 : 0, pressed ? 49 : 48, 105, 20), Qt::AlignCenter, page.caption);
  }
  return pm;
}

QPixmap Banner() {
  QPixmap pm = Blank(527, 60);
  QPainter p(&pm);
  Smooth(p);
  QLinearGradient fill(0, 0, 527, 0);
  fill.setColorAt(0, kBlueDark);
  fill.setColorAt(0.65, kBlue);
  fill.setColorAt(1, kBlue.lighter(135));
  p.fillRect(pm.rect(), fill);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawRect(QRectF(0, 56, 527, 4));
  p.setPen(Qt::white);
  p.setFont(Font(26, true));
  p.drawText(QRectF(18, 4, 300, 34), Qt::AlignLeft | Qt::AlignVCenter, "KEL Config");
  p.setPen(kAccentSoft);
  p.setFont(Font(12, false));
  p.drawText(QRectF(20, 35, 380, 18), Qt::AlignLeft | Qt::AlignVCenter,
             "Multi-zone audio system configuration");
  // A speaker sending waves to the right edge.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(430, 22, 8, 14));
  p.drawPolygon(
      QPolygonF({QPointF(437, 22), QPointF(450, 12), QPointF(450, 46), QPointF(437, 36)}));
  Waves(p, QPointF(452, 29), 8, 9, 3, kAccent, 3);
  return pm;
}

QPixmap Welcome() {
  QPixmap pm = Blank(360, 180);
  QPainter p(&pm);
  Smooth(p);
  // The router in the middle, four zone keypads around it, each playing music.
  const QPointF hub(180, 92);
  const QPointF zones[] = {{52, 44}, {308, 44}, {52, 140}, {308, 140}};
  const char* names[] = {"A", "B", "C", "D"};
  // Past its radius a gradient keeps its last colour, so the corners, about 200 pixels from the
  // hub, are plain white.
  QRadialGradient glow(hub, 150);
  glow.setColorAt(0, kBlueSoft);
  glow.setColorAt(1, Qt::white);
  p.fillRect(pm.rect(), glow);

  // The lines run from centre to centre and are drawn first, so that the keypads and the router
  // cover their ends.
  p.setPen(QPen(kBlue.lighter(150), 2.5, Qt::DashLine, Qt::RoundCap));
  for (const auto& z : zones) p.drawLine(hub, z);

  for (int i = 0; i < 4; ++i) {
    const QPointF z = zones[i];
    p.setPen(Line(kBlue, 2.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(z.x() - 14, z.y() - 22, 28, 44), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(z.x() - 9, z.y() - 17, 18, 12), 2, 2);
    p.setPen(Qt::white);
    p.setFont(Font(10, true));
    p.drawText(QRectF(z.x() - 9, z.y() - 17, 18, 12), Qt::AlignCenter, names[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (int b = 0; b < 2; ++b)
      p.drawRoundedRect(QRectF(z.x() - 8, z.y() + 1 + b * 7, 16, 4), 1.5, 1.5);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(z.x(), z.y() + 17), 2, 2);
    // Waves away from the hub.
    const bool left = z.x() < hub.x();
    p.save();
    p.translate(z.x() + (left ? -18 : 18), z.y());
    // Waves opens to the right, so on the left the painter is turned half round. For the zone at x
    // 52 the arcs are centred at x 34 and reach out to 17.
    if (left) p.rotate(180);
    Waves(p, QPointF(0, 0), 5, 6, 3, kAccent, 2.5);
    p.restore();
  }

  const QRectF box(hub.x() - 44, hub.y() - 18, 88, 36);
  p.setPen(Line(kBlueDark, 2.5));
  QLinearGradient body(box.topLeft(), box.bottomLeft());
  body.setColorAt(0, kBlue.lighter(125));
  body.setColorAt(1, kBlueDark);
  p.setBrush(body);
  p.drawRoundedRect(box, 6, 6);
  p.setPen(Qt::white);
  p.setFont(Font(13, true));
  // The text area ends 12 pixels above the bottom edge, leaving room for the row of dots centred 8
  // above it.
  p.drawText(box.adjusted(0, 2, 0, -12), Qt::AlignCenter, "KeL");
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    p.setBrush(i % 2 ? kAccent : kAccentSoft);
    p.drawEllipse(QPointF(box.left() + 19 + i * 10, box.bottom() - 8), 2.2, 2.2);
  }
  return pm;
}

QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    Smooth(p);
    // Margins of 0.11 above and below the 0.78 make up the full height, so the mark sits centred
    // between two transparent strips.
    Mark(p, QRectF(0, size * 0.11, size, size * 0.78));
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace kel::Artwork
