/*
 * Derives a window's colours from the application's palette and spreads them to the labels and
 * frames that carry a look mark. ApplyPageLook does one pass over the widgets present at that
 * moment, so marks and children must be in place before it runs. FollowPalette only installs the
 * filter that repeats the pass on a palette change; the first pass is a call of its own.
 */
#include "ui/common/PageLook.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace kel {

namespace {

const QColor kTitleBlue(0x1f, 0x3d, 0x7a);
const QColor kTitleLightBlue(0x9d, 0xb8, 0xec);
const QColor kSelection(0x31, 0x6a, 0xc5);

// Applies the look again when the desktop's palette changes.
class TPaletteFollower : public QObject {
 public:
  // The window is also the parent, so the follower is deleted with it and needs no other owner.
  explicit TPaletteFollower(QWidget& window) : QObject(&window), FWindow(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &FWindow && event->type() == QEvent::ApplicationPaletteChange)
      ApplyPageLook(FWindow);
    // The event is only observed: returning true would keep the window from handling it.
    return false;
  }

 private:
  QWidget& FWindow;
};

bool Marked(const QObject* object, const char* look) {
  return object->property(kLookProperty).toString() == QLatin1String(look);
}

}  // namespace

bool IsDark(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

QColor TitleColour(const QPalette& palette) {
  return IsDark(palette) ? kTitleLightBlue : kTitleBlue;
}

QColor ReadableOn(const QColor& designed, const QPalette& palette) {
  return IsDark(palette) ? Mix(designed, Qt::white, 0.55) : designed;
}

QColor Mix(const QColor& a, const QColor& b, qreal share) {
  // Keeps each mixed channel between those of `a` and `b`, hence within the 0..255 QColor accepts.
  share = std::clamp<qreal>(share, 0, 1);
  auto mix = [share](int x, int y) { return qRound(x + (y - x) * share); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

void ApplyPageLook(QWidget& window) {
  // Starts from the application's palette, not the window's own, which still holds the colours set
  // by an earlier pass.
  QPalette palette = QApplication::palette(&window);
  const QColor page = palette.color(QPalette::Base);
  const QColor text = palette.color(QPalette::Text);
  palette.setColor(QPalette::Window, page);
  palette.setColor(QPalette::WindowText, text);
  window.setAutoFillBackground(true);
  window.setPalette(palette);

  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!Marked(label, kLookTitle)) continue;
    QPalette own = label->palette();
    own.setColor(QPalette::WindowText, TitleColour(palette));
    label->setPalette(own);
  }
  const QColor blue = TitleColour(palette);
  for (QFrame* frame : window.findChildren<QFrame*>()) {
    if (Marked(frame, kLookPanel)) {
      // A light palette gives the tint the panels were designed with: #f3f5f9 inside #9aa3b5.
      const QColor face = Mix(page, blue, IsDark(palette) ? 0.08 : 0.06);
      const QColor edge = Mix(page, blue, 0.45);
      // The #name selector keeps the border off frames nested in the panel, so a panel needs an
      // object name.
      frame->setStyleSheet(QString("QFrame#%1 { background: %2; border: 1px solid %3; }")
                               .arg(frame->objectName(), face.name(), edge.name()));
    } else if (Marked(frame, kLookList)) {
      // Black text on a white page gives 255 - 255 * 0.15, rounded to 217: a light grey.
      const QColor grid = Mix(page, text, 0.15);
      frame->setStyleSheet(
          QString("QTreeWidget::item { border-right: 1px solid %1; border-bottom: 1px solid %1; }"
                  "QTreeWidget::item:selected { background: %2; color: white; }")
              .arg(grid.name(), kSelection.name()));
    }
  }
}

void FollowPalette(QWidget& window) {
  new TPaletteFollower(window);
}

}  // namespace kel
