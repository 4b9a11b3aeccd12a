// The event pump for the GUI thread: a wait for a reply keeps the window painting and the timers
// running, and sleeps in the event loop rather than spinning.
#pragma once

#include <atomic>

#include "base/Timing.h"

class QThread;

namespace kel {

class TQtEventPump : public TEventPump {
 public:
  TQtEventPump();  // bound to the calling (GUI) thread
  void PumpUntil(TTiming::Clock::time_point until) override;
  void Wake() override;

 private:
  QThread* FThread;
  std::atomic<bool> FWoken{false};
};

}  // namespace kel
