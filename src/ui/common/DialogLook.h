// The look of the configuration dialogs: a fixed dialog on the palette's text background with a
// coloured banner on top and a strip down the left.
#pragma once

#include <QString>

class QDialog;
class QFrame;
class QLayout;
class QWidget;

namespace kel {

// On the palette's text background (white in a light palette), fixed size, no help button.
void SetDialogLook(QDialog& dialog);
// The top picture: the title on a blue band, named `name`.
QFrame* NewBanner(QWidget* parent, const char* name, const QString& title);
// The left picture: a narrow band in the banner's colours, named `name`.
QFrame* NewSideStrip(QWidget* parent, const char* name);
// The dialog's layout: the banner on top, edge to edge, and `body` below it; the dialog takes the
// size the two need.
void SetBannerLayout(QDialog& dialog, QFrame* banner, QLayout* body);

}  // namespace kel
