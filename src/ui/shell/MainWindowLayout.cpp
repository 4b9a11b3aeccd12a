// The main window's controls: the page icons down the left, the banner on top, the page stack and
// the two status panels, in layouts that keep the designed 632 x 496 look at the default size and
// give the lists and panels the room a larger window has. The artwork is drawn at the screen's
// pixel ratio, the banner at its width; the pages follow the desktop's palette.
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

#include "router/Maker.h"
#include "ui/common/Artwork.h"
#include "ui/common/PageLook.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/WindowText.h"
#include "ui/shell/kser.h"

namespace kel {

namespace {

// At the designed 632 x 496 the icons leave 632 - 105 = 527 pixels beside them, which is 495
// inside the pages' side margins. The left column needs 94 + 5 x 76 = 474 of the height, leaving
// 22 for the status panels below.
constexpr int kLeftWidth = 105;
constexpr int kTopHeight = 60;
constexpr int kTopPictureHeight = 94;
constexpr int kIconHeight = 76;
constexpr int kButtonHeight = 25;
constexpr int kLineHeight = 18;

// Draws the artwork again when the screen (and so its pixel ratio) changes or the banner's width
// does.
class TArtworkKeeper : public QObject {
 public:
  // A child of the window, so it is deleted with it. It sees both widgets through event filters
  // and leaves the drawing to the two callbacks, which must be set before the first PaintAll for
  // that call to draw anything.
  TArtworkKeeper(QWidget& window, QWidget& banner)
      : QObject(&window), FWindow(window), FBanner(banner) {
    window.installEventFilter(this);
    banner.installEventFilter(this);
  }

  // Draws every picture for the window's present pixel ratio.
  void PaintAll() {
    // Noted before drawing, so that the first Show can tell whether the pictures already fit the
    // screen.
    FRatio = FWindow.devicePixelRatioF();
    if (OnPaintAll) OnPaintAll(FRatio);
  }

  std::function<void(qreal ratio)> OnPaintAll;
  std::function<void()> OnPaintBanner;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &FBanner && event->type() == QEvent::Resize) {
      if (OnPaintBanner) OnPaintBanner();
    } else if (watched == &FWindow && event->type() == QEvent::Show && !FWatching) {
      // The window's handle may not exist before it is shown, so screenChanged is connected here
      // and not in the constructor. While there is no handle, the next Show tries again; after
      // that FWatching prevents a second connection, which would draw everything twice.
      if (QWindow* handle = FWindow.windowHandle()) {
        FWatching = true;
        connect(handle, &QWindow::screenChanged, this, [this] { PaintAll(); });
      }
      // CreateControls has already drawn for the ratio known before the window was shown. If the
      // window appears on a screen with another one, say 2 instead of 1, everything is drawn
      // again; otherwise that work is saved.
      if (FRatio != FWindow.devicePixelRatioF()) PaintAll();
    }
    return false;
  }

 private:
  QWidget& FWindow;
  QWidget& FBanner;
  qreal FRatio = 0;  // the ratio the artwork was last drawn for
  bool FWatching = false;
};

// A null name leaves the label unnamed, as for the bay headings. The height is a minimum, so a
// larger font or a wrapped second line can still make the label taller.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(name);
  label->setMinimumHeight(kLineHeight);
  return label;
}

// A label that wraps rather than widening the window.
QLabel* MakeWrapped(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = MakeLabel(parent, name, text);
  label->setWordWrap(true);
  return label;
}

QFont TitleFont(const QFont& base) {
  QFont f = base;
  f.setPointSize(14);
  f.setBold(true);
  return f;
}

QLabel* MakeTitle(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = MakeLabel(parent, name, text);
  label->setFont(TitleFont(label->font()));
  label->setProperty(kLookProperty, kLookTitle);
  // Measured after the font is set, as the hint depends on it. A hint of 26 gives 30 and one of 34
  // stays 34, so a larger font is not cut off.
  label->setFixedHeight(std::max(30, label->sizeHint().height()));
  return label;
}

void SetBold(QLabel* label) {
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
}

// A button at least as large as designed, larger when its text needs it.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int width) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // The Fixed policy holds the button at its size hint and the minimum lifts it to the design: for
  // a width of 110, text needing 90 gives 110 and text needing 140 gives 140.
  button->setMinimumSize(width, kButtonHeight);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return button;
}

QLabel* MakePicture(QWidget* parent, const char* name, int tag) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  // Placed by hand, not by a layout, so that an icon's normal and pressed pictures cover the same
  // spot in their panel. The tag set below is read back when CreateControls' keeper redraws the
  // artwork.
  picture->setGeometry(0, 0, kLeftWidth, kIconHeight);
  picture->setProperty("tag", tag);
  picture->setCursor(Qt::PointingHandCursor);
  return picture;
}

// A report-style list: whole rows, grid lines, read-only, selection kept without focus.
QTreeWidget* MakeReportList(QWidget* parent, const char* name, const QStringList& columns,
                            const std::vector<int>& widths) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setColumnCount(static_cast<int>(columns.size()));
  list->setHeaderLabels(columns);
  // A column is never narrower than its heading, which a translation may make longer.
  const QFontMetrics metrics(list->header()->font());
  // `widths` may be shorter than `columns` but not longer, as its index also picks the heading.
  // With a designed 60 and a heading of 70 plus a margin of 4 on both sides, the column gets 78.
  for (size_t i = 0; i < widths.size(); ++i) {
    const int heading = metrics.horizontalAdvance(columns[static_cast<qsizetype>(i)]) +
                        2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin);
    list->setColumnWidth(static_cast<int>(i), std::max(widths[i], heading));
  }
  // Columns keep their widths when the list grows, instead of the last one filling the rest. The
  // first cannot be resized; the others keep Qt's default and can be dragged.
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  list->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setProperty(kLookProperty, kLookList);
  return list;
}

// A page's frame: 16 pixels either side, the title 10 from the top, the bottom row 15 from the
// bottom.
QVBoxLayout* PageLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(16, 10, 16, 15);
  // No automatic spacing: the gaps between a page's rows are the addSpacing calls, which is how
  // the designed positions are kept.
  layout->setSpacing(0);
  return layout;
}

// A row of controls from the left, `gaps[i]` pixels before control i + 1.
QHBoxLayout* Row(std::initializer_list<std::pair<QWidget*, int>> controls) {
  // The layout has no parent yet and passes to the page when the caller adds it, so a row that is
  // made must also be added. A pair's number is the gap after its control, and 0 adds none.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (const auto& [control, gap] : controls) {
    row->addWidget(control);
    if (gap > 0) row->addSpacing(gap);
  }
  return row;
}

// The bottom row: `left` (if any) on the left, "Advanced..." in the right corner.
QHBoxLayout* BottomRow(QWidget* left, QWidget* advanced) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (left) row->addWidget(left);
  // The stretch holds `advanced` at the right even when `left` is null or hidden, since a hidden
  // widget takes no room in a layout.
  row->addStretch(1);
  row->addWidget(advanced);
  return row;
}

}  // namespace

// Builds the parts in the order they depend on each other: the page stack before the pages that
// add themselves to it, the pictures before the keeper that draws on them, and the pages before
// ApplyPageLook, which is given the finished window. CreateKeyboard relies on the fields set here.
void TForm1::CreateControls() {
  setObjectName("Form1");
  resize(kClientWidth, kClientHeight);
  setWindowIcon(Artwork::WindowIcon());

  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(0);
  whole->addLayout(columns, 1);

  // Left column: a picture, then one panel per page icon, each covered by its picture and its
  // pressed picture (hidden until the page is chosen). The artwork's own white ground runs down
  // the whole column, whatever the palette.
  pnlLeftIcons = new QWidget(this);
  pnlLeftIcons->setObjectName("pnlLeftIcons");
  pnlLeftIcons->setFixedWidth(kLeftWidth);
  // A plain child widget does not fill its own background, so without this the white set below
  // would not show.
  pnlLeftIcons->setAutoFillBackground(true);
  QPalette ground = pnlLeftIcons->palette();
  ground.setColor(QPalette::Window, Qt::white);
  pnlLeftIcons->setPalette(ground);
  auto* left = new QVBoxLayout(pnlLeftIcons);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  Image3 = new QLabel(pnlLeftIcons);
  Image3->setObjectName("Image3");
  Image3->setFixedSize(kLeftWidth, kTopPictureHeight);
  left->addWidget(Image3);

  // The three field pointers lead to the form's members, which the loop fills. `pressed` and
  // `pressedField` must be null together, as the loop tests the first before it writes through the
  // second.
  struct TIcon {
    const char* panel;
    const char* picture;
    const char* pressed;  // nullptr: no pressed picture
    int tag;
    QWidget** panelField;
    QLabel** pictureField;
    QLabel** pressedField;
  };
  // The order here is the order down the column. The tags must agree with those in CreateKeyboard,
  // where 2 to 5 also index the pictures and 6 means Exit.
  const TIcon icons[] = {
      {"pnlRouter", "imgRouter", "imgRouterDown", 2, &pnlRouter, &imgRouter, &imgRouterDown},
      {"pnlInputs", "imgInputs", "imgInputsDown", 3, &pnlInputs, &imgInputs, &imgInputsDown},
      {"pnlControllers", "imgControllers", "imgControllersDown", 4, &pnlControllers,
       &imgControllers, &imgControllersDown},
      {"pnlUpgrade", "imgUpgrade", "imgUpgradesDown", 5, &pnlUpgrade, &imgUpgrade,
       &imgUpgradesDown},
      {"pnlExit", "imgExit", nullptr, 6, &pnlExit, &imgExit, nullptr},
  };
  // The pictures and the state each shows, for drawing them again at another pixel ratio.
  std::vector<std::pair<QLabel*, bool>> pictures;
  for (const TIcon& icon : icons) {
    auto* panel = new QWidget(pnlLeftIcons);
    panel->setObjectName(icon.panel);
    panel->setFixedSize(kLeftWidth, kIconHeight);
    // The panel and its pictures pass their events through the window's own filter; neither a
    // QLabel nor a plain QWidget has a clicked signal to connect to.
    panel->installEventFilter(this);
    left->addWidget(panel);
    *icon.panelField = panel;
    *icon.pictureField = MakePicture(panel, icon.picture, icon.tag);
    (*icon.pictureField)->installEventFilter(this);
    pictures.emplace_back(*icon.pictureField, false);
    if (icon.pressed) {
      *icon.pressedField = MakePicture(panel, icon.pressed, icon.tag);
      (*icon.pressedField)->installEventFilter(this);
      (*icon.pressedField)->hide();
      pictures.emplace_back(*icon.pressedField, true);
    }
  }
  left->addStretch(1);
  columns->addWidget(pnlLeftIcons);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  columns->addLayout(right, 1);
  pnlTopIcons = new QWidget(this);
  pnlTopIcons->setObjectName("pnlTopIcons");
  pnlTopIcons->setFixedHeight(kTopHeight);
  auto* top = new QHBoxLayout(pnlTopIcons);
  top->setContentsMargins(0, 0, 0, 0);
  Image2 = new QLabel(pnlTopIcons);
  Image2->setObjectName("Image2");
  // With the usual policy the pixmap's width would become the label's minimum, and a window once
  // widened could not be made narrower. Ignored lets the layout set the width, and the resize then
  // makes TArtworkKeeper draw the banner to it.
  Image2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // drawn to its width
  Image2->setFixedHeight(kTopHeight);
  top->addWidget(Image2);
  right->addWidget(pnlTopIcons);

  // The pages have no tabs: they are chosen in code only.
  PageControl1 = new QStackedWidget(this);
  PageControl1->setObjectName("PageControl1");
  right->addWidget(PageControl1, 1);
  // Each of these adds its page to PageControl1, so the stack must exist already and the order of
  // the calls sets the indexes. The welcome page gets index 0 and is therefore the one shown until
  // another is chosen.
  tabWelcome = CreateWelcomePage();
  tabRouter = CreateRouterPage();
  tabInputs = CreateInputsPage();
  tabControllers = CreateControllersPage();
  tabModules = CreateModulesPage();
  // Empty pages at indexes 5 to 7. They are created without a parent; addWidget hands them to the
  // stack, which then owns them.
  for (const char* never : {"tabSystemInfo", "tabExit", "tabSources"}) {
    auto* page = new QWidget;
    page->setObjectName(never);
    PageControl1->addWidget(page);
  }

  StatusBar1 = new TStatusPanels({200}, this);
  StatusBar1->setObjectName("StatusBar1");
  whole->addWidget(StatusBar1);
  StatusBar1->SetPanelText(0, FromMessage(kNotConnected));

  auto* keeper = new TArtworkKeeper(*this, *Image2);
  keeper->OnPaintBanner = [this] {
    // A label of width 0 or 1 gives nothing to draw for, so the banner falls back to Artwork's own
    // width; a later resize draws it again at the real one.
    const int width = Image2->width() > 1 ? Image2->width() : Artwork::kBannerWidth;
    Image2->setPixmap(Artwork::Banner(width, devicePixelRatioF()));
  };
  // Takes `pictures` by value, since the local vector is gone when a screen change calls this
  // later. The plain `keeper` pointer stays good, because the function is stored in the keeper
  // itself.
  keeper->OnPaintAll = [this, pictures, keeper](qreal ratio) {
    Image3->setPixmap(Artwork::LeftColumnTop(ratio));
    for (const auto& [picture, pressed] : pictures)
      picture->setPixmap(Artwork::PageIcon(picture->property("tag").toInt(), pressed, ratio));
    Image1->setPixmap(Artwork::Welcome(ratio));
    keeper->OnPaintBanner();
  };
  // The first drawing, made before the window is shown. Image1 comes from CreateWelcomePage, so
  // this cannot move above the pages.
  keeper->PaintAll();

  ApplyPageLook(*this);
  FollowPalette(*this);

  tmrStartup = new QTimer(this);
  tmrStartup->setObjectName("tmrStartup");
  tmrStartup->setSingleShot(true);
}
QWidget* TForm1::CreateWelcomePage() {
  auto* page = new QWidget;
  page->setObjectName("tabWelcome");
  // The page has no parent until here; the stack takes it over, which makes the controls below
  // part of the window.
  PageControl1->addWidget(page);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 48, 0, 0);
  layout->setSpacing(0);
  Image1 = new QLabel(page);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(360, 180);
  layout->addWidget(Image1, 0, Qt::AlignHCenter);
  layout->addSpacing(22);
  QLabel* title = MakeLabel(page, "lblWelcome", tr("KeL Serial Configuration Application"));
  title->setFont(TitleFont(title->font()));
  title->setProperty(kLookProperty, kLookTitle);
  title->setFixedHeight(std::max(30, title->sizeHint().height()));
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addSpacing(4);
  lblVersion = MakeLabel(page, "lblVersion", kVersionText);
  lblVersion->setAlignment(Qt::AlignCenter);
  layout->addWidget(lblVersion);
  layout->addStretch(1);
  return page;
}

QWidget* TForm1::CreateRouterPage() {
  auto* page = new QWidget;
  page->setObjectName("tabRouter");
  PageControl1->addWidget(page);
  QVBoxLayout* layout = PageLayout(page);
  layout->addWidget(MakeTitle(page, "Label1", tr("Router Configuration")));
  layout->addSpacing(12);
  QLabel* heading = MakeLabel(page, "Label2", tr("Router Information"));
  SetBold(heading);
  layout->addWidget(heading);
  layout->addSpacing(10);

  // Captions and values, indented under the heading; the values wrap rather than widen the page.
  auto* info = new QGridLayout;
  info->setContentsMargins(16, 0, 0, 0);
  info->setHorizontalSpacing(3);
  info->setVerticalSpacing(0);
  info->setColumnMinimumWidth(0, 155);
  info->setColumnStretch(1, 1);
  // A null caption leaves the first column empty, so the support hours and the web address line up
  // under the phone number in the second. Values get their word wrap here, so plain MakeLabel is
  // enough for them.
  auto add = [&](int row, int rowHeight, QLabel* caption, QLabel* value) {
    info->setRowMinimumHeight(row, rowHeight);
    if (caption) info->addWidget(caption, row, 0, Qt::AlignTop);
    value->setWordWrap(true);
    info->addWidget(value, row, 1, Qt::AlignTop);
  };
  lblRouterVersion = MakeLabel(page, "lblRouterVersion", FromMessage(kRouterVersionUnknown));
  add(0, 24, MakeLabel(page, "Label3", tr("Router Firmware Version:")), lblRouterVersion);
  lblSerialNumber = MakeLabel(page, "lblSerialNumber", tr("Not Available / See Label on Unit"));
  add(1, 24, MakeLabel(page, "Label5", tr("Serial Number:")), lblSerialNumber);
  add(2, kLineHeight, MakeLabel(page, "Label7", tr("System Support:")),
      MakeLabel(page, "lblSupportLine", tr("KEL installer support line: (555) 555-0142")));
  add(3, kLineHeight, nullptr,
      MakeLabel(page, "lblSupportHours", tr("Monday to Friday, 8:00 AM to 5:00 PM")));
  add(4, kLineHeight, nullptr,
      MakeLabel(page, "lblSupportWeb", QString(tr("On the web: ")) + kMakerWebSite));
  layout->addLayout(info);
  layout->addSpacing(18);

  // Kept on the page but hidden at start-up: loading a file and saving the router options.
  Button8 = MakeButton(page, "Button8", tr("Load Configuration (SCF) File..."), 220);
  Label33 =
      MakeWrapped(page, "Label33", tr("Load the settings of an SCF file into this application."));
  layout->addLayout(Row({{Button8, 10}, {Label33, 0}}));
  layout->addSpacing(7);
  btnSendRouter = MakeButton(page, "btnSendRouter", tr("Save All Changes to System"), 220);
  Label15 = MakeWrapped(page, "Label15", tr("Write all changes to the router."));
  layout->addLayout(Row({{btnSendRouter, 10}, {Label15, 0}}));
  layout->addSpacing(13);
  lblPagingOptions = MakeLabel(page, "Label40", tr("Paging Options"));
  SetBold(lblPagingOptions);
  lblPagingOptions->hide();
  layout->addWidget(lblPagingOptions);
  layout->addSpacing(4);
  cbRoutePages =
      new QCheckBox(tr("Route pages originating from this router to other routers."), page);
  cbRoutePages->setObjectName("cbRoutePages");
  cbRoutePages->setChecked(true);
  // Hidden controls take no room in the layout, but the addSpacing gaps around them stay.
  cbRoutePages->hide();
  cbReceivePages = new QCheckBox(tr("Receive pages from other routers."), page);
  cbReceivePages->setObjectName("cbReceivePages");
  cbReceivePages->setChecked(true);
  cbReceivePages->hide();
  auto* paging = new QVBoxLayout;
  paging->setContentsMargins(16, 0, 0, 0);
  paging->setSpacing(2);
  paging->addWidget(cbRoutePages);
  paging->addWidget(cbReceivePages);
  layout->addLayout(paging);
  layout->addStretch(1);

  // Shown only while the line is lost.
  btnReconnect = MakeButton(page, "btnReconnect", tr("Reconnect"), 120);
  btnReconnect->hide();
  btnAdvanced = MakeButton(page, "btnAdvanced", tr("Advanced..."), 100);
  btnSites = MakeButton(page, "btnSites", tr("Sites..."), 100);
  QHBoxLayout* bottom = BottomRow(btnReconnect, btnAdvanced);
  // BottomRow gives Reconnect, stretch, Advanced. Inserting at Advanced's index 2 puts Sites there
  // and moves Advanced to 3, so the index is looked up again for the gap: Sites, 8 pixels,
  // Advanced.
  bottom->insertWidget(bottom->indexOf(btnAdvanced), btnSites);
  bottom->insertSpacing(bottom->indexOf(btnAdvanced), 8);
  layout->addLayout(bottom);
  return page;
}

QWidget* TForm1::CreateInputsPage() {
  auto* page = new QWidget;
  page->setObjectName("tabInputs");
  PageControl1->addWidget(page);
  QVBoxLayout* layout = PageLayout(page);
  layout->addWidget(MakeTitle(page, "Label21", tr("Master Source Table ")));
  layout->addSpacing(4);
  // The designed widths add up to 469 of the 495 pixels inside the margins at the default size,
  // leaving 26 for the frame and a scroll bar.
  lvInputs = MakeReportList(page, "lvInputs",
                            {tr("Order"), tr("Location"), tr("Name"), tr("Trim"), tr("Active")},
                            {50, 60, 219, 70, 70});
  layout->addWidget(lvInputs, 1);
  layout->addSpacing(8);
  Button2 = MakeButton(page, "Button2", tr("Modify Input..."), 110);
  btnMoveUp = MakeButton(page, "btnMoveUp", tr("Move Up"), 80);
  btnMoveDown = MakeButton(page, "btnMoveDown", tr("Move Down"), 80);
  btnMoveUp->setEnabled(false);
  btnMoveDown->setEnabled(false);
  cbShowInactive = new QCheckBox(tr("Show Inactive Inputs"), page);
  cbShowInactive->setObjectName("cbShowInactive");
  cbShowInactive->setChecked(true);
  QHBoxLayout* row = Row({{Button2, 8}, {btnMoveUp, 8}, {btnMoveDown, 18}, {cbShowInactive, 0}});
  row->addStretch(1);
  layout->addLayout(row);
  layout->addSpacing(25);
  btnSaveSourceTable =
      MakeButton(page, "btnSaveSourceTable", tr("Save Master Source Table to Router"), 250);
  Button1 = MakeButton(page, "Button1", tr("Advanced..."), 100);
  layout->addLayout(BottomRow(btnSaveSourceTable, Button1));
  return page;
}

QWidget* TForm1::CreateControllersPage() {
  auto* page = new QWidget;
  page->setObjectName("tabControllers");
  PageControl1->addWidget(page);
  QVBoxLayout* layout = PageLayout(page);
  layout->addWidget(MakeTitle(page, "Label19", tr("Controller Configuration")));
  layout->addSpacing(8);
  layout->addWidget(MakeLabel(page, "Label4", tr("Available Controllers:")));
  layout->addSpacing(2);
  lvControllers = MakeReportList(page, "lvControllers", {tr("Number"), tr("Name"), tr("Connected")},
                                 {60, 279, 80});
  // The list keeps the share of the width it was designed with (423 of 495 pixels).
  auto* listRow = new QHBoxLayout;
  // With no spacing the stretch factors divide the whole width: 495 pixels give the list 423 and
  // the empty space 72, and 990 give 846 and 144.
  listRow->setSpacing(0);
  listRow->addWidget(lvControllers, 423);
  listRow->addStretch(72);
  layout->addLayout(listRow, 1);
  layout->addSpacing(8);
  Button9 = MakeButton(page, "Button9", tr("Modify Controller..."), 140);
  QHBoxLayout* modify = Row({{Button9, 0}});
  modify->addStretch(1);
  layout->addLayout(modify);
  layout->addSpacing(11);
  Button5 = MakeButton(page, "Button5", tr("Monitoring..."), 140);
  layout->addLayout(Row(
      {{Button5, 10},
       {MakeWrapped(page, "Label46", tr("Set which controllers can act as monitor inputs.")), 0}}));
  layout->addSpacing(7);
  btnUpdateControllers =
      MakeButton(page, "btnUpdateControllers", tr("Send Changes to Controllers"), 200);
  btnUpdateControllers->setEnabled(false);
  Label34 =
      MakeWrapped(page, "Label34", tr("Send the changed settings to the connected controllers."));
  Label34->setMinimumHeight(34);
  layout->addLayout(Row({{btnUpdateControllers, 10}, {Label34, 0}}));
  layout->addSpacing(24);
  Button10 = MakeButton(page, "Button10", tr("Advanced..."), 100);
  layout->addLayout(BottomRow(nullptr, Button10));
  return page;
}

QWidget* TForm1::CreateModulesPage() {
  auto* page = new QWidget;
  page->setObjectName("tabModules");
  PageControl1->addWidget(page);
  QVBoxLayout* layout = PageLayout(page);
  layout->addWidget(MakeTitle(page, "Label50", tr("Expansion Modules")));
  layout->addSpacing(8);
  // These tables and the form's bay arrays share the bay number as their index, so entry 2 is bay
  // C throughout.
  const char* const names[] = {"lblBayAName", "lblBayBName", "lblBayCName", "lblBayDName"};
  const char* const versions[] = {"lblBayAVersion", "lblBayBVersion", "lblBayCVersion",
                                  "lblBayDVersion"};
  const char* const buttons[] = {"btnBayAconfigure", "btnBayBConfigure", "btnBayCConfigure",
                                 "btnBayDConfigure"};
  auto* bays = new QGridLayout;
  bays->setHorizontalSpacing(15);
  bays->setVerticalSpacing(12);
  for (int bay = 0; bay < 4; ++bay) {
    auto* panel = new QFrame(page);
    panel->setObjectName(QString("pnlBay%1").arg(QChar('A' + bay)));
    // Sunken: a tinted face inside a darker edge, so the bays stand out on the page.
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setProperty(kLookProperty, kLookPanel);
    // Two panels and the 15 pixels between them take 240 + 15 + 240 = 495, exactly the page's
    // inner width at the default size.
    panel->setMinimumSize(240, 136);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(9, 7, 9, 14);
    inside->setSpacing(0);
    QLabel* heading =
        MakeLabel(panel, nullptr, QString(tr("Expansion Bay %1")).arg(QChar('A' + bay)));
    SetBold(heading);
    inside->addWidget(heading);
    inside->addSpacing(10);
    lblBayName[bay] = MakeWrapped(panel, names[bay], tr("No Module Installed"));
    inside->addWidget(lblBayName[bay]);
    inside->addSpacing(4);
    lblBayVersion[bay] = MakeWrapped(panel, versions[bay], "");
    inside->addWidget(lblBayVersion[bay]);
    inside->addStretch(1);
    btnBayConfigure[bay] = MakeButton(panel, buttons[bay], tr("Configure..."), 100);
    // The bay number, 0 to 3, travels with the button, so a handler can tell from the button which
    // bay is meant.
    btnBayConfigure[bay]->setProperty("tag", bay);
    btnBayConfigure[bay]->setEnabled(false);
    QHBoxLayout* row = Row({{btnBayConfigure[bay], 0}});
    row->addStretch(1);
    inside->addLayout(row);
    // Fills the grid row by row: bays 0 and 1 (A and B) on top, 2 and 3 (C and D) below. Bay 2,
    // for instance, gives row 1, column 0.
    bays->addWidget(panel, bay / 2, bay % 2);
  }
  layout->addLayout(bays, 1);
  layout->addSpacing(42);
  Button17 = MakeButton(page, "Button17", tr("Advanced..."), 100);
  layout->addLayout(BottomRow(nullptr, Button17));
  return page;
}

}  // namespace kel
