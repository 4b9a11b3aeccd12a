/*
 * Gives dialogs a common appearance: palette-based colours and window flags, a gradient title
 * banner, a gradient side strip, and a layout that joins the banner to the dialog's body. The
 * banner and strip are built as children of the given parent, and the caller places the strip
 * inside the body it passes on. The band height is shared, as the banner's fixed height and the
 * strip's least height.
 */
#include "ui/common/DialogLook.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "ui/common/DialogKit.h"

namespace kel {

namespace {

constexpr int kBannerHeight = 44;
constexpr int kStripWidth = 18;

}  // namespace

void SetDialogLook(QDialog& dialog) {
  // Changing window flags hides a widget that is already visible, so this belongs before the
  // dialog is shown.
  dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  dialog.setAutoFillBackground(true);
  // The palette's text background: white in a light palette, dark in a dark one, so the
  // palette's text colours stay readable on it.
  QPalette palette = dialog.palette();
  // The background is filled from the Window role, so that role takes the Base colour, and
  // WindowText follows so that labels contrast with it.
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
  dialog.setPalette(palette);
}

QFrame* NewBanner(QWidget* parent, const char* name, const QString& title) {
  auto* banner = NewNamed<QFrame>(parent, name);
  banner->setFixedHeight(kBannerHeight);
  // The rule selects by object name, so the gradient applies to this frame and not to the title
  // label, which is a QFrame too.
  banner->setStyleSheet(
      QString("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3d7a, "
              "stop:1 #5a7fc0); }")
          .arg(name));
  auto* text = NewNamed<QLabel>(banner, "lblBannerTitle", title);
  QFont font = text->font();
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  text->setFont(font);
  text->setStyleSheet("color: white; background: transparent;");
  auto* layout = new QHBoxLayout(banner);
  layout->setContentsMargins(16, 0, 16, 0);
  layout->addWidget(text);
  return banner;
}

QFrame* NewSideStrip(QWidget* parent, const char* name) {
  // A picture stretched down the dialog's left edge.
  QPixmap picture(kStripWidth, 256);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, picture.height());
  gradient.setColorAt(0, QColor("#5a7fc0"));
  gradient.setColorAt(1, QColor("#dbe4f3"));
  painter.fillRect(picture.rect(), gradient);
  // Painting must be finished before the label takes the picture.
  painter.end();
  // QLabel derives from QFrame, so the strip can be returned as one.
  auto* strip = NewNamed<QLabel>(parent, name);
  strip->setFixedWidth(kStripWidth);
  strip->setMinimumHeight(kBannerHeight);
  strip->setPixmap(picture);
  strip->setScaledContents(true);
  // The Ignored height keeps the picture's 256 pixels from setting the dialog's height; scaled
  // contents then stretch it to whatever height results.
  strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);  // as tall as the dialog makes it
  return strip;
}

void SetBannerLayout(QDialog& dialog, QFrame* banner, QLayout* body) {
  // This installs the layout on the dialog, which therefore must not have one yet; `body` becomes
  // part of it and is owned with it.
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(banner);
  layout->addLayout(body);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kel
