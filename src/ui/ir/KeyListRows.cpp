/*
 * Rebuilds a list or drop-down list from a device's keys, adding one row per item in turn.
 */
#include "ui/ir/KeyListRows.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace kel {

void FillKeyRows(QListWidget& list, const TDeviceKeys& keys) {
  // Without this, clearing and refilling would reach the selection handlers as if the user had
  // picked a row.
  const QSignalBlocker quiet(list);
  list.clear();
  for (const auto& item : keys.Items) {
    auto* row = new QListWidgetItem(QString::fromLatin1(item.Text), &list);
    if (item.Learned) row->setForeground(kLearnedKeyColour);
  }
  list.setCurrentRow(-1);
}

void FillKeyRows(QComboBox& box, const TDeviceKeys& keys) {
  const QSignalBlocker quiet(box);
  box.clear();
  for (const auto& item : keys.Items) {
    box.addItem(QString::fromLatin1(item.Text));
    if (item.Learned) box.setItemData(box.count() - 1, kLearnedKeyColour, Qt::ForegroundRole);
  }
  // Adding to an empty box can make its first entry current, so that is undone here.
  box.setCurrentIndex(-1);
}

}  // namespace kel
