/*
 * Shows which equalization curve each of four zones uses and lets the user replace it through a
 * separate chooser dialog. Execute takes a view of the caller's four pointers, and Button1Click
 * writes a chosen item straight into that view, so a change takes effect at once and closing the
 * dialog neither confirms nor undoes it. ShowAssignments refreshes the text boxes from the same
 * pointers. The chooser has to be set in CustomEQList beforehand, otherwise the select buttons do
 * nothing.
 */
#include "ui/modules/TfrmCustomEQ.h"
#include <QCoreApplication>
#include "base/TrNoop.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/WindowText.h"
#include "ui/modules/TfrmCustomEQList.h"

namespace kel {
namespace {

constexpr size_t kZones = 4;  // VOK A..VOK D

// Gives "Manufacturer: Name" for an assigned item and a fixed sentence for a null one, so an
// unassigned zone does not look like an empty box.
QString AssignmentText(const TCustomEQItem* item) {
  if (!item) return QCoreApplication::translate("kel::TfrmCustomEQ", "No custom EQ selected.");
  return FromText(item->Manufacturer + ": " + item->Name);
}

}  // namespace

TfrmCustomEQ::TfrmCustomEQ(TAppState& state, QWidget* parent) : QDialog(parent), FState(state) {
  setObjectName("frmCustomEQ");
  setWindowTitle(tr("Custom Zone Equalization"));
  SetDialogLook(*this);

  static constexpr const char* kLabelNames[kZones] = {"Label1", "Label2", "Label3", "Label4"};
  static constexpr const char* kEditNames[kZones] = {"edtCustomEQA", "edtCustomEQB", "edtCustomEQC",
                                                     "edtCustomEQD"};
  static constexpr const char* kButtonNames[kZones] = {"Button1", "Button2", "Button3", "Button4"};
  // The controls are gathered by zone index in local arrays, then copied to the named members
  // after the loop. ShowAssignments builds its array in the same A to D order, which must stay
  // matched.
  std::array<QLineEdit*, kZones> edits{};
  std::array<QPushButton*, kZones> buttons{};
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  for (size_t z = 0; z < kZones; ++z) {
    const QString zone(QChar('A' + static_cast<int>(z)));
    Labels[z] = NewNamed<QLabel>(this, kLabelNames[z],
                                 tr("Equalization Data (.KEQ) for Kel Amp/Controller ") + zone);
    QFont bold = Labels[z]->font();
    bold.setBold(true);
    Labels[z]->setFont(bold);
    // Shows the assignment only: the chooser makes it.
    edits[z] = NewNamed<QLineEdit>(this, kEditNames[z]);
    Labels[z]->setBuddy(edits[z]);
    edits[z]->setReadOnly(true);
    edits[z]->setMinimumWidth(320);
    buttons[z] = NewNamed<QPushButton>(this, kButtonNames[z], tr("Select..."));
    const int tag = static_cast<int>(z) + 1;
    connect(buttons[z], &QPushButton::clicked, this, [this, tag] { Button1Click(tag); });
    // Each zone takes two grid rows, the label above and the box with its button below. Zone C has
    // z = 2, so its label is in row 4, its box in row 5, and its button passes tag 3.
    const int row = static_cast<int>(z) * 2;
    grid->addWidget(Labels[z], row, 0, 1, 2);
    grid->addWidget(edits[z], row + 1, 0);
    grid->addWidget(buttons[z], row + 1, 1);
    if (z > 0) grid->setRowMinimumHeight(row, Labels[z]->sizeHint().height() + 8);  // a gap
  }
  edtCustomEQA = edits[0];
  edtCustomEQB = edits[1];
  edtCustomEQC = edits[2];
  edtCustomEQD = edits[3];
  Button1 = buttons[0];
  Button2 = buttons[1];
  Button3 = buttons[2];
  Button4 = buttons[3];
  Button5 = NewNamed<QPushButton>(this, "Button5", tr("Close"));
  Button5->setDefault(true);
  connect(Button5, &QPushButton::clicked, this, &QDialog::accept);

  auto* close = new QHBoxLayout;
  close->addStretch();
  close->addWidget(Button5);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->addLayout(grid);
  layout->addSpacing(10);
  layout->addLayout(close);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The count is checked before the view is stored, because ShowAssignments indexes four entries
// without a check of its own. The span does not own the pointers: the caller's array must outlive
// the dialog's use of it.
int TfrmCustomEQ::Execute(std::span<const TCustomEQItem*> list) {
  if (list.size() != kZones)
    throw std::invalid_argument(
        KEL_TR_NOOP("kel::Messages", "Invalid custom EQ settings array used as parameter."));
  FList = list;
  ShowAssignments();
  return exec();
}

void TfrmCustomEQ::Button1Click(int tag) {
  if (tag < 1 || static_cast<size_t>(tag) > FList.size() || !CustomEQList) return;
  // A reference to the caller's pointer, so that assigning to it below changes the caller's array
  // and not a local copy.
  const TCustomEQItem*& assignment = FList[static_cast<size_t>(tag - 1)];
  // An unassigned zone asks the chooser for identifier 0.
  const uint16_t identifier = assignment ? assignment->Identifier : 0;
  CustomEQList->ShowProblem(FState.CustomEQProblem);
  if (CustomEQList->Execute(FState.CustomEQList.get(), identifier) == QDialog::Accepted) {
    // Accepting with nothing selected gives null and leaves the old assignment in place, so this
    // path cannot clear a zone. The item still belongs to the list in FState; the zone only points
    // to it and relies on that list staying alive.
    if (const TCustomEQItem* chosen = CustomEQList->SelectedItem()) assignment = chosen;
  }
  ShowAssignments();
}

void TfrmCustomEQ::ShowAssignments() {
  const std::array<QLineEdit*, kZones> edits{edtCustomEQA, edtCustomEQB, edtCustomEQC,
                                             edtCustomEQD};
  for (size_t z = 0; z < kZones; ++z) {
    edits[z]->setText(AssignmentText(FList[z]));
    // Setting the text leaves the cursor at its end, which would scroll a long entry so that the
    // manufacturer at the start is out of view.
    edits[z]->setCursorPosition(0);
  }
}

}  // namespace kel
