/*
 * Draws a page of icon commands over a skin picture, at scale 1, 2 or 4. ShowItem keeps the page
 * state that ChoosePreviewPage returns, and each paint renders that state afresh through
 * PageImage. Changes of scale or background go through ApplyScale, which resizes the parts and
 * loads the matching skin. The command list is borrowed, so Forget has to be called before its
 * owner destroys it.
 */
#include "ui/ir/TfrmVOKPreview.h"
#include "base/TrNoop.h"
#include "ui/common/WindowText.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <string>

#include "base/Paths.h"
#include "ir/RemoteDesign.h"
#include "report/DisplayPage.h"
#include "report/RasterOps.h"
#include "ui/common/DialogKit.h"
#include "ui/common/IconDecoder.h"

namespace kel {
namespace {

// The paint box: draws what the preview renders.
class TPaintBox : public QWidget {
 public:
  TPaintBox(const TfrmVOKPreview& preview, QWidget* parent) : QWidget(parent), FPreview(preview) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, FPreview.PageImage());
  }

 private:
  // The preview is also the parent of this widget, so the reference holds for as long as the box
  // exists.
  const TfrmVOKPreview& FPreview;
};

// Scale 2 without white gives "vokskin2blue.bmp".
std::string SkinFile(int scale, bool white) {
  return "vokskin" + std::to_string(scale) + (white ? "white" : "blue") + ".bmp";
}

}  // namespace

TfrmVOKPreview::TfrmVOKPreview(TIRSystem& ir, QWidget* parent) : QDialog(parent), FIR(ir) {
  setObjectName("frmVOKPreview");
  setWindowTitle(tr("VOK-60 Preview"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setAutoFillBackground(true);

  imgBackground = NewNamed<QLabel>(this, "imgBackground");
  imgBackground->setScaledContents(true);
  imgBackground->setWordWrap(true);
  imgBackground->setMargin(6);
  imgBackground->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Created after the background label, which places it above the label; in the other order the
  // skin would cover the page.
  PaintBox1 = Named(new TPaintBox(*this, this), "PaintBox1");

  PopupMenu1 = NewNamed<QMenu>(this, "PopupMenu1");
  auto* scales = new QActionGroup(this);
  // The action group is exclusive, so checking one scale clears the other two.
  const auto scaleItem = [this, scales](const char* name, const char* text, int scale) {
    QAction* item = Named(PopupMenu1->addAction(FromMessage(text)), name);
    item->setCheckable(true);
    scales->addAction(item);
    connect(item, &QAction::triggered, this, [this, scale] { SetScale(scale); });
    return item;
  };
  ScaleX11 = scaleItem("ScaleX11", KEL_TR_NOOP("kel::Messages", "Scale X1"), 1);
  ScaleX21 = scaleItem("ScaleX21", KEL_TR_NOOP("kel::Messages", "Scale X2"), 2);
  ScaleX41 = scaleItem("ScaleX41", KEL_TR_NOOP("kel::Messages", "Scale X4"), 4);
  ScaleX11->setChecked(true);
  PopupMenu1->addSeparator();
  WhiteBackground1 = Named(PopupMenu1->addAction(tr("White Background")), "WhiteBackground1");
  WhiteBackground1->setCheckable(true);
  connect(WhiteBackground1, &QAction::triggered, this, &TfrmVOKPreview::WhiteBackground1Click);
  StayonTop1 = Named(PopupMenu1->addAction(tr("Stay on Top")), "StayonTop1");
  StayonTop1->setCheckable(true);
  connect(StayonTop1, &QAction::triggered, this, &TfrmVOKPreview::StayonTop1Click);

  ApplyScale();
}

void TfrmVOKPreview::ShowList(const std::vector<TIRCommand*>* items) {
  FItems = items;
  // The old position belongs to the previous list and must not influence the first page of the new
  // one.
  FCurrent = -1;
  ShowItem(-1);
  show();
}

void TfrmVOKPreview::ShowItem(int index) {
  static const std::vector<TIRCommand*> kNone;
  // The previous position goes in along with the new index, so the choice can depend on the page
  // already shown. A missing list counts as an empty one.
  const TPreviewPage page = ChoosePreviewPage(FItems ? *FItems : kNone, index, FCurrent);
  FCurrent = page.Current;
  FShowLeft = page.ShowLeft;
  FShowRight = page.ShowRight;
  PaintBox1->update();
}

void TfrmVOKPreview::Forget() {
  // Closing a visible preview runs done(), so OnPreviewClose is called while the list is still
  // set.
  close();
  FItems = nullptr;
  FCurrent = -1;
}

QImage TfrmVOKPreview::PageImage() const {
  static const std::vector<TIRCommand*> kNone;
  return RenderDisplayPage(FItems ? *FItems : kNone, FIR.IRIconSet.get(),
                           {FCurrent, FShowLeft, FShowRight}, FScale, FWhite);
}

void TfrmVOKPreview::SetScale(int scale) {
  FScale = scale;
  // The menu item is matched by its text, "Scale X2" for scale 2, so translations of the pattern
  // and of the items have to agree.
  for (QAction* item : {ScaleX11, ScaleX21, ScaleX41})
    if (item->text() == QString(tr("Scale X%1")).arg(scale)) item->setChecked(true);
  ApplyScale();
}

void TfrmVOKPreview::WhiteBackground1Click() {
  FWhite = WhiteBackground1->isChecked();
  ApplyScale();
}

void TfrmVOKPreview::StayonTop1Click() {
  // Read before the flag changes, since afterwards an open preview would also report itself
  // hidden. One that was hidden stays so.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, StayonTop1->isChecked());
  if (shown) show();  // changing the flags hides the window
}

void TfrmVOKPreview::ApplyScale() {
  // Sizes and positions are given in skin pixels at scale 1. Multiplying them all by FScale keeps
  // the page in its place on the skin.
  setFixedSize(kSkinWidth * FScale, kSkinHeight * FScale);
  imgBackground->setGeometry(0, 0, kSkinWidth * FScale, kSkinHeight * FScale);
  PaintBox1->setGeometry(kPaintBoxX * FScale, kPaintBoxY * FScale, kDisplayWidth * FScale,
                         kDisplayHeight * FScale);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, FWhite ? QColor(Qt::white) : QColor(0, 0, 128));
  setPalette(colours);
  const std::string file = JoinPath(FIR.ProgramFolder, SkinFile(FScale, FWhite));
  std::string problem;
  const QImage skin = ReadImageFile(file, problem);
  if (skin.isNull()) {
    // The form's colour stays, with the reason where the controller would be.
    imgBackground->setPixmap(QPixmap());
    imgBackground->setStyleSheet(FWhite ? "color: #a00000;" : "color: #ffd0d0;");
    imgBackground->setText(QString::fromStdString(problem));
    // insert().second is true only the first time a name goes in, so a skin that cannot be read is
    // reported once, however often the scale changes. The hook is tested first: the constructor's
    // call comes before a hook can be set, and it leaves the name unrecorded, so a later call can
    // still report it.
    if (OnFileProblem && FToldFiles.insert(file).second) OnFileProblem(problem);
  } else {
    // Setting a pixmap also removes a problem text shown earlier.
    imgBackground->setPixmap(QPixmap::fromImage(skin));
  }
  PaintBox1->update();
}

// accept() and reject() both end in done(), so this one override notices either. The hook runs
// after the base class has hidden the dialog.
void TfrmVOKPreview::done(int result) {
  QDialog::done(result);
  if (OnPreviewClose) OnPreviewClose();
}

void TfrmVOKPreview::contextMenuEvent(QContextMenuEvent* event) {
  // popup() returns at once, so the preview goes on working while the menu is open.
  PopupMenu1->popup(event->globalPos());
}

}  // namespace kel
