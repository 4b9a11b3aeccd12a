// The warning the data upload dialogs show above their progress: the cables stay where they are
// until the transfer is done.
#pragma once

#include "base/TrNoop.h"

#include <QLabel>

#include "ui/common/DialogKit.h"
#include "ui/common/PageLook.h"
#include "ui/common/WindowText.h"

namespace kel {

inline constexpr const char* kTransferWarning = KEL_TR_NOOP(
    "kel::Messages",
    " WARNING: Do not disconnect the serial cable or any other cables from your KEL system during "
    "this procedure! Doing so may cause data loss or corruption.");

// The warning as a label of `parent`, named `name`: red (lighter on a dark palette), bold and
// wrapped.
inline QLabel* NewTransferWarning(QWidget* parent, const char* name) {
  auto* label = NewNamed<QLabel>(parent, name, FromMessage(kTransferWarning));
  label->setWordWrap(true);
  label->setStyleSheet(QString("color: %1; font-weight: bold;")
                           .arg(ReadableOn(QColor(0xc0, 0, 0), label->palette()).name()));
  return label;
}

}  // namespace kel
