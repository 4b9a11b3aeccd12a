/*
 * Handles pending events, then sleeps until another event, a Wake or the deadline. A call can
 * return well before `until`, so the caller has to check its condition and call again.
 */
#include "ui/common/QtEventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <chrono>

namespace kel {

TQtEventPump::TQtEventPump() : FThread(QThread::currentThread()) {}

void TQtEventPump::PumpUntil(TTiming::Clock::time_point until) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (FWoken.exchange(false)) return;
  // Rounded up: 0.3 ms left sleeps for 1 ms instead of returning at once.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - TTiming::Clock::now());
  if (left.count() <= 0) return;
  // A timer bounds the sleep; a GUI event or Wake() ends it earlier.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(static_cast<int>(std::min<long long>(left.count(), 60'000)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  FWoken.store(false);
}

void TQtEventPump::Wake() {
  // Set before the wake-up, so the pump finds the flag even when it was not sleeping.
  FWoken.store(true);
  if (auto* dispatcher = QAbstractEventDispatcher::instance(FThread)) dispatcher->wakeUp();
}

}  // namespace kel
