/*
 * Lets the user pick one equalization item from a list filtered by manufacturer. Execute fills the
 * manufacturer box, picks the entry that belongs to the current identifier and then runs the same
 * handler as a user's choice, which refills the settings list. The selected entry drives the
 * detail fields, and after the dialog is accepted the caller asks SelectedItem for the result.
 * List entries carry plain pointers to the caller's items, so the item list must outlive both the
 * dialog's use and the result.
 */
#include "ui/modules/TfrmCustomEQList.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/TextCase.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/PageLook.h"
#include "ui/common/WindowText.h"

namespace kel {
namespace {

// Turns the integer stored in the entry back into the item pointer that cbManufacturerChange put
// there. It owns nothing and cannot tell whether the item still exists.
const TCustomEQItem* ItemOf(const QListWidgetItem* entry) {
  return entry ? reinterpret_cast<const TCustomEQItem*>(entry->data(Qt::UserRole).value<quintptr>())
               : nullptr;
}

QString Text(const std::string& text) {
  return FromText(text);
}

}  // namespace

TfrmCustomEQList::TfrmCustomEQList(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCustomEQList");
  setWindowTitle(tr("Available Custom EQ Settings"));
  SetDialogLook(*this);

  lblProblem = NewNamed<QLabel>(this, "lblProblem");
  lblProblem->setWordWrap(true);
  lblProblem->setStyleSheet(
      QString("color: %1;").arg(ReadableOn(QColor(0xa0, 0, 0), lblProblem->palette()).name()));
  lblProblem->hide();
  Label1 = NewNamed<QLabel>(this, "Label1", tr("Speaker Manufacturer:"));
  cbManufacturer = NewNamed<QComboBox>(this, "cbManufacturer");  // a drop-down list
  Label1->setBuddy(cbManufacturer);
  Label2 = NewNamed<QLabel>(this, "Label2", tr("Available EQ Settings:"));
  lbAvailableSettings = NewNamed<QListWidget>(this, "lbAvailableSettings");
  lbAvailableSettings->setAccessibleName(tr("Available EQ Settings"));
  lbAvailableSettings->setMinimumHeight(160);
  Panel1 = NewNamed<QFrame>(this, "Panel1");
  Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  Label3 = NewNamed<QLabel>(Panel1, "Label3", tr("Identifier:"));
  lblIdentifier = NewNamed<QLabel>(Panel1, "lblIdentifier");
  Label4 = NewNamed<QLabel>(Panel1, "Label4", tr("Description:"));
  memDescription = NewNamed<QPlainTextEdit>(Panel1, "memDescription");
  Label4->setBuddy(memDescription);
  memDescription->setReadOnly(true);
  memDescription->setFixedHeight(72);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("OK"));
  Button1->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Cancel"));

  // `activated` is emitted only for a choice by the user, not when code changes the box. Execute
  // can therefore clear and fill the box without refilling the settings each time, but has to call
  // the handler itself afterwards.
  connect(cbManufacturer, &QComboBox::activated, this, &TfrmCustomEQList::cbManufacturerChange);
  connect(lbAvailableSettings, &QListWidget::itemSelectionChanged, this,
          &TfrmCustomEQList::lbAvailableSettingsClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* details = new QGridLayout(Panel1);
  details->setContentsMargins(8, 6, 8, 6);
  details->addWidget(Label3, 0, 0);
  details->addWidget(lblIdentifier, 0, 1);
  details->addWidget(Label4, 1, 0, Qt::AlignTop);
  details->addWidget(memDescription, 1, 1);
  details->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(6);
  layout->addWidget(lblProblem);
  layout->addWidget(Label1);
  layout->addWidget(cbManufacturer);
  layout->addWidget(Label2);
  layout->addWidget(lbAvailableSettings);
  layout->addWidget(Panel1);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  setFixedWidth(400);
}

// Can be called again with another list or identifier, as both the box and the settings are
// rebuilt each time. The problem text is not touched here, so the caller sets it with ShowProblem
// before this call blocks in exec().
int TfrmCustomEQList::Execute(const TCustomEQList* items, uint16_t identifier) {
  FItems = items;
  FIdentifier = identifier;
  lbAvailableSettings->clearSelection();
  cbManufacturer->clear();

  // One entry per manufacturer whatever its spelling; the item with the identifier (the last
  // one, should two share it) names the manufacturer to show.
  int shown = -1;
  if (FItems) {
    for (const auto& item : *FItems) {
      // `at` becomes the box index of this item's manufacturer, either found or newly added. With
      // items Alpha 5, Beta 7 and Alpha 9 and the identifier 9, the box gets Alpha at 0 and Beta
      // at 1, and the third item finds index 0, so `shown` ends as 0.
      int at = -1;
      for (int i = 0; i < cbManufacturer->count() && at < 0; ++i)
        if (SameTextIgnoringCase(ToTextOrMarked(cbManufacturer->itemText(i)), item->Manufacturer))
          at = i;
      if (at < 0) {
        cbManufacturer->addItem(Text(item->Manufacturer));
        at = cbManufacturer->count() - 1;
      }
      if (item->Identifier == identifier) shown = at;
    }
  }
  // Needed even when `shown` is -1: a combo box selects its first entry by itself when it is
  // filled, which would show a manufacturer nobody chose.
  cbManufacturer->setCurrentIndex(shown);
  cbManufacturerChange();

  // Only the item with the identifier is preselected: were another, OK would put it in place of
  // the assignment the chooser was opened for.
  int selected = -1;
  // There is no break, so the last match wins, the same rule as in the loop over the items above.
  for (int i = 0; i < lbAvailableSettings->count(); ++i)
    if (ItemOf(lbAvailableSettings->item(i))->Identifier == identifier) selected = i;
  lbAvailableSettings->setCurrentRow(selected);
  // cbManufacturerChange has already selected row 0, which must not survive when nothing matched.
  // SelectedItem reads the selection, not the current row, so clearing it makes the result null
  // until the user picks an entry.
  if (selected < 0) lbAvailableSettings->clearSelection();
  lbAvailableSettingsClick();
  return exec();
}

// The label takes no space in the layout while hidden, and an empty text hides one left from an
// earlier call.
void TfrmCustomEQList::ShowProblem(const std::string& problem) {
  lblProblem->setText(Text(problem));
  lblProblem->setVisible(!problem.empty());
}

// Runs for a user's choice and from Execute. It selects the first setting, which suits a user who
// has just changed the manufacturer; Execute replaces that selection afterwards.
void TfrmCustomEQList::cbManufacturerChange() {
  lbAvailableSettings->clear();
  // Only the items spelled exactly as the entry shown: the list is keyed by the entry's text.
  const std::string manufacturer = ToTextOrMarked(cbManufacturer->currentText());
  if (FItems) {
    for (const auto& item : *FItems) {
      if (item->Manufacturer != manufacturer) continue;
      // Passing the list widget as parent both appends the entry and hands over its ownership, so
      // clear() above deletes the entries of the previous manufacturer.
      auto* entry = new QListWidgetItem(Text(item->Name), lbAvailableSettings);
      // The pointer is cast to exactly the type ItemOf casts back to, so the round trip through an
      // integer gives the same address. The two places must change together.
      entry->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(
                                       static_cast<const TCustomEQItem*>(item.get()))));
    }
  }
  if (lbAvailableSettings->count() > 0) lbAvailableSettings->setCurrentRow(0);
  lbAvailableSettingsClick();
}

void TfrmCustomEQList::lbAvailableSettingsClick() {
  const TCustomEQItem* item = SelectedItem();
  lblIdentifier->setText(item ? QString::number(item->Identifier) : QString());
  memDescription->setPlainText(item ? Text(item->Description) : QString());
}

// Returns null when nothing is selected, which callers must expect even after OK.
const TCustomEQItem* TfrmCustomEQList::SelectedItem() const {
  const QList<QListWidgetItem*> selected = lbAvailableSettings->selectedItems();
  return selected.isEmpty() ? nullptr : ItemOf(selected.front());
}

}  // namespace kel
