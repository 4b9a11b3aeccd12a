/*
 * Rebuilds the rows of a list or combo box from a device's keys in the order of Items, so a row
 * number is also a position there.
 */
#include "ui/ir/KeyListRows.h"
#include "ui/common/WindowText.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace kel {

void FillKeyRows(QListWidget& list, const TDeviceKeys& keys) {
  // Blocked until the function returns, so clearing and refilling do not reach slots as changes of
  // selection.
  const QSignalBlocker quiet(list);
  list.clear();
  for (const auto& item : keys.Items) {
    auto* row = new QListWidgetItem(FromText(item.Text), &list);
    if (item.Learned) row->setForeground(kLearnedKeyColour);
  }
  list.setCurrentRow(-1);
}

void FillKeyRows(QComboBox& box, const TDeviceKeys& keys) {
  const QSignalBlocker quiet(box);
  box.clear();
  for (const auto& item : keys.Items) {
    box.addItem(FromText(item.Text));
    if (item.Learned) box.setItemData(box.count() - 1, kLearnedKeyColour, Qt::ForegroundRole);
  }
  // Comes after the filling, because a combo box can select its first item by itself when it gets
  // one while empty.
  box.setCurrentIndex(-1);
}

}  // namespace kel
