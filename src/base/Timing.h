// The clock behind every time-out and pause, and the event pump that keeps the waiting thread
// (usually the GUI) alive meanwhile. A wait is "pump until a deadline" on this clock, so a test can
// hand in a clock of its own and decide how long a wait really takes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kel {

class TTiming {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~TTiming() = default;
  virtual Clock::time_point Now() const = 0;
  // The real length of a time-out or pause given in milliseconds. Production keeps it; tests may
  // shorten it so that long transfers stay quick.
  virtual Clock::duration Length(int milliseconds) const = 0;
  Clock::time_point DeadlineAfter(int milliseconds) const { return Now() + Length(milliseconds); }
};

// Real time, every length exactly as given.
class TRealTiming : public TTiming {
 public:
  Clock::time_point Now() const override { return Clock::now(); }
  Clock::duration Length(int milliseconds) const override;
};

// Real time with every length multiplied by a factor (0.01 turns a 5 s time-out into 50 ms).
class TScaledTiming : public TTiming {
 public:
  explicit TScaledTiming(double factor) : FFactor(factor) {}
  Clock::time_point Now() const override { return Clock::now(); }
  Clock::duration Length(int milliseconds) const override;

 private:
  double FFactor;
};

// Waiting for a reply polls a state that another thread changes. Between two looks the waiter hands
// its thread to the pump, which runs pending events (a GUI repaints, timers fire) and then blocks
// until Wake() or the deadline. A wait therefore never spins a core.
class TEventPump {
 public:
  virtual ~TEventPump() = default;
  // Runs pending events, then blocks until Wake() has been called (since the last return) or
  // `until` has passed, whichever comes first.
  virtual void PumpUntil(TTiming::Clock::time_point until) = 0;
  // Any thread: something a waiter may be polling has changed.
  virtual void Wake() = 0;
};

// The pump for programs and tests without a GUI: a condition variable, no events to run.
class TBlockingPump : public TEventPump {
 public:
  void PumpUntil(TTiming::Clock::time_point until) override;
  void Wake() override;

 private:
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FWoken = false;
};

}  // namespace kel
