/*
 * Runs a modal list of sources with check marks and turns the marks into one controller's source
 * restrictions. Execute fills the list for a controller and blocks until the dialog closes. OK
 * gathers every row and hands it to SaveSourceRestrictions, while Cancel leaves without saving.
 * FControllerID and FChanged, both set in Execute, carry the run's state to the OK handler.
 */
#include "ui/shell/TfrmSourceList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "flows/ControllerEdits.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/WindowText.h"

namespace kel {

TfrmSourceList::TfrmSourceList(TAppState& state, QWidget* parent) : QDialog(parent), FState(state) {
  setObjectName("frmSourceList");
  setWindowTitle(tr("VOK A Source List"));
  SetDialogLook(*this);

  Label1 = NewNamed<QLabel>(
      this, "Label1",
      tr("De-selecting a source in the list will remove it from this controller's source list."));
  Label1->setWordWrap(true);
  lbSources = NewNamed<QListWidget>(this, "lbSources");
  lbSources->setAccessibleName(tr("Sources"));
  lbSources->setMinimumHeight(220);
  Label2 =
      NewNamed<QLabel>(this, "Label2",
                       tr("NOTE: Only ACTIVE sources are displayed. If you do not see a source "
                          "in this list,  make sure it is marked as ACTIVE on the Master Source "
                          "Table page."));
  Label2->setWordWrap(true);
  btnOK = NewNamed<QPushButton>(this, "btnOK", tr("OK"));
  btnOK->setDefault(true);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("Cancel"));

  // A click anywhere in the list counts, as a check mark may have changed with it.
  connect(lbSources, &QListWidget::itemChanged, this, [this] { FChanged = true; });
  connect(lbSources, &QListWidget::itemClicked, this, [this] { FChanged = true; });
  connect(btnOK, &QPushButton::clicked, this, &TfrmSourceList::btnOKClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(8);
  layout->addWidget(Label1);
  layout->addWidget(lbSources);
  layout->addWidget(Label2);
  layout->addLayout(buttons);
  setFixedWidth(380);
}

int TfrmSourceList::Execute(TVOKID id, const TInputList& inputs) {
  FControllerID = id;
  setWindowTitle(QString::fromStdString(SourceListCaption(id)));
  // Clearing first lets the same dialog be run again for another controller without rows from the
  // last run.
  lbSources->clear();
  for (TInput* input : RestrictableInputs(id, inputs)) {
    auto* item = new QListWidgetItem(FromText(input->Name), lbSources);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The stored set is the reverse of the check mark: it holds the controllers that may not
    // select the input. If Restrict contains this id, the row starts unchecked.
    item->setCheckState(input->Restrict.Contains(id) ? Qt::Unchecked : Qt::Checked);
    // The row carries the address of the input, not a copy, so the inputs must stay alive and in
    // place until exec returns.
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(input)));
  }
  // Setting up rows already in the list fires itemChanged, which sets FChanged. The reset must
  // therefore come after the loop, or each run with sources would count as edited.
  FChanged = false;
  return exec();
}

void TfrmSourceList::btnOKClick() {
  TSourceChoices choices;
  // Every row is passed on, checked or not, so that a source checked again can lose its
  // restriction as well.
  for (int i = 0; i < lbSources->count(); ++i) {
    QListWidgetItem* item = lbSources->item(i);
    choices.emplace_back(reinterpret_cast<TInput*>(item->data(Qt::UserRole).value<quintptr>()),
                         item->checkState() == Qt::Checked);
  }
  SaveSourceRestrictions(FState, FControllerID, choices, FChanged);
  accept();
}

}  // namespace kel
