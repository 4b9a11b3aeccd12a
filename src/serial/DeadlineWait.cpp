#include "serial/DeadlineWait.h"

#include <algorithm>
#include <thread>

namespace kel {

TDeadlineWait::Clock::time_point TDeadlineWait::Until(Clock::time_point due) {
  const auto lead = Lead();
  const auto wakeAt = due - lead;
  if (wakeAt > Clock::now()) {
    std::this_thread::sleep_until(wakeAt);
    FLeadNs.store(NextLead(lead, Clock::now() - wakeAt).count(), std::memory_order_relaxed);
  }
  auto now = Clock::now();
  while (now < due) {
    std::this_thread::yield();
    now = Clock::now();
  }
  return now;
}

// Shrinks quickly after an early wake and grows slowly after a late one, so the lead settles
// below the usual lateness: most waits spin a little, and a rare long delay (the thread was
// preempted) does not teach it to spin for every byte after it.
std::chrono::nanoseconds TDeadlineWait::NextLead(std::chrono::nanoseconds lead,
                                                 std::chrono::nanoseconds lateness) {
  const auto next = lateness < lead ? lead - (lead - lateness) / 4 : lead + (lateness - lead) / 16;
  return std::clamp(next, std::chrono::nanoseconds::zero(), kMaxLead);
}

}  // namespace kel
