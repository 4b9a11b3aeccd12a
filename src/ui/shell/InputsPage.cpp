// The main window's inputs page: the master source table's order, the inactive inputs shown or
// hidden, and the input dialog.
#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "flows/SourceEdits.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TForm2.h"
#include "ui/shell/kser.h"

namespace kel {

namespace {

const TInput* ItemInput(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<const TInput*>(item->data(0, Qt::UserRole).value<quintptr>())
              : nullptr;
}

}  // namespace

void TForm1::ConnectInputsPage() {
  const auto guarded = [this](void (TForm1::*handler)()) {
    return [this, handler] {
      if (!Busy()) Guarded([this, handler] { (this->*handler)(); });
    };
  };
  connect(lvInputs, &QTreeWidget::itemDoubleClicked, this, guarded(&TForm1::lvInputsDblClick));
  connect(Button2, &QPushButton::clicked, this, guarded(&TForm1::lvInputsDblClick));
  connect(btnMoveDown, &QPushButton::clicked, this, guarded(&TForm1::btnMoveDownClick));
  connect(btnMoveUp, &QPushButton::clicked, this, guarded(&TForm1::btnMoveUpClick));
}

// The model's own input of the selected item: the list is rebuilt after every change, so the
// item's reference is looked up rather than trusted.
TInput* TForm1::SelectedInput() const {
  const QList<QTreeWidgetItem*> selected = lvInputs->selectedItems();
  if (selected.isEmpty()) return nullptr;
  const TInput* wanted = ItemInput(selected.front());
  for (const auto& input : FSession.Model.FInputs)
    if (input.get() == wanted) return input.get();
  return nullptr;
}

void TForm1::lvInputsDblClick() {
  TInput* input = SelectedInput();
  if (!input) return;
  Dialogs().Form2->Execute(*input, FSession.Model.FInputs);
  FillInputList(cbShowInactive->isChecked());
  CopyInputsToControllers(FSession.Model.FControllers, FSession.Model.FInputs);
  FillControllerList();
}

void TForm1::btnMoveDownClick() {
  MoveSelectedInput(true);
}

void TForm1::btnMoveUpClick() {
  MoveSelectedInput(false);
}

void TForm1::MoveSelectedInput(bool down) {
  TInput* input = SelectedInput();
  if (!input) return;
  // Pressing a move button counts as a change even when the input stays where it is.
  FState.SourceTableChanged = true;
  FState.MarkControllersChanged();
  auto& inputs = FSession.Model.FInputs;
  int from = 0;
  while (inputs[static_cast<size_t>(from)].get() != input) ++from;
  const bool showInactive = cbShowInactive->isChecked();
  const int to =
      InputMoveTarget(inputs, from, down ? TMoveDirection::Down : TMoveDirection::Up, showInactive);
  if (to < 0) return;
  MoveInput(inputs, from, to);
  FillInputList(showInactive);
  for (int i = 0; i < lvInputs->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvInputs->topLevelItem(i);
    if (ItemInput(item) != input) continue;
    lvInputs->setCurrentItem(item);
    item->setSelected(true);
    lvInputs->scrollToItem(item);
    break;
  }
}

}  // namespace kel
