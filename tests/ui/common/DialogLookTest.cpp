// The configuration dialogs' ground follows the palette: white in a light one, dark in a dark one,
// and always apart from the palette's text colour.
#include "ui/common/DialogLook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPalette>

namespace kel {
namespace {

TEST(DialogLook, TheDialogsGroundFollowsThePalette) {
  const QPalette desktop = QApplication::palette();
  QPalette dark = desktop;
  // The dialog is enabled, so its colours come from one of these two groups and the Disabled group
  // can stay as it is.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    dark.setColor(group, QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(group, QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(group, QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(group, QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
  }
  const struct {
    const char* Name;
    QPalette Palette;
    QColor Ground;
  } cases[] = {{"light", desktop, desktop.color(QPalette::Base)},
               {"dark", dark, QColor(0x2a, 0x2a, 0x2a)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set before the dialog is made, so its look is worked out from this row's palette.
    QApplication::setPalette(c.Palette);
    QDialog dialog;
    SetDialogLook(dialog);
    const QPalette look = dialog.palette();
    // The dialog's Window colour must be the palette's Base. In the dark row the two differ, 0x35
    // against 0x2a, so a dialog left alone would fail.
    EXPECT_EQ(look.color(QPalette::Window), c.Ground);
    EXPECT_GT(std::abs(look.color(QPalette::WindowText).lightness() -
                       look.color(QPalette::Window).lightness()),
              150)
        << "text and ground far apart";
  }
  // The palette belongs to the whole application, so it is put back for later tests.
  QApplication::setPalette(desktop);
  EXPECT_EQ(desktop.color(QPalette::Base), QColor(Qt::white)) << "the designed white dialog";
}

}  // namespace
}  // namespace kel
