// A device's key list in a list or drop-down list: learned keys in green (the selection's own
// colour when selected), as the command dialog and the key chooser show them.
#pragma once

#include <QColor>

#include "ir/IRDeviceEdit.h"

class QComboBox;
class QListWidget;

namespace kel {

inline const QColor kLearnedKeyColour(0, 128, 0);

// Replaces the rows with the keys' texts; nothing is selected.
void FillKeyRows(QListWidget& list, const TDeviceKeys& keys);
void FillKeyRows(QComboBox& box, const TDeviceKeys& keys);

}  // namespace kel
