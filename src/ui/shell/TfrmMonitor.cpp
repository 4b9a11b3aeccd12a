/*
 * Lets the user tick which main controllers may be monitored. Execute fills the list with what
 * MonitorableControllers picks and runs the dialog modally. OK gathers a pair of controller and
 * tick for each row and hands them to SaveMonitoring, while Cancel stores nothing. The rows hold
 * plain controller pointers, so the controllers must stay in place until Execute returns.
 */
#include "ui/shell/TfrmMonitor.h"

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

TfrmMonitor::TfrmMonitor(TAppState& state, QWidget* parent) : QDialog(parent), FState(state) {
  setObjectName("frmMonitor");
  setWindowTitle(tr("Monitoring"));
  SetDialogLook(*this);

  Label1 = NewNamed<QLabel>(this, "Label1", tr("Allow Monitoring of the following Controllers:"));
  lbControllers = NewNamed<QListWidget>(this, "lbControllers");
  lbControllers->setAccessibleName(tr("Controllers that can be monitored"));
  lbControllers->setFixedHeight(110);
  Button1 = NewNamed<QPushButton>(this, "Button1", tr("OK"));
  Button1->setDefault(true);
  Button2 = NewNamed<QPushButton>(this, "Button2", tr("Cancel"));

  connect(lbControllers, &QListWidget::itemChanged, this, [this] { FChanged = true; });
  connect(Button1, &QPushButton::clicked, this, &TfrmMonitor::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(8);
  layout->addWidget(Label1);
  layout->addWidget(lbControllers);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmMonitor::Execute(const TControllerList& controllers) {
  lbControllers->clear();
  for (TVOK* controller : MonitorableControllers(controllers)) {
    auto* item = new QListWidgetItem(FromText(controller->Name), lbControllers);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(controller->AllowMonitor ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(controller)));
  }
  // Setting the check states above also emits itemChanged, so the flag is cleared after the
  // filling; earlier, the dialog would count as changed before the user did anything.
  FChanged = false;
  return exec();
}

void TfrmMonitor::Button1Click() {
  TMonitorChoices choices;
  for (int i = 0; i < lbControllers->count(); ++i) {
    QListWidgetItem* item = lbControllers->item(i);
    // The pointer comes back through the same quintptr type that Execute stored; another type here
    // would give a null controller.
    choices.emplace_back(reinterpret_cast<TVOK*>(item->data(Qt::UserRole).value<quintptr>()),
                         item->checkState() == Qt::Checked);
  }
  SaveMonitoring(FState, choices, FChanged);
  accept();
}

}  // namespace kel
