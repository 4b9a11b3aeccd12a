// The main window's look: every page readable in a light and a dark palette, the pages growing
// with the window, long status texts shortened but never lost, the artwork at the screen's pixel
// ratio, no text cut in the window or its dialogs. Pictures of every page go to the screenshot
// folder.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "ui/common/StatusPanels.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmStatusMessageLog.h"

namespace kel {
namespace {

// The dark palette a desktop hands the Fusion style.
QPalette DarkPalette() {
  // Each role set below without a colour group applies to the active, inactive and disabled groups
  // alike.
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xf0, 0xf0, 0xf0);
  const QColor disabled(0x80, 0x80, 0x80);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Light, window.lighter(150));
  p.setColor(QPalette::Midlight, window.lighter(125));
  p.setColor(QPalette::Mid, window.darker(125));
  p.setColor(QPalette::Dark, window.darker(150));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
  p.setColor(QPalette::PlaceholderText, disabled);
  // The calls above wrote the disabled group too, so the grey has to come after them; set earlier,
  // it would be overwritten with the normal text colour. Grey 0x80 on the 0x35 window gives a
  // contrast of about 3.1, just over the 3.0 the tests ask for.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is made
// linear first, because channel values are not proportional to light: 0x35 is 0.21 of full scale
// but only about 0.036 of full brightness. The three weights add up to 1, so a grey has the
// luminance of its channel.
double Luminance(QRgb c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The ratio of the lighter to the darker colour, so the order of the arguments does not matter. It
// runs from 1 for two equal colours to 21 for white and black: 1.05 / 0.05. The added 0.05 also
// keeps black from causing a division by zero.
double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in `area` with its background: the background is the colour most
// pixels have, the text the pixel that stands out most from it.
double TextContrast(const QImage& area) {
  // The alpha byte is forced to opaque so that pixels of the same colour count as one entry
  // whatever alpha the image format reports.
  std::map<QRgb, int> counts;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) ++counts[area.pixel(x, y) | 0xff000000u];
  // An image without pixels gives 0, below the 1 that any two colours give, so it fails every
  // threshold rather than passing unmeasured.
  if (counts.empty()) return 0;
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        // Compares by count, not by colour. On a tie the first entry of the map wins, which is the
        // lowest colour value, so the result does not depend on the order of the pixels.
        return a.second < b.second;
      })->first;
  // Starts at the contrast of a colour with itself. An area of one flat colour, where the text is
  // missing or painted in the background's colour, therefore gives 1 and fails. A single pixel
  // decides the result, because thin anti-aliased letters may have few pixels in the full text
  // colour.
  double best = 1;
  for (const auto& [colour, count] : counts) best = std::max(best, Contrast(colour, background));
  return best;
}

// Where a control draws its text, in its own coordinates: inside the frame of a button, right
// of the box of a check box or a radio button.
QRect TextArea(QWidget* w) {
  // The style works out the area from an option, not from the widget, so the option has to carry
  // the widget's state and text before the style is asked.
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Radio buttons and check boxes have separate style elements, so the two are told apart here,
    // although both count as checkable below.
    const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
    const bool check = radio || qobject_cast<QCheckBox*>(w) != nullptr;
    const QRect r = w->style()->subElementRect(radio   ? QStyle::SE_RadioButtonContents
                                               : check ? QStyle::SE_CheckBoxContents
                                                       : QStyle::SE_PushButtonContents,
                                               &option, w);
    // A push button's area is narrowed by 2 pixels on every side to keep its frame out of the
    // measured colours. The contents of a check box start beside its box and need no such margin.
    // CutTexts relies on this difference.
    return check ? r : r.adjusted(2, 2, -2, -2);
  }
  return w->contentsRect();
}

// One piece of text to measure. What names it in a failure message, and Rect is where to cut it
// out of a picture of the whole window.
struct TTextArea {
  std::string What;
  QRect Rect;  // in the window's coordinates
};

// Every piece of text a page shows: labels, buttons, check boxes, list headers and rows.
std::vector<TTextArea> TextAreas(QWidget* window, QWidget* page) {
  std::vector<TTextArea> areas;
  // The rectangle comes in the coordinates of w, and only its corner has to be mapped, as the size
  // stays the same. The window must be an ancestor of w, or the window itself, for mapTo to work.
  auto add = [&](QWidget* w, const std::string& what, QRect r) {
    areas.push_back({what, QRect(w->mapTo(window, r.topLeft()), r.size())});
  };
  for (QWidget* w : page->findChildren<QWidget*>()) {
    // Widgets of a page that is not the current one count as hidden here, so a caller has to bring
    // the page to the front first or gets an empty list.
    if (!w->isVisibleTo(window)) continue;
    const std::string name = w->objectName().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // A label with no text, such as one that shows a picture, has nothing to measure and would
      // fail as a flat area.
      if (!label->text().trimmed().isEmpty())
        add(w, name + " " + label->text().toStdString(), TextArea(w));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // Disabled buttons are left out: their text is greyed on purpose and is not held to the
      // minimum contrast.
      if (!button->text().isEmpty() && button->isEnabled())
        add(w, name + " " + button->text().toStdString(), TextArea(w));
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
      // The header is a widget of its own with its own coordinates, so its sections are mapped
      // from the header and the rows further down from the viewport.
      QHeaderView* header = list->header();
      for (int c = 0; c < list->columnCount(); ++c) {
        const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                            header->height());
        // The inset keeps the lines between the sections out of the picture, as they could
        // otherwise pass for the text that stands out most.
        add(header, name + " header " + std::to_string(c), section.adjusted(4, 3, -4, -3));
      }
      // An empty list adds no rows, so the rows are only tested when the list has been filled.
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        add(list->viewport(), name + " row " + std::to_string(i),
            list->visualItemRect(list->topLevelItem(i)).adjusted(2, 2, -4, -3));
    }
  }
  return areas;
}

// Adds the measuring of contrast and puts back the palette and font, which belong to the whole
// application and would otherwise carry over into the next test.
class MainWindowLookTest : public MainWindowTest {
 protected:
  // The window goes first, so restoring the palette and font does not restyle a window that is
  // about to be destroyed. This also runs after a failed assertion.
  void TearDown() override {
    MainWindowTest::TearDown();
    QApplication::setPalette(FAppPalette);
    QApplication::setFont(FAppFont);
  }

  QStackedWidget* Pages() { return Find<QStackedWidget>("PageControl1"); }

  // A row in each list, as after reading the router, so the lists show text too.
  void FillLists() {
    auto* inputs = Find<QTreeWidget>("lvInputs");
    // The list takes ownership of the item. The row is added to those the window already lists and
    // does not touch the model, so a refill of the list would drop it.
    inputs->addTopLevelItem(new QTreeWidgetItem({"1", "A1", "Küche", "0", "Yes"}));
    auto* controllers = Find<QTreeWidget>("lvControllers");
    controllers->addTopLevelItem(new QTreeWidgetItem({"1", "Living Room", "Yes"}));
  }

  // Fails on every text of `page` that stands out less than `minimum` from its background.
  void ExpectReadable(TForm1& form, const char* page, double minimum) {
    // The page has to be current before the picture is taken and before the areas are collected,
    // as both see just the page in front.
    Pages()->setCurrentWidget(Page(page));
    const QImage shot = form.grab().toImage();
    const auto areas = TextAreas(&form, Page(page));
    // Without this a page whose texts were not found would pass without a single measurement.
    EXPECT_FALSE(areas.empty()) << page;
    for (const TTextArea& area : areas) {
      // QImage::copy takes a null rectangle as the whole image, so an area without a size could be
      // measured against the entire window and pass. The assertion leaves this helper only; the
      // calling test goes on with its next page.
      ASSERT_FALSE(area.Rect.isEmpty()) << page << ": " << area.What;
      // The rectangle is in window coordinates and is used directly as pixels of the picture,
      // which match at a device pixel ratio of 1.
      EXPECT_GE(TextContrast(shot.copy(area.Rect)), minimum) << page << ": " << area.What;
    }
  }

  // Taken when the fixture is constructed, before a test body can change the palette or the font,
  // so TearDown has the original values to return to.
  const QPalette FAppPalette = QApplication::palette();
  const QFont FAppFont = QApplication::font();
};

const char* const kPages[] = {"tabWelcome", "tabRouter", "tabInputs", "tabControllers",
                              "tabModules"};

// Drops the three letters of "tab" for use in a file name: "tabWelcome" becomes "welcome".
std::string Short(const char* page) {
  std::string name = QString(page).mid(3).toLower().toStdString();
  return name;
}

TEST_F(MainWindowLookTest, EveryPageIsReadableInALightAndADarkPalette) {
  const struct {
    const char* Name;
    QPalette Palette;
  } palettes[] = {{"light", FAppPalette}, {"dark", DarkPalette()}};
  for (const auto& p : palettes) {
    SCOPED_TRACE(p.Name);
    // Set before the window is created, so this covers starting in each palette. The following
    // test covers a change while the window is open.
    QApplication::setPalette(p.Palette);
    TForm1& form = CreateForm();
    FillLists();
    // Gives the message panel a text. An empty panel is one flat colour, has a contrast of 1 and
    // would fail the check of the panels below.
    form.StatusMessage("Ready.");
    for (const char* page : kPages) {
      // Text at least as distinct as the desktop's own placeholder text is from its background.
      ExpectReadable(form, page, 3.0);
      Pages()->setCurrentWidget(Page(page));
      SaveScreenshot(&form, "TForm1-" + std::string(p.Name) + "-" + Short(page) + ".png");
    }
    // The status bar lies outside the pages, so one picture per palette is enough for it.
    const QImage shot = form.grab().toImage();
    auto* status = Find<TStatusPanels>("StatusBar1");
    for (int panel = 0; panel < status->PanelCount(); ++panel) {
      const QRect r = status->PanelRect(panel);
      EXPECT_GE(TextContrast(shot.copy(QRect(status->mapTo(&form, r.topLeft()), r.size()))), 3.0)
          << "status panel " << panel;
    }
  }
}

// Changes the palette under an open window, to dark and back again, so colours fixed at creation
// or changed just once would show up as unreadable text.
TEST_F(MainWindowLookTest, ThePagesFollowThePaletteWhenTheDesktopChangesIt) {
  TForm1& form = CreateForm();
  FillLists();
  QApplication::setPalette(DarkPalette());
  // Lets the window handle whatever the change of palette has queued before its colours are
  // measured.
  QApplication::processEvents();
  for (const char* page : kPages) ExpectReadable(form, page, 3.0);
  // The window paints its background in the palette's Base colour, not its Window colour, and has
  // to take the new one after each change.
  EXPECT_EQ(form.palette().color(QPalette::Window), DarkPalette().color(QPalette::Base));
  QApplication::setPalette(FAppPalette);
  QApplication::processEvents();
  for (const char* page : kPages) ExpectReadable(form, page, 3.0);
  EXPECT_EQ(form.palette().color(QPalette::Window), FAppPalette.color(QPalette::Base));
}

TEST_F(MainWindowLookTest, ThePagesGrowWithTheWindow) {
  TForm1& form = CreateForm();
  EXPECT_EQ(form.size(), QSize(632, 496)) << "the default size";
  // A minimum above the default size would make the default size impossible to return to at the
  // end of this test.
  EXPECT_LE(form.minimumWidth(), 632);
  EXPECT_LE(form.minimumHeight(), 496);
  FillLists();
  auto* inputs = Find<QTreeWidget>("lvInputs");
  auto* controllers = Find<QTreeWidget>("lvControllers");
  auto* advanced = Find<QPushButton>("Button1");
  auto* banner = Find<QLabel>("Image2");
  auto* status = Find<TStatusPanels>("StatusBar1");
  Pages()->setCurrentWidget(Page("tabInputs"));
  // Runs the pending layout, so the sizes noted next are the settled ones the later comparisons
  // start from.
  QApplication::processEvents();
  const QSize inputsBefore = inputs->size();
  const QSize controllersBefore = controllers->size();
  // QRect::right() is left + width - 1, so this is one more than the visible gap. The same formula
  // is used after resizing, so the extra pixel cancels out.
  const int advancedGap = Page("tabInputs")->width() - advanced->geometry().right();
  const int bannerBefore = banner->width();
  const QString statusBefore = status->PanelText(1);

  form.resize(1000, 720);
  QApplication::processEvents();
  EXPECT_EQ(form.size(), QSize(1000, 720));
  // The window grows by 368 by 224 pixels. The list has to take more than 300 and 150 of them,
  // which leaves some play for margins without letting other controls take the room.
  EXPECT_GT(inputs->width(), inputsBefore.width() + 300);
  EXPECT_GT(inputs->height(), inputsBefore.height() + 150);
  EXPECT_EQ(Page("tabInputs")->width() - advanced->geometry().right(), advancedGap)
      << "Advanced... stays in the bottom right corner";
  // 1000 - 632 = 368, so the banner has to take up all of the added width.
  EXPECT_GE(banner->width(), bannerBefore + 368) << "the banner spans the top";
  // The picture is drawn anew for the new size, neither stretched nor left short. The
  // device-independent size keeps the comparison valid at any screen scale.
  EXPECT_EQ(banner->pixmap().deviceIndependentSize().toSize(), banner->size());
  EXPECT_EQ(status->width(), 1000);
  for (const char* page : kPages) {
    Pages()->setCurrentWidget(Page(page));
    QApplication::processEvents();
    // This list is measured once its own page has been brought forward and laid out at the new
    // size.
    if (std::string(page) == "tabControllers") {
      EXPECT_GT(controllers->width(), controllersBefore.width() + 300);
      EXPECT_GT(controllers->height(), controllersBefore.height() + 150);
    }
    SaveScreenshot(&form, "TForm1-large-" + Short(page) + ".png", QSize(1000, 720));
  }
  EXPECT_EQ(status->PanelText(1), statusBefore);

  // Shrinking has to undo growing exactly; a size that got stuck at its larger value would show
  // here.
  form.resize(632, 496);
  QApplication::processEvents();
  EXPECT_EQ(form.size(), QSize(632, 496));
  Pages()->setCurrentWidget(Page("tabInputs"));
  QApplication::processEvents();
  EXPECT_EQ(inputs->size(), inputsBefore) << "back to the default size, back to the same look";
  for (const char* page : kPages) {
    Pages()->setCurrentWidget(Page(page));
    SaveScreenshot(&form, "TForm1-" + Short(page) + ".png", QSize(632, 496));
  }
}

TEST_F(MainWindowLookTest, ALongStatusTextIsShortenedButKeptWhole) {
  TForm1& form = CreateForm();
  const std::string backup =
      "Backup written to /home/installer/.local/share/kelconfig/backups/"
      "2027-01-03 12-41-07 Router 1 Küche before writing the master source table.kelbak";
  form.StatusMessage(backup);
  auto* status = Find<TStatusPanels>("StatusBar1");
  const QString whole = QString::fromStdString(backup);
  EXPECT_EQ(status->PanelText(1), whole);
  // Hovering the panel shows the whole text.
  const QPoint at = status->PanelRect(1).center();
  // The event is sent straight to the panels, without a real mouse or the usual delay. sendEvent
  // returns after it has been handled, so the tool tip can be read on the next line.
  QHelpEvent hover(QEvent::ToolTip, at, status->mapToGlobal(at));
  QCoreApplication::sendEvent(status, &hover);
  EXPECT_EQ(QToolTip::text(), whole);
  // The log puts a prefix before each message, hence the comparison of the end. This is the first
  // message of this window, so it is on the last line.
  EXPECT_TRUE(TextLines(form.Dialogs().frmStatusMessageLog->Memo1).last().endsWith(whole))
      << "the whole text in the status log";

  // What the panel shows ends in an ellipsis and fits it.
  const QString shown = form.ShownPanelText(1);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  // Measured in the panel's own font, since a text that fits in one font may be too wide in
  // another.
  EXPECT_LE(QFontMetrics(form.StatusFont(1)).horizontalAdvance(shown),
            status->PanelRect(1).width());
  // A short text is shown as it is.
  form.StatusMessage("Ready.");
  EXPECT_EQ(form.ShownPanelText(1), "Ready.");
}

// Run by ctest under QT_SCALE_FACTOR=2 (tests/ui/CMakeLists.txt): the artwork is drawn for the
// screen's two device pixels per pixel, not enlarged from one.
TEST_F(MainWindowLookTest, DISABLED_AtScaleTwoTheArtworkIsDrawnForTheScreen) {
  TForm1& form = CreateForm();
  QApplication::processEvents();
  // At any other scale the checks below would say nothing about the artwork, so the test stops
  // here.
  ASSERT_EQ(form.devicePixelRatioF(), 2) << "run with QT_SCALE_FACTOR=2";
  int pictures = 0;
  for (QLabel* label : form.findChildren<QLabel*>()) {
    const QPixmap pm = label->pixmap();
    // Hidden labels are counted too, which is how the pressed pictures get checked without
    // clicking anything.
    if (pm.isNull() || label->window() != &form) continue;  // the dialogs are windows of their own
    ++pictures;
    EXPECT_EQ(pm.devicePixelRatio(), 2) << label->objectName().toStdString();
    EXPECT_EQ(pm.deviceIndependentSize().toSize(), label->size())
        << label->objectName().toStdString();
  }
  // The nine page icons are five normal pictures and four pressed ones, as Exit has no pressed
  // picture: 1 + 9 + 1 + 1 = 12.
  EXPECT_EQ(pictures, 12) << "the mark, nine page icons, the banner, the welcome picture";
  FillLists();
  for (const char* page : kPages) {
    Pages()->setCurrentWidget(Page(page));
    // The picture has twice the default size in each direction: 2 x 632 = 1264 and 2 x 496 = 992.
    SaveScreenshot(&form, "TForm1-scale2-" + Short(page) + ".png", QSize(1264, 992));
  }
}

// The controls of `root` whose text does not fit the room they have.
std::vector<std::string> CutTexts(QWidget* root) {
  std::vector<std::string> cut;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // The search also goes down into the dialogs the window owns. They are windows of their own
    // and are examined separately, so their controls are skipped here.
    if (!w->isVisibleTo(root) || w->window() != root) continue;
    QString text;
    int need = 0, room = 0;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
      text = label->text();
      // A wrapping label has a given width and may run out of height, so the height its lines need
      // is compared. A label on one line is compared by width.
      if (label->wordWrap()) {
        need = label->heightForWidth(label->contentsRect().width());
        room = label->contentsRect().height();
      } else {
        need = label->sizeHint().width();
        room = label->width();
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      text = button->text();
      // The ampersand marks the shortcut letter and is not drawn, so it must not count towards the
      // width.
      need = button->fontMetrics().horizontalAdvance(QString(text).remove('&'));
      const bool check = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
      // With 80 pixels of contents a push button's TextArea is 76 wide and gets the 4 back, which
      // makes 80. A check box keeps its full 80 there and gives up 4 as a reserve, which makes 76.
      room = TextArea(button).width() + (check ? -4 : 4);  // without the margin TextArea leaves
    } else {
      continue;
    }
    // A text that fills its room exactly still fits. The entry holds both numbers, so a failed
    // comparison with the empty list prints what was cut and by how much.
    if (need > room)
      cut.push_back(w->objectName().toStdString() + " \"" + text.toStdString() + "\" " +
                    std::to_string(need) + " > " + std::to_string(room));
  }
  return cut;
}

// The dialogs the window owns, each shown so that its layout has run.
template <typename Check>
void ForEveryDialog(TForm1& form, Check check) {
  // The lower bound keeps the test from passing on a search that found few dialogs or none.
  const auto dialogs = form.findChildren<QDialog*>();
  EXPECT_GT(dialogs.size(), 20);
  for (QDialog* d : dialogs) {
    SCOPED_TRACE(d->objectName().toStdString());
    // show() returns at once, where exec() would wait for an answer. The events are then run so
    // that the layout is done before the check looks at the dialog.
    d->show();
    QApplication::processEvents();
    check(d);
    // Hidden again before the next one, so the dialogs do not pile up on the screen.
    d->hide();
  }
}

TEST_F(MainWindowLookTest, EveryDialogIsReadableInALightAndADarkPalette) {
  for (const auto& [name, palette] : {std::pair{"light", FAppPalette}, {"dark", DarkPalette()}}) {
    SCOPED_TRACE(name);
    QApplication::setPalette(palette);
    TForm1& form = CreateForm();
    // The name is copied into a std::string of the lambda's own, so the comparison further down is
    // one of text and not of pointers.
    ForEveryDialog(form, [name = std::string(name)](QDialog* d) {
      const QImage shot = d->grab().toImage();
      // A dialog is both the window and the page here. Unlike for the pages, an empty list of
      // texts is accepted.
      for (const TTextArea& area : TextAreas(d, d))
        EXPECT_GE(TextContrast(shot.copy(area.Rect)), 3.0) << area.What;
      if (name == "dark") SaveScreenshot(d, d->objectName().toStdString() + "-dark.png");
    });
  }
}

TEST_F(MainWindowLookTest, NoWindowCutsItsTextAtTheDesktopsFontOrALargerOne) {
  for (const int points : {0, 11}) {  // 0: the desktop's own
    SCOPED_TRACE(points);
    // Each pass starts from the original font, so the size set in one pass does not reach another.
    QFont font = FAppFont;
    if (points) font.setPointSize(points);
    // Set before the window is created, so the layouts are computed with the font under test.
    QApplication::setFont(font);
    TForm1& form = CreateForm();
    for (const char* page : kPages) {
      Pages()->setCurrentWidget(Page(page));
      QApplication::processEvents();
      // Comparing with an empty list, rather than asking whether it is empty, makes a failure
      // print the texts that were cut.
      EXPECT_EQ(CutTexts(&form), std::vector<std::string>{}) << page;
    }
    ForEveryDialog(form, [](QDialog* d) {
      // The controller's screen keeps the controller's own pixel size.
      if (d->objectName() == "frmVOKPreview") return;
      EXPECT_EQ(CutTexts(d), std::vector<std::string>{});
    });
  }
}

}  // namespace
}  // namespace kel
