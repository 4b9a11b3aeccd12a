/*
 * Lays out a row of fixed-width panels with a last one that fills the rest. Repainting, hit tests,
 * tooltips and drawing all take their geometry from PanelRect, so a layout change belongs there.
 * The texts are stored for the owner to read and for tooltips; drawing them is up to the
 * OnDrawPanel callback, which may be unset, as may OnMouseDown.
 */
#include "ui/common/StatusPanels.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kel {

namespace {
constexpr int kGap = 2;    // between panels, and at both ends
constexpr int kInset = 1;  // above and below: the owner draws text 6 pixels down
}  // namespace

TStatusPanels::TStatusPanels(std::vector<int> fixedWidths, QWidget* parent)
    : QWidget(parent), FWidths(std::move(fixedWidths)) {
  // Runs one past the widths to make a text for the last panel too, so there is at least one panel
  // even without widths.
  for (size_t i = 0; i <= FWidths.size(); ++i) FTexts.append(QString());
  setFixedHeight(kHeight);
}

void TStatusPanels::SetPanelText(int panel, const QString& text) {
  if (panel < 0 || panel >= PanelCount()) return;
  FTexts[panel] = text;
  update(PanelRect(panel));
}

QRect TStatusPanels::PanelRect(int panel) const {
  int x = kGap;
  // With widths 100 and 50 in a widget 300 wide, the panels start at 2, 104 and 156, and the last
  // is 300 - 156 - 2 = 142 wide.
  for (int i = 0; i < panel && i < static_cast<int>(FWidths.size()); ++i) x += FWidths[i] + kGap;
  const bool last = panel >= static_cast<int>(FWidths.size());
  const int w = last ? width() - x - kGap : FWidths[panel];
  // In a widget too narrow for the fixed panels the last one becomes empty instead of negative.
  return QRect(x, kInset, std::max(0, w), height() - 2 * kInset);
}

int TStatusPanels::PanelAt(const QPoint& at) const {
  for (int i = 0; i < PanelCount(); ++i)
    if (PanelRect(i).contains(at)) return i;
  return -1;
}

bool TStatusPanels::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int panel = PanelAt(help->pos());
  // For -1 the list's value() gives an empty string, so the lookup may come before the check.
  const QString text = PanelText(panel);
  if (panel < 0 || text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // Given the panel's rectangle, Qt hides the tip once the mouse leaves that panel.
    QToolTip::showText(help->globalPos(), text, this, PanelRect(panel));
  }
  return true;
}

void TStatusPanels::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r = PanelRect(i);
    // Confines the clip, and whatever pen or font the owner sets, to this panel. The frame lies
    // one pixel outside the rectangle, so it can only be drawn after the restore.
    painter.save();
    painter.setClipRect(r);
    if (OnDrawPanel) OnDrawPanel(painter, i, r);
    painter.restore();
    // A thin sunken frame, as status bar panels have.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(r.left() - 1, r.top() - 1, r.right() + 1, r.top() - 1);
    painter.drawLine(r.left() - 1, r.top() - 1, r.left() - 1, r.bottom() + 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.left() - 1, r.bottom() + 1, r.right() + 1, r.bottom() + 1);
    painter.drawLine(r.right() + 1, r.top() - 1, r.right() + 1, r.bottom() + 1);
  }
}

void TStatusPanels::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event->button(), event->modifiers());
  // The base class ignores the press, which lets it travel on to the parent widget.
  QWidget::mousePressEvent(event);
}

}  // namespace kel
