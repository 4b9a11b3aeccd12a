// "VOK-60 Preview": the page of the designer's selected icon as a VOK-60 controller's display
// shows it, in front of a picture of the controller, at scale 1, 2 or 4 on the blue display or on
// white. Shown beside the remote designer without blocking it; the designer is its parent, so it
// takes input while the designer is modal and goes with it.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ir/IRDevice.h"
#include "ir/IRSystem.h"
#include "report/DisplayPage.h"

class QAction;
class QLabel;
class QMenu;

namespace kel {

class TfrmVOKPreview : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kSkinWidth = 197;
  static constexpr int kSkinHeight = 99;
  static constexpr int kPaintBoxX = 33;
  static constexpr int kPaintBoxY = 52;
  static constexpr QRgb kDisplayBlue = kel::kDisplayBlue;

  // The icon set and the program's folder (the skins) come from `ir`.
  explicit TfrmVOKPreview(TIRSystem& ir, QWidget* parent = nullptr);

  // Shows `items` (the designer's list, which outlives the showing: Forget before it goes) from
  // no icon, and shows the window without blocking.
  void ShowList(const std::vector<TIRCommand*>* items);
  // Chooses the page of item `index` (-1: none) and repaints.
  void ShowItem(int index);
  // Lets go of the list and closes.
  void Forget();

  // Called when the window closes.
  std::function<void()> OnPreviewClose;
  // Told once for each skin that cannot be shown (the file and the reason), e.g. into the status
  // log; the preview shows the text in place of the skin.
  std::function<void(const std::string&)> OnFileProblem;

  int Scale() const { return FScale; }
  bool White() const { return FWhite; }
  int Current() const { return FCurrent; }
  bool ShowLeft() const { return FShowLeft; }
  bool ShowRight() const { return FShowRight; }

  // The display as the paint box draws it (RenderDisplayPage, which the hand-over pack prints).
  QImage PageImage() const;

  // --- Menu handlers ---
  void SetScale(int scale);  // "Scale X1", "Scale X2", "Scale X4"
  void WhiteBackground1Click();
  void StayonTop1Click();

  // --- Controls ---
  QLabel* imgBackground;
  QWidget* PaintBox1;
  QMenu* PopupMenu1;
  QAction* ScaleX11;
  QAction* ScaleX21;
  QAction* ScaleX41;
  QAction* WhiteBackground1;
  QAction* StayonTop1;

 protected:
  void done(int result) override;  // however it closes (close box, Escape), OnPreviewClose
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ApplyScale();

  TIRSystem& FIR;
  std::set<std::string> FToldFiles;  // skins whose problem was told already
  const std::vector<TIRCommand*>* FItems = nullptr;
  int FCurrent = -1;
  int FScale = 1;
  bool FWhite = false;
  bool FShowLeft = false;
  bool FShowRight = false;
};

}  // namespace kel
