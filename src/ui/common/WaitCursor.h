// The hourglass for the length of a piece of work; it comes off however the work ends.
#pragma once

#include <QApplication>

namespace kel {

class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { Restore(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
  // Lifted early, before the user is asked something.
  void Restore() {
    if (FActive) QApplication::restoreOverrideCursor();
    FActive = false;
  }

 private:
  bool FActive = true;
};

}  // namespace kel
