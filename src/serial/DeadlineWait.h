// Waits until a deadline on the monotonic clock, arriving as close after it as the machine allows.
#pragma once

#include <atomic>
#include <chrono>

namespace kel {

// A timed sleep wakes late by a fairly steady amount: a few microseconds on a quiet machine, tens
// in a virtual machine. Paced writes wait once per byte, so that lateness would lengthen every
// gap. The wait therefore sleeps until the deadline less the lateness it has learned (its lead)
// and spends the rest yielding to anything else that wants to run. It never returns before the
// deadline: only the waiting after it is shortened.
class TDeadlineWait {
 public:
  using Clock = std::chrono::steady_clock;

  // The lead never grows past this, so a machine whose wake-ups are erratic costs at most this
  // much spinning a wait, not more.
  static constexpr std::chrono::nanoseconds kMaxLead{150'000};

  // Returns the moment it returned: never before due.
  Clock::time_point Until(Clock::time_point due);
  std::chrono::nanoseconds Lead() const { return std::chrono::nanoseconds(FLeadNs.load()); }

  // The lead after a wake that came this late past the moment asked for.
  static std::chrono::nanoseconds NextLead(std::chrono::nanoseconds lead,
                                           std::chrono::nanoseconds lateness);

 private:
  // Shared by whatever thread writes next; the writes themselves never overlap.
  std::atomic<int64_t> FLeadNs{0};
};

}  // namespace kel
