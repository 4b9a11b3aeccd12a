// The main window's controls as designed: a fixed 632 x 496 window with the page icons on the
// left, the banner on top, the page stack and the two status panels.
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include "router/Maker.h"
#include "ui/common/Artwork.h"
#include "ui/common/StatusPanels.h"
#include "ui/shell/kser.h"

namespace kel {

namespace {

constexpr int kLeftWidth = 105;
constexpr int kTopHeight = 60;
constexpr int kTopPictureHeight = 94;
constexpr int kIconHeight = 76;
constexpr int kPageWidth = TForm1::kClientWidth - kLeftWidth;
constexpr int kPageHeight = TForm1::kClientHeight - kTopHeight - TStatusPanels::kHeight;
constexpr int kAdvancedX = kPageWidth - 116;
constexpr int kBottomRowY = kPageHeight - 40;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(name);
  label->setGeometry(geometry);
  return label;
}

QLabel* MakeTitle(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = MakeLabel(parent, name, text, QRect(16, 10, kPageWidth - 32, 30));
  QFont f = label->font();
  f.setPointSize(14);
  f.setBold(true);
  label->setFont(f);
  label->setStyleSheet("color: #1f3d7a;");
  return label;
}

void SetBold(QLabel* label) {
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

QLabel* MakePicture(QWidget* parent, const char* name, const QPixmap& pixmap, int tag, int y) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  picture->setPixmap(pixmap);
  picture->setGeometry(0, y, kLeftWidth, pixmap.isNull() ? kIconHeight : pixmap.height());
  picture->setProperty("tag", tag);
  picture->setCursor(Qt::PointingHandCursor);
  return picture;
}

// A report-style list: whole rows, grid lines, read-only, selection kept without focus.
QTreeWidget* MakeReportList(QWidget* parent, const char* name, const QStringList& columns,
                            const std::vector<int>& widths, QRect geometry) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setGeometry(geometry);
  list->setColumnCount(static_cast<int>(columns.size()));
  list->setHeaderLabels(columns);
  for (size_t i = 0; i < widths.size(); ++i) list->setColumnWidth(static_cast<int>(i), widths[i]);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  list->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setStyleSheet(
      "QTreeWidget::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }"
      "QTreeWidget::item:selected { background: #316ac5; color: white; }");
  return list;
}

}  // namespace

void TForm1::CreateControls() {
  setObjectName("Form1");
  setFixedSize(kClientWidth, kClientHeight);
  QFont font("Tahoma");
  font.setPointSize(8);
  setFont(font);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setWindowIcon(Artwork::WindowIcon());

  // Left column: a picture, then one panel per page icon, each covered by its picture and its
  // pressed picture (hidden until the page is chosen).
  pnlLeftIcons = new QWidget(this);
  pnlLeftIcons->setObjectName("pnlLeftIcons");
  pnlLeftIcons->setGeometry(0, 0, kLeftWidth, kClientHeight - TStatusPanels::kHeight);
  Image3 = new QLabel(pnlLeftIcons);
  Image3->setObjectName("Image3");
  Image3->setPixmap(Artwork::LeftColumnTop());
  Image3->setGeometry(0, 0, kLeftWidth, kTopPictureHeight);

  struct TIcon {
    const char* panel;
    const char* picture;
    const char* pressed;  // nullptr: no pressed picture
    int tag;
    QWidget** panelField;
    QLabel** pictureField;
    QLabel** pressedField;
  };
  const TIcon icons[] = {
      {"pnlRouter", "imgRouter", "imgRouterDown", 2, &pnlRouter, &imgRouter, &imgRouterDown},
      {"pnlInputs", "imgInputs", "imgInputsDown", 3, &pnlInputs, &imgInputs, &imgInputsDown},
      {"pnlControllers", "imgControllers", "imgControllersDown", 4, &pnlControllers,
       &imgControllers, &imgControllersDown},
      {"pnlUpgrade", "imgUpgrade", "imgUpgradesDown", 5, &pnlUpgrade, &imgUpgrade,
       &imgUpgradesDown},
      {"pnlExit", "imgExit", nullptr, 6, &pnlExit, &imgExit, nullptr},
  };
  int y = kTopPictureHeight;
  for (const TIcon& icon : icons) {
    auto* panel = new QWidget(pnlLeftIcons);
    panel->setObjectName(icon.panel);
    panel->setGeometry(0, y, kLeftWidth, kIconHeight);
    panel->installEventFilter(this);
    *icon.panelField = panel;
    *icon.pictureField =
        MakePicture(panel, icon.picture, Artwork::PageIcon(icon.tag, false), icon.tag, 0);
    (*icon.pictureField)->installEventFilter(this);
    if (icon.pressed) {
      *icon.pressedField =
          MakePicture(panel, icon.pressed, Artwork::PageIcon(icon.tag, true), icon.tag, 0);
      (*icon.pressedField)->installEventFilter(this);
      (*icon.pressedField)->hide();
    }
    y += kIconHeight;
  }

  pnlTopIcons = new QWidget(this);
  pnlTopIcons->setObjectName("pnlTopIcons");
  pnlTopIcons->setGeometry(kLeftWidth, 0, kPageWidth, kTopHeight);
  Image2 = new QLabel(pnlTopIcons);
  Image2->setObjectName("Image2");
  Image2->setPixmap(Artwork::Banner());
  Image2->setGeometry(0, 0, kPageWidth, kTopHeight);

  // The pages have no tabs: they are chosen in code only.
  PageControl1 = new QStackedWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(kLeftWidth, kTopHeight, kPageWidth, kPageHeight);
  tabWelcome = CreateWelcomePage();
  tabRouter = CreateRouterPage();
  tabInputs = CreateInputsPage();
  tabControllers = CreateControllersPage();
  tabModules = CreateModulesPage();
  for (const char* never : {"tabSystemInfo", "tabExit", "tabSources"}) {
    auto* page = new QWidget;
    page->setObjectName(never);
    PageControl1->addWidget(page);
  }

  StatusBar1 = new TStatusPanels({200}, this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setGeometry(0, kClientHeight - TStatusPanels::kHeight, kClientWidth,
                          TStatusPanels::kHeight);
  StatusBar1->SetPanelText(0, kNotConnected);

  tmrStartup = new QTimer(this);
  tmrStartup->setObjectName("tmrStartup");
  tmrStartup->setSingleShot(true);
}

QWidget* TForm1::CreateWelcomePage() {
  auto* page = new QWidget;
  page->setObjectName("tabWelcome");
  PageControl1->addWidget(page);
  Image1 = new QLabel(page);
  Image1->setObjectName("Image1");
  const QPixmap welcome = Artwork::Welcome();
  Image1->setPixmap(welcome);
  Image1->setGeometry((kPageWidth - 360) / 2, 48, 360, 180);
  QLabel* title = MakeLabel(page, "lblWelcome", "KeL Serial Configuration Application",
                            QRect(0, 250, kPageWidth, 30));
  QFont f = title->font();
  f.setPointSize(14);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("color: #1f3d7a;");
  lblVersion = MakeLabel(page, "lblVersion", kVersionText, QRect(0, 284, kPageWidth, 20));
  lblVersion->setAlignment(Qt::AlignCenter);
  return page;
}

QWidget* TForm1::CreateRouterPage() {
  auto* page = new QWidget;
  page->setObjectName("tabRouter");
  PageControl1->addWidget(page);
  MakeTitle(page, "Label1", "Router Configuration");
  QLabel* heading = MakeLabel(page, "Label2", "Router Information", QRect(16, 52, 300, 18));
  SetBold(heading);

  constexpr int kCaptionX = 32;
  constexpr int kValueX = 190;
  constexpr int kValueWidth = kPageWidth - kValueX - 12;
  MakeLabel(page, "Label3", "Router Firmware Version:", QRect(kCaptionX, 80, 155, 18));
  lblRouterVersion = MakeLabel(page, "lblRouterVersion", kRouterVersionUnknown,
                               QRect(kValueX, 80, kValueWidth, 18));
  MakeLabel(page, "Label5", "Serial Number:", QRect(kCaptionX, 104, 155, 18));
  lblSerialNumber = MakeLabel(page, "lblSerialNumber", "Not Available / See Label on Unit",
                              QRect(kValueX, 104, kValueWidth, 18));
  MakeLabel(page, "Label7", "System Support:", QRect(kCaptionX, 128, 155, 18));
  MakeLabel(page, "lblSupportLine", "KEL installer support line: (555) 555-0142",
            QRect(kValueX, 128, kValueWidth, 18));
  MakeLabel(page, "lblSupportHours", "Monday to Friday, 8:00 AM to 5:00 PM",
            QRect(kValueX, 146, kValueWidth, 18));
  MakeLabel(page, "lblSupportWeb", QString("On the web: ") + kMakerWebSite,
            QRect(kValueX, 164, kValueWidth, 18));

  // Kept on the page but hidden at start-up: loading a file and saving the router options.
  Button8 =
      MakeButton(page, "Button8", "Load Configuration (SCF) File...", QRect(16, 200, 220, 25));
  Label33 = MakeLabel(page, "Label33", "Load the settings of an SCF file into this application.",
                      QRect(246, 204, 260, 18));
  btnSendRouter =
      MakeButton(page, "btnSendRouter", "Save All Changes to System", QRect(16, 232, 220, 25));
  Label15 =
      MakeLabel(page, "Label15", "Write all changes to the router.", QRect(246, 236, 260, 18));
  lblPagingOptions = MakeLabel(page, "Label40", "Paging Options", QRect(16, 270, 300, 18));
  SetBold(lblPagingOptions);
  lblPagingOptions->hide();
  cbRoutePages = new QCheckBox("Route pages originating from this router to other routers.", page);
  cbRoutePages->setObjectName("cbRoutePages");
  cbRoutePages->setGeometry(32, 292, 460, 20);
  cbRoutePages->setChecked(true);
  cbRoutePages->hide();
  cbReceivePages = new QCheckBox("Receive pages from other routers.", page);
  cbReceivePages->setObjectName("cbReceivePages");
  cbReceivePages->setGeometry(32, 314, 460, 20);
  cbReceivePages->setChecked(true);
  cbReceivePages->hide();

  // Shown only while the line is lost.
  btnReconnect = MakeButton(page, "btnReconnect", "Reconnect", QRect(16, kBottomRowY, 120, 25));
  btnReconnect->hide();
  btnAdvanced =
      MakeButton(page, "btnAdvanced", "Advanced...", QRect(kAdvancedX, kBottomRowY, 100, 25));
  btnSites =
      MakeButton(page, "btnSites", "Sites...", QRect(kAdvancedX - 108, kBottomRowY, 100, 25));
  return page;
}

QWidget* TForm1::CreateInputsPage() {
  auto* page = new QWidget;
  page->setObjectName("tabInputs");
  PageControl1->addWidget(page);
  MakeTitle(page, "Label21", "Master Source Table ");
  lvInputs = MakeReportList(page, "lvInputs", {"Order", "Location", "Name", "Trim", "Active"},
                            {50, 60, 219, 70, 70}, QRect(16, 44, kPageWidth - 32, 272));
  Button2 = MakeButton(page, "Button2", "Modify Input...", QRect(16, 324, 110, 25));
  btnMoveUp = MakeButton(page, "btnMoveUp", "Move Up", QRect(134, 324, 80, 25));
  btnMoveDown = MakeButton(page, "btnMoveDown", "Move Down", QRect(222, 324, 80, 25));
  btnMoveUp->setEnabled(false);
  btnMoveDown->setEnabled(false);
  cbShowInactive = new QCheckBox("Show Inactive Inputs", page);
  cbShowInactive->setObjectName("cbShowInactive");
  cbShowInactive->setGeometry(320, 327, 180, 20);
  cbShowInactive->setChecked(true);
  btnSaveSourceTable = MakeButton(page, "btnSaveSourceTable", "Save Master Source Table to Router",
                                  QRect(16, kBottomRowY, 250, 25));
  Button1 = MakeButton(page, "Button1", "Advanced...", QRect(kAdvancedX, kBottomRowY, 100, 25));
  return page;
}

QWidget* TForm1::CreateControllersPage() {
  auto* page = new QWidget;
  page->setObjectName("tabControllers");
  PageControl1->addWidget(page);
  MakeTitle(page, "Label19", "Controller Configuration");
  MakeLabel(page, "Label4", "Available Controllers:", QRect(16, 48, 200, 18));
  lvControllers = MakeReportList(page, "lvControllers", {"Number", "Name", "Connected"},
                                 {60, 279, 80}, QRect(16, 68, 423, 172));
  Button9 = MakeButton(page, "Button9", "Modify Controller...", QRect(16, 248, 140, 25));
  Button5 = MakeButton(page, "Button5", "Monitoring...", QRect(16, 284, 140, 25));
  MakeLabel(page, "Label46", "Set which controllers can act as monitor inputs.",
            QRect(166, 288, 340, 18));
  btnUpdateControllers = MakeButton(page, "btnUpdateControllers", "Send Changes to Controllers",
                                    QRect(16, 320, 200, 25));
  btnUpdateControllers->setEnabled(false);
  Label34 = MakeLabel(page, "Label34", "Send the changed settings to the connected controllers.",
                      QRect(226, 316, 290, 34));
  Label34->setWordWrap(true);
  Button10 = MakeButton(page, "Button10", "Advanced...", QRect(kAdvancedX, kBottomRowY, 100, 25));
  return page;
}

QWidget* TForm1::CreateModulesPage() {
  auto* page = new QWidget;
  page->setObjectName("tabModules");
  PageControl1->addWidget(page);
  MakeTitle(page, "Label50", "Expansion Modules");
  const char* const names[] = {"lblBayAName", "lblBayBName", "lblBayCName", "lblBayDName"};
  const char* const versions[] = {"lblBayAVersion", "lblBayBVersion", "lblBayCVersion",
                                  "lblBayDVersion"};
  const char* const buttons[] = {"btnBayAconfigure", "btnBayBConfigure", "btnBayCConfigure",
                                 "btnBayDConfigure"};
  constexpr int kPanelWidth = 240;
  constexpr int kPanelHeight = 136;
  for (int bay = 0; bay < 4; ++bay) {
    auto* panel = new QFrame(page);
    panel->setObjectName(QString("pnlBay%1").arg(QChar('A' + bay)));
    // Sunken: a tinted face inside a darker edge, so the bays stand out on the white page.
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setStyleSheet(QString("QFrame#%1 { background: #f3f5f9; border: 1px solid #9aa3b5; }")
                             .arg(panel->objectName()));
    panel->setGeometry(16 + (bay % 2) * (kPanelWidth + 15), 48 + (bay / 2) * (kPanelHeight + 12),
                       kPanelWidth, kPanelHeight);
    QLabel* heading = MakeLabel(panel, nullptr, QString("Expansion Bay %1").arg(QChar('A' + bay)),
                                QRect(10, 8, kPanelWidth - 20, 18));
    SetBold(heading);
    lblBayName[bay] =
        MakeLabel(panel, names[bay], "No Module Installed", QRect(10, 36, kPanelWidth - 20, 18));
    lblBayVersion[bay] = MakeLabel(panel, versions[bay], "", QRect(10, 58, kPanelWidth - 20, 18));
    btnBayConfigure[bay] = MakeButton(panel, buttons[bay], "Configure...", QRect(10, 96, 100, 25));
    btnBayConfigure[bay]->setProperty("tag", bay);
    btnBayConfigure[bay]->setEnabled(false);
  }
  Button17 = MakeButton(page, "Button17", "Advanced...", QRect(kAdvancedX, kBottomRowY, 100, 25));
  return page;
}

}  // namespace kel
