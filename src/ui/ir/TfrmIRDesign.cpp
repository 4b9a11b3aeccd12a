/*
 * Lets the user arrange a device's icons, spacers and page dividers in FDesign, a working list
 * loaded from the device. Adding, moving and deleting end in Changed, which rebuilds the rows,
 * marks the design modified and updates the buttons and preview. The rows hold no data: the
 * delegate paints each from FDesign by its row number, so rows and items must agree in count and
 * order. A drag carries a mark of its designer, while the dragged thing itself is read from the
 * current selection. OK commits the list to the device, and done empties the working list.
 */
#include "ui/ir/TfrmIRDesign.h"
#include <QCoreApplication>

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "flows/IRLearning.h"
#include "model/SystemModel.h"  // kApplicationTitle
#include "ui/common/DialogKit.h"
#include "ui/common/IconDecoder.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"
#include "ui/ir/TfrmVOKPreview.h"

namespace kel {
namespace {

const QColor kMaroon(128, 0, 0);
const QColor kAssigned(0, 128, 0);
constexpr int kCellSize = kDisplayCopySize;
// The distance from one cell's left edge to the next. Together with the leading margin in Cell it
// gives equal gaps between the cells and at the left and top edges.
constexpr int kCellPitch = kCellSize + TfrmIRDesign::kGridMargin;
constexpr int kMarkHeight = 4;

// The command list: drags its selected item, takes icons from the grid and its own items.
class TDesignList : public QListWidget {
 public:
  TDesignList(TfrmIRDesign& form, QWidget* parent) : QListWidget(parent), FForm(form) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
  }

 protected:
  // Replaces Qt's own startDrag, which would carry model data and remove the dragged row itself
  // after a move. Here the design does the moving and the rows are rebuilt from it.
  void startDrag(Qt::DropActions) override {
    if (currentRow() < 0) return;
    FForm.ListBox1StartDrag();
    auto* drag = new QDrag(this);
    drag->setMimeData(FForm.NewDragData(true));
    // exec returns when the drag is over, so the call after it clears the drop mark even when
    // nothing was dropped.
    drag->exec(Qt::MoveAction);
    FForm.ListBox1EndDrag();
  }
  void dragEnterEvent(QDragEnterEvent* event) override { DragOver(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { DragOver(event); }
  // -1 matches no row, so the mark disappears when the pointer leaves the list.
  void dragLeaveEvent(QDragLeaveEvent*) override { FForm.ListBox1DragOver(false, -1); }
  void dropEvent(QDropEvent* event) override {
    bool fromList = false;
    if (!FForm.TakesDrag(event->mimeData(), fromList)) return event->ignore();
    FForm.ListBox1DragDrop(fromList, Target(event));
    FForm.ListBox1EndDrag();
    event->setDropAction(Qt::MoveAction);
    event->accept();
  }

 private:
  // Below the last item indexAt gives an invalid index, whose row is -1.
  int Target(const QDropEvent* event) const { return indexAt(event->position().toPoint()).row(); }
  // Serves both enter and move, as QDragEnterEvent derives from QDragMoveEvent. A drag that
  // TakesDrag refuses is ignored and leaves no mark.
  void DragOver(QDragMoveEvent* event) {
    bool fromList = false;
    if (!FForm.TakesDrag(event->mimeData(), fromList)) return event->ignore();
    FForm.ListBox1DragOver(fromList, Target(event));
    event->setDropAction(Qt::MoveAction);
    event->accept();
  }

  TfrmIRDesign& FForm;
};

// One list item: a spacer, a page divider, or an icon with its key and label.
class TCommandDelegate : public QStyledItemDelegate {
 public:
  TCommandDelegate(TfrmIRDesign& form, TIRSystem& ir, QObject* parent)
      : QStyledItemDelegate(parent), FForm(form), FIR(ir) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {200, TfrmIRDesign::kItemHeight};
  }

  // Reads the design item, not the model's text, which Refill leaves empty. On a selected row the
  // highlight text colour replaces the colours that carry meaning: green for an assigned key, red
  // for an unassigned one, maroon for a divider.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const TIRCommand* item = FForm.Design().Item(index.row());
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& colours = option.palette;
    painter->save();
    painter->fillRect(r, selected ? colours.highlight() : colours.base());
    const QColor text = selected ? colours.color(QPalette::HighlightedText) : QColor(Qt::black);
    // Without an item the row still gets its background and, below, its drop mark.
    if (item) {
      QFont bold = option.font;
      bold.setBold(true);
      // x and y are offsets from the row's top left corner. The rectangle ends at the row's right
      // and bottom edges, so longer words are cut off there.
      const auto write = [&](int x, int y, const QString& words, const QColor& colour,
                             const QFont& font) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(QRect(r.left() + x, r.top() + y, r.width() - x, r.height() - y),
                          Qt::AlignLeft | Qt::AlignTop, words);
      };
      if (item->Spacer) {
        write(15, 8, TfrmIRDesign::kSpacerText, text, bold);
      } else if (item->PageDivider) {
        write(15, 8, FromMessage(TfrmIRDesign::kDividerText), selected ? text : kMaroon, bold);
      } else {
        if (!item->Bitmap.Empty())
          painter->drawImage(r.left() + 2, r.top() + 2, ToQImage(item->Bitmap));
        QString key;
        QColor colour = selected ? text : kAssigned;
        // The script is tested first, so an icon that plays one shows "Uses Script" whatever its
        // KeyIndex holds.
        if (item->PlayScript) {
          key = QCoreApplication::translate("kel::TfrmIRDesign", "Uses Script");
          colour = text;
        } else if (item->KeyIndex == -1) {
          key = QCoreApplication::translate("kel::TfrmIRDesign", "Key: Unassigned");
          colour = selected ? text : QColor(Qt::red);
        } else {
          key =
              QCoreApplication::translate("kel::TfrmIRDesign", "Key: ") + FromText(KeyName(*item));
        }
        write(36, 1, key, colour, option.font);
        write(
            36, 15,
            QCoreApplication::translate("kel::TfrmIRDesign", "Label: ") + FromText(item->LabelText),
            text, option.font);
      }
    }
    // Where a drag would drop.
    const TDropMark mark = FForm.MarkOf(index.row());
    if (mark != TDropMark::None)
      painter->fillRect(r.left(), mark == TDropMark::Top ? r.top() : r.bottom() - kMarkHeight + 1,
                        r.width(), kMarkHeight, Qt::red);
    painter->restore();
  }

 private:
  // A learned item's index counts in the device's own learned keys, any other in the library's key
  // codes. An index past the end, or a learned item without a device, gives an empty name.
  std::string KeyName(const TIRCommand& item) const {
    const TIRDevice* device = FForm.Design().Device();
    const auto index = static_cast<size_t>(item.KeyIndex);
    if (item.Learned)
      return device && index < device->LearnedKeys.size() ? device->LearnedKeys[index]->Name
                                                          : std::string();
    return index < FIR.Library.KeyCodes.size() ? FIR.Library.KeyCodes[index].Name : std::string();
  }

  TfrmIRDesign& FForm;
  TIRSystem& FIR;
};

// The icon set's images in 32 x 32 white cells, seven to a row; a drag starts as soon as the
// mouse button goes down on an image.
class TIconGrid : public QWidget {
 public:
  TIconGrid(TfrmIRDesign& form, QWidget* parent) : QWidget(parent), FForm(form) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
  }

  // Cell `index`'s place.
  static QRect Cell(int index) {
    // The remainder gives the column and the quotient the row: with seven columns, index 9 lies in
    // column 2 of row 1, both counted from 0.
    const int m = TfrmIRDesign::kGridMargin;
    return {m + index % TfrmIRDesign::kGridColumns * kCellPitch,
            m + index / TfrmIRDesign::kGridColumns * kCellPitch, kCellSize, kCellSize};
  }
  void Resize(int cells) {
    // Rounds up: with seven columns, 15 cells need (15 + 6) / 7 = 3 rows. An empty grid keeps the
    // height of one row.
    const int rows = (cells + TfrmIRDesign::kGridColumns - 1) / TfrmIRDesign::kGridColumns;
    setFixedSize(TfrmIRDesign::kGridMargin + TfrmIRDesign::kGridColumns * kCellPitch,
                 TfrmIRDesign::kGridMargin + std::max(rows, 1) * kCellPitch);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const auto& images = FForm.ImageList1();
    for (int i = 0; i < FForm.GridCells(); ++i) {
      const QRect cell = Cell(i);
      painter.fillRect(cell, Qt::white);
      if (i < static_cast<int>(images.size())) {
        // Drawn from a copy, so that clearing Transparent does not alter the form's own image.
        TIRBitmap opaque = images[static_cast<size_t>(i)];
        opaque.Transparent = false;
        painter.drawImage(cell.topLeft(), ToQImage(opaque));
      }
      if (i == FForm.GridSelected()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // One pixel wider on each side, so the frame runs around the icon instead of over it.
        painter.drawRect(cell.adjusted(-1, -1, 1, 1));
      }
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    int hit = -1;
    for (int i = 0; i < FForm.GridCells() && hit < 0; ++i)
      if (Cell(i).contains(at)) hit = i;
    // A press in a margin or on a cell without an image neither selects nor starts a drag.
    if (hit < 0 || hit >= static_cast<int>(FForm.ImageList1().size())) return;
    // Must come before the drag runs: ListBox1DragDrop takes the icon from FGridSelected, not from
    // the drag data.
    FForm.GridMouseDown(hit);
    auto* drag = new QDrag(this);
    drag->setMimeData(FForm.NewDragData(false));
    TIRBitmap ghost = FForm.ImageList1()[static_cast<size_t>(hit)];
    ghost.Transparent = false;
    drag->setPixmap(QPixmap::fromImage(ToQImage(ghost)));
    // Keeps the image under the pointer as it was grabbed: a press 5 right and 7 down inside the
    // cell gives the hot spot (5, 7).
    drag->setHotSpot(at - Cell(hit).topLeft());
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    FForm.ListBox1EndDrag();
  }

 private:
  TfrmIRDesign& FForm;
};

}  // namespace

TfrmIRDesign::TfrmIRDesign(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FIR(ir) {
  setObjectName("frmIRDesign");
  setWindowTitle(tr("Design Controls for "));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label2 = NewNamed<QLabel>(this, "Label2", tr("Icons Defined for this Input:"));
  ListBox1 = Named(new TDesignList(*this, this), "ListBox1");
  ListBox1->setAccessibleName(tr("Icons Defined for this Input"));
  ListBox1->setItemDelegate(new TCommandDelegate(*this, ir, ListBox1));
  ListBox1->setMinimumSize(330, 10 * kItemHeight + 4);
  Label1 = NewNamed<QLabel>(this, "Label1", tr("Available Icons:"));
  Panel1 = NewNamed<QScrollArea>(this, "Panel1");
  Label1->setBuddy(Panel1);
  // The typed pointer is needed for Resize. JvImageWindow1 names the same widget, and LoadImages
  // casts it back.
  auto* grid = new TIconGrid(*this, Panel1);
  JvImageWindow1 = Named(grid, "JvImageWindow1");
  grid->Resize(FGridCells);
  Panel1->setWidget(JvImageWindow1);
  Panel1->setBackgroundRole(QPalette::Base);
  Panel1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Panel1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Grid, frame and the permanent vertical bar add up to this width, so the full width of the grid
  // shows without a horizontal bar.
  Panel1->setFixedWidth(JvImageWindow1->width() + 2 * Panel1->frameWidth() +
                        Panel1->verticalScrollBar()->sizeHint().width());
  btnEdit = NewNamed<QPushButton>(this, "btnEdit", tr("Edit Selection"));
  btnDelete = NewNamed<QPushButton>(this, "btnDelete", tr("Delete Selection"));
  btnDivider = NewNamed<QPushButton>(this, "btnDivider", tr("Add Page Divider"));
  btnSpacer = NewNamed<QPushButton>(this, "btnSpacer", tr("Add Spacer"));
  CheckBox1 = NewNamed<QCheckBox>(this, "CheckBox1", tr("Display VOK-60 Preview Window"));
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Select Icon Directory..."));
  btnOK = NewNamed<QPushButton>(this, "btnOK", tr("OK"));
  btnCancel = NewNamed<QPushButton>(this, "btnCancel", tr("Cancel"));
  // Enter tests the selected icon: no button takes it.
  for (QPushButton* button :
       {btnEdit, btnDelete, btnDivider, btnSpacer, Button2, btnOK, btnCancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  // Runs a handler through Run, and so inside Guarded. The lambda also drops the signal's
  // arguments, which lets the double click share btnEditClick with the button.
  const auto guarded = [this](void (TfrmIRDesign::*handler)()) {
    return [this, handler] { Run([this, handler] { (this->*handler)(); }); };
  };
  connect(btnEdit, &QPushButton::clicked, this, guarded(&TfrmIRDesign::btnEditClick));
  connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmIRDesign::btnDeleteClick));
  connect(btnDivider, &QPushButton::clicked, this, guarded(&TfrmIRDesign::btnDividerClick));
  connect(btnSpacer, &QPushButton::clicked, this, guarded(&TfrmIRDesign::btnSpacerClick));
  connect(CheckBox1, &QCheckBox::clicked, this, guarded(&TfrmIRDesign::CheckBox1Click));
  connect(Button2, &QPushButton::clicked, this, guarded(&TfrmIRDesign::Button2Click));
  connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmIRDesign::btnOKClick));
  connect(btnCancel, &QPushButton::clicked, this, guarded(&TfrmIRDesign::btnCancelClick));
  // Covers selections made by the user. Refill blocks this signal, so code that refills the list
  // calls UpdateControls itself.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, guarded(&TfrmIRDesign::btnEditClick));

  auto* list = new QVBoxLayout;
  list->addWidget(Label2);
  list->addWidget(ListBox1, 1);
  auto* edits = new QGridLayout;
  edits->addWidget(btnEdit, 0, 0);
  edits->addWidget(btnDelete, 0, 1);
  edits->addWidget(btnDivider, 1, 0);
  edits->addWidget(btnSpacer, 1, 1);
  auto* icons = new QVBoxLayout;
  icons->addWidget(Label1);
  icons->addWidget(Panel1, 1);
  icons->addLayout(edits);
  auto* columns = new QHBoxLayout;
  columns->addLayout(list, 1);
  columns->addSpacing(8);
  columns->addLayout(icons);
  auto* closing = new QHBoxLayout;
  closing->addWidget(CheckBox1);
  closing->addSpacing(12);
  closing->addWidget(Button2);
  closing->addStretch();
  closing->addWidget(btnOK);
  closing->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->addLayout(columns, 1);
  layout->addSpacing(6);
  layout->addLayout(closing);

  // The form sees its controls' keys first.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  UpdateControls();
}

// A slot out of range or without a device gives false without opening the dialog, the same result
// as a cancelled design.
bool TfrmIRDesign::ExecuteForSlot(TRouterInterface& router, int slot, int bay) {
  if (slot < 0 || slot >= static_cast<int>(FIR.IRDevices.size()) || !FIR.IRDevices[slot])
    return false;
  return Execute(router, *FIR.IRDevices[static_cast<size_t>(slot)], bay);
}

bool TfrmIRDesign::Execute(TRouterInterface& router, TIRDevice& device, int bay) {
  FRouter = &router;
  FBay = bay;
  // Loaded before Refill, which makes one row for each item and needs the count.
  FDesign.Load(device);
  FDragIndex = -1;
  FMarkIndex = -1;
  setWindowTitle(FromText("Design Controls for " + device.Description));
  LoadImages();
  Refill(FDesign.Count() > 0 ? 0 : -1);
  // The flag still holds the last opening's state, so it is reset before this one starts.
  FModified = false;
  UpdateControls();
  // done has emptied the design by the time exec returns, so nothing can be read from FDesign
  // after this.
  const bool accepted = exec() == QDialog::Accepted;
  FRouter = nullptr;
  return accepted;
}

// Checks the row against the design as well as the list, so a result other than -1 can be used as
// an item index.
int TfrmIRDesign::Selected() const {
  const int row = ListBox1->currentRow();
  return row >= 0 && row < FDesign.Count() ? row : -1;
}

// One row at most carries the mark. Whether it lies at the top or bottom depends on the selected
// row and the drag's source, which go to DropMarkFor.
TDropMark TfrmIRDesign::MarkOf(int row) const {
  if (row != FMarkIndex) return TDropMark::None;
  return DropMarkFor(FMarkIndex, Selected(), FMarkFromList);
}

// The designer's address marks its own drags; it is compared, never followed.
QMimeData* TfrmIRDesign::NewDragData(bool fromList) const {
  auto* data = new QMimeData;
  data->setData(fromList ? kItemMime : kIconMime,
                QByteArray::number(reinterpret_cast<quintptr>(this)));
  return data;
}

// fromList is set before the mark is compared, so it means something only when the result is true.
// A drag from another designer window carries a different number and is refused.
bool TfrmIRDesign::TakesDrag(const QMimeData* data, bool& fromList) const {
  const QByteArray own = QByteArray::number(reinterpret_cast<quintptr>(this));
  if (!data) return false;
  fromList = data->hasFormat(kItemMime);
  return data->data(fromList ? kItemMime : kIconMime) == own;
}

void TfrmIRDesign::ListBox1StartDrag() {
  FDragIndex = Selected();
}

void TfrmIRDesign::ListBox1DragOver(bool fromList, int target) {
  // Move events keep coming while the pointer stays over one row; the list is repainted only when
  // the row or the source changes.
  if (target == FMarkIndex && fromList == FMarkFromList) return;
  FMarkIndex = target;
  FMarkFromList = fromList;
  ListBox1->viewport()->update();
}

void TfrmIRDesign::ListBox1DragDrop(bool fromList, int target) {
  if (target >= FDesign.Count()) target = -1;
  if (fromList) {
    // The list allows a single selection, so the current row is the item being dragged.
    const int from = Selected();
    if (from < 0) return;
    // Move returns the row to select afterwards, as Insert, InsertAfter and Delete do, and Changed
    // passes it on to Refill.
    Changed(FDesign.Move(from, target));
    return;
  }
  const TIRIcons* icons = FIR.IRIconSet.get();
  // The grid's cell numbers also index the icon set, since LoadImages copies the icons in order.
  // Without a set or a selected cell the drop changes nothing.
  if (!icons || FGridSelected < 0 || FGridSelected >= static_cast<int>(icons->Icons.size())) return;
  Changed(FDesign.Insert(NewIconCommand(icons->Icons[static_cast<size_t>(FGridSelected)]), target));
}

// After a drop in the list this runs twice, from dropEvent and again when the drag's exec returns;
// the second call finds both indices at -1 already.
void TfrmIRDesign::ListBox1EndDrag() {
  FDragIndex = -1;
  FMarkIndex = -1;
  ListBox1->viewport()->update();
}

void TfrmIRDesign::GridMouseDown(int cell) {
  FGridSelected = cell;
  JvImageWindow1->update();
}

void TfrmIRDesign::btnEditClick() {
  // Points at the item in the design, so EditCommand changes it in place. The number and order of
  // rows stay the same, and a repaint is enough to show the result.
  TIRCommand* item = FDesign.Item(Selected());
  if (!item || !EditCommand) return;
  if (EditCommand(*item)) FIR.IRConfigModified = true;  // kept even when the design is cancelled
  ListBox1->viewport()->update();
  UpdateControls();
}

void TfrmIRDesign::btnDeleteClick() {
  const int selected = Selected();
  if (selected < 0) return;
  Changed(FDesign.Delete(selected));
}

void TfrmIRDesign::btnDividerClick() {
  Changed(FDesign.InsertAfter(NewPageDivider(), Selected()));
}

void TfrmIRDesign::btnSpacerClick() {
  Changed(FDesign.InsertAfter(NewSpacer(), Selected()));
}

void TfrmIRDesign::CheckBox1Click() {
  ShowPreview();
}

void TfrmIRDesign::Button2Click() {
  std::optional<std::string> folder;
  if (ChooseIconFolder) {
    folder = ChooseIconFolder();
  } else {
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Select Icon Folder Location"), "/", QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty()) folder = chosen.toStdString();
  }
  // No folder means the choice was cancelled, and the present icons stay.
  if (!folder) return;
  // The grid keeps its old cell count for now and paints the cells empty, until LoadImages brings
  // in the new set and resizes it.
  FImageList.clear();
  FGridSelected = -1;
  JvImageWindow1->update();
  SetIconDirectory(FIR, *folder);
  LoadImages();
}

void TfrmIRDesign::btnOKClick() {
  FIR.IRConfigModified = true;
  FDesign.Commit();
  if (HasUnassignedIcon(FDesign.Items()) &&
      FPrompts.Message(TMsgType::Confirmation, kQuestionCaption, kUnassignedQuestion,
                       TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;  // stays open; the device already holds the new list
  accept();
}

void TfrmIRDesign::btnCancelClick() {
  if (FModified && FPrompts.Message(TMsgType::Confirmation, kQuestionCaption, kCancelQuestion,
                                    TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;
  // Calls the base class directly, because this class's own reject leads back here and would
  // recurse.
  QDialog::reject();
}

// True means the key is used up, and eventFilter then keeps it from the control. Delete and Enter
// are taken even with nothing selected, while Up and Down without Ctrl go on to the control and
// move its selection as usual.
bool TfrmIRDesign::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const int selected = Selected();
  switch (key) {
    case Qt::Key_Delete:
      Run([this] { btnDeleteClick(); });
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Run([this] { TestSelectedIcon(); });
      return true;
    case Qt::Key_Up:
      if (!ctrl) return false;
      // At row 0 nothing moves, yet the key is still used up, so the list does not react to it in
      // its own way.
      if (selected > 0) Changed(FDesign.Move(selected, selected - 1));
      return true;
    case Qt::Key_Down:
      if (!ctrl) return false;
      // The last item has no place to go: in a list of five, row 4 stays where it is.
      if (selected >= 0 && selected < FDesign.Count() - 1)
        Changed(FDesign.Move(selected, selected + 1));
      return true;
    default:
      return false;
  }
}

bool TfrmIRDesign::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && isVisible()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (FormKeyDown(key->key(), key->modifiers())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmIRDesign::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Only a show by the program brings up the preview.
  if (!event->spontaneous()) ShowPreview();
}

// Escape and the window's close button arrive here in QDialog, so they ask the same question as
// "Cancel".
void TfrmIRDesign::reject() {
  Run([this] { btnCancelClick(); });
}

void TfrmIRDesign::done(int result) {
  // The preview lets go of the list before the list goes; the box keeps its tick for next time.
  if (Preview) {
    Preview->OnPreviewClose = nullptr;
    Preview->Forget();
  }
  QDialog::done(result);
  // An accepted list was committed in btnOKClick before this, so the working list can be emptied
  // whatever the result.
  FDesign.Clear();
  Refill(-1);
}

void TfrmIRDesign::Refill(int selected) {
  // Without the block, clearing would run UpdateControls on a half-built list. It covers the
  // widget's own signals, not those of its model, so the view still follows the new rows.
  const QSignalBlocker quiet(ListBox1);
  ListBox1->clear();
  for (int i = 0; i < FDesign.Count(); ++i) ListBox1->addItem(QString());
  if (selected >= 0 && selected < FDesign.Count()) ListBox1->setCurrentRow(selected);
}

// Call this after the design has been changed; `selected` is the row to select in the new list, or
// -1 for none.
void TfrmIRDesign::Changed(int selected) {
  Refill(selected);
  FModified = true;
  UpdateControls();
}

void TfrmIRDesign::UpdateControls() {
  const int selected = Selected();
  btnEdit->setEnabled(selected >= 0);
  btnDelete->setEnabled(selected >= 0);
  if (selected >= 0) ListBox1->scrollToItem(ListBox1->item(selected));
  // A hidden preview is skipped, as ShowPreview hands it the list and the selected item when it is
  // shown again.
  if (Preview && Preview->isVisible()) Preview->ShowItem(selected);
}

void TfrmIRDesign::TestSelectedIcon() {
  TIRCommand* item = FDesign.Item(Selected());
  if (!item || !IsIcon(*item) || !FDesign.Device()) return;
  // A script icon ends here even when no PlayScript handler is set; its key is not tried instead.
  if (item->PlayScript) {
    if (PlayScript) PlayScript(item->Script);
    return;
  }
  const TIconKeyTest test = IconKeyTest(*item, *FDesign.Device(), FIR.Library);
  if (!test.Send || !FRouter) return;
  TWaitCursor wait;
  // Optional, so that the controls can be enabled again before the message appears and not only at
  // the end of the function. If TestKey throws, the destructors of both guards clean up.
  std::optional<TDisabledWhile> busy;
  busy.emplace(std::initializer_list<QWidget*>{btnOK, btnCancel, ListBox1});
  const std::string problem =
      TestKey(*FRouter, FIR.Library, test.Key, test.TypeCode, test.DeviceCode, FBay);
  busy.reset();
  wait.Restore();
  if (!problem.empty()) FPrompts.Message(TMsgType::Error, kApplicationTitle, problem);
}

// Rebuilds the display copies from the current icon set; without a set the grid is left with no
// cells. A selection past the new end is dropped: cell 12 is deselected when the new set has 10
// icons.
void TfrmIRDesign::LoadImages() {
  FImageList.clear();
  if (FIR.IRIconSet)
    for (const TIRBitmap& icon : FIR.IRIconSet->Icons) FImageList.push_back(DisplayCopy(icon));
  FGridCells = static_cast<int>(FImageList.size());
  if (FGridSelected >= FGridCells) FGridSelected = -1;
  static_cast<TIconGrid*>(JvImageWindow1)->Resize(FGridCells);
}

void TfrmIRDesign::ShowPreview() {
  if (!Preview) return;
  if (CheckBox1->isChecked()) {
    // A modal dialog takes input from every window but its own: the preview becomes one.
    if (Preview->parentWidget() != this) Preview->setParent(this, Preview->windowFlags());
    // Puts the preview to the right of the dialog with a gap of one pixel: a frame at x = 100 that
    // is 600 wide gives 701.
    const QRect frame = frameGeometry();
    Preview->move(frame.x() + frame.width() + 1, frame.y());
    // Unticks the box when the preview closes. setChecked does not emit clicked, the signal the
    // box is connected by, so CheckBox1Click does not run again.
    Preview->OnPreviewClose = [this] { CheckBox1->setChecked(false); };
    // The preview gets a pointer to the live list, not a copy, which is why done calls Forget
    // before the design is cleared.
    Preview->ShowList(&FDesign.Items());
    Preview->ShowItem(Selected());
  } else if (Preview->isVisible()) {
    Preview->close();
  }
}

void TfrmIRDesign::Run(const std::function<void()>& work) {
  Guarded(FPrompts, kApplicationTitle, work);
}

}  // namespace kel
