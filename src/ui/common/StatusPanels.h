// A status bar of owner-drawn panels: the owner paints each panel's rectangle and hears about
// mouse presses. The last panel takes the width the others leave. Hovering a panel shows its whole
// text, which the owner may have had to shorten.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace kel {

class TStatusPanels : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 22;

  // Widths of every panel but the last.
  TStatusPanels(std::vector<int> fixedWidths, QWidget* parent = nullptr);

  int PanelCount() const { return static_cast<int>(FTexts.size()); }
  QString PanelText(int panel) const { return FTexts.value(panel); }
  void SetPanelText(int panel, const QString& text);  // repaints that panel
  QRect PanelRect(int panel) const;                   // the area the owner paints
  int PanelAt(const QPoint& at) const;                // -1: between the panels

  std::function<void(QPainter&, int panel, const QRect& rect)> OnDrawPanel;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)> OnMouseDown;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::vector<int> FWidths;
  QStringList FTexts;
};

}  // namespace kel
