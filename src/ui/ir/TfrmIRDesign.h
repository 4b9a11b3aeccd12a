// The remote designer ("Design Controls for <device>"): the icons the controllers show for one
// device, in order, with page dividers and half-width spacers. Icons are dragged from the icon
// set's grid into the list and moved within it; Enter tries the selected icon's key or script.
//
// The IR window opens it for a slot with
//   accepted = frmIRDesign->ExecuteForSlot(router, slot, module.Bay);
// It works on a list of its own (TRemoteDesign): the device's command list is replaced only by
// "OK", while changes the command dialog makes to one of its commands stay in that command.
#pragma once

#include "base/TrNoop.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Prompts.h"
#include "ir/IRSystem.h"
#include "ir/RemoteDesign.h"
#include "router/RouterInterface.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMimeData;
class QPushButton;
class QScrollArea;

namespace kel {

class TfrmVOKPreview;

class TfrmIRDesign : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kUnassignedQuestion = KEL_TR_NOOP(
      "kel::Messages",
      "One or more icons do not have keys assigned. The unassigned icons are displayed in red in "
      "the list above. Are you sure you want to exit anyway?");
  static constexpr const char* kCancelQuestion =
      KEL_TR_NOOP("kel::Messages",
                  "Are you sure to want to cancel? If you click 'Yes', all changes will be lost.");
  static constexpr const char* kQuestionCaption = KEL_TR_NOOP("kel::Messages", "Are you sure?");
  static constexpr const char* kSpacerText =
      KEL_TR_NOOP("kel::Messages", "--- Blank Space (1/2 Icon Width) ---");
  static constexpr const char* kDividerText = KEL_TR_NOOP("kel::Messages", "--- PAGE BREAK ---");
  static constexpr int kItemHeight = 36;
  static constexpr int kGridColumns = 7;
  static constexpr int kGridMargin = 4;
  static constexpr int kCellsAtCreation = 100;
  // What a drag carries: an icon of the grid or the list's selected item, with the designer it
  // comes from (the list takes only its own designer's drags).
  static constexpr const char* kIconMime = "application/x-kel-design-icon";
  static constexpr const char* kItemMime = "application/x-kel-design-item";

  TfrmIRDesign(TUserPrompts& prompts, TIRSystem& ir, QWidget* parent = nullptr);

  // The preview window; set by the dialogs' owner (it is the preview's parent).
  TfrmVOKPreview* Preview = nullptr;

  // Edits `device`'s commands with the module in `bay`; true when closed with "OK", which has
  // replaced the device's list and set IRConfigModified.
  bool Execute(TRouterInterface& router, TIRDevice& device, int bay);
  // The same for slot 0..8's device; false for a slot that holds none.
  bool ExecuteForSlot(TRouterInterface& router, int slot, int bay);

  // --- Hooks ---
  // "Edit Selection": the command dialog on the command (in place); true when it changed it.
  std::function<bool(TIRCommand& command)> EditCommand;
  // Enter on a script icon: runs its script in the script execution window.
  std::function<void(const TIRScript& script)> PlayScript;
  // The folder "Select Icon Directory..." offers; nothing when the user cancelled. Unset: the
  // platform's folder chooser.
  std::function<std::optional<std::string>()> ChooseIconFolder;

  // --- State of a showing ---
  // What the designer works on while shown (the hooks reach the module through these).
  TRouterInterface* Router() const { return FRouter; }
  int Bay() const { return FBay; }
  const TRemoteDesign& Design() const { return FDesign; }
  bool Modified() const { return FModified; }
  int DragIndex() const { return FDragIndex; }
  int Selected() const;
  // The icon set's display copies the grid shows, in the set's order.
  const std::vector<TIRBitmap>& ImageList1() const { return FImageList; }
  int GridCells() const { return FGridCells; }
  int GridSelected() const { return FGridSelected; }
  // How list item `row` is marked while a drag passes over it.
  TDropMark MarkOf(int row) const;
  // The data of a drag from the list (fromList) or the grid, which the list takes.
  QMimeData* NewDragData(bool fromList) const;
  // Whether the list takes a drag with `data`; fromList tells where it comes from.
  bool TakesDrag(const QMimeData* data, bool& fromList) const;

  // --- Handlers ---
  void ListBox1DragOver(bool fromList, int target);  // target: the item under the pointer, or -1
  void ListBox1DragDrop(bool fromList, int target);
  void ListBox1EndDrag();
  void ListBox1StartDrag();
  void GridMouseDown(int cell);  // selects the cell's image; the drag begins there
  void btnEditClick();
  void btnDeleteClick();
  void btnDividerClick();
  void btnSpacerClick();
  void CheckBox1Click();
  void Button2Click();  // "Select Icon Directory..."
  void btnOKClick();
  void btnCancelClick();
  // The form's key handling (it sees its controls' keys first); true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void reject() override;  // Escape and the window's close box: as "Cancel"

  // --- Controls ---
  QLabel* Label2;  // "Icons Defined for this Input:"
  QListWidget* ListBox1;
  QLabel* Label1;  // "Available Icons:"
  QScrollArea* Panel1;
  QWidget* JvImageWindow1;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QPushButton* btnDivider;
  QPushButton* btnSpacer;
  QCheckBox* CheckBox1;
  QPushButton* Button2;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The list shows the design again with `selected` selected (-1 none).
  void Refill(int selected);
  void Select(int index);
  void Changed(int selected);  // an edit: refill, select, FModified
  void UpdateControls();
  void TestSelectedIcon();
  void LoadImages();
  void ShowPreview();
  void Run(const std::function<void()>& work);

  TUserPrompts& FPrompts;
  TIRSystem& FIR;
  TRouterInterface* FRouter = nullptr;
  int FBay = 0;
  TRemoteDesign FDesign;
  bool FModified = false;
  int FDragIndex = -1;
  int FMarkIndex = -1;  // the item under the pointer during a drag
  bool FMarkFromList = false;
  std::vector<TIRBitmap> FImageList;
  int FGridCells = kCellsAtCreation;
  int FGridSelected = -1;
};

}  // namespace kel
