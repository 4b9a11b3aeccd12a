// The channel's taps into the line traffic log.
#include "router/RouterChannel.h"
#include "router/TrafficLog.h"

namespace kel {

void TRouterChannel::SetTrafficLog(std::shared_ptr<TTrafficLog> log) {
  std::lock_guard lock(FTrafficLock);
  FTrafficLog = std::move(log);
  FTracing.store(FTrafficLog != nullptr, std::memory_order_release);
}

std::shared_ptr<TTrafficLog> TRouterChannel::TrafficLog() const {
  std::lock_guard lock(FTrafficLock);
  return FTrafficLog;
}

void TRouterChannel::TraceToLog(TTrafficKind kind, std::string_view data) {
  // The log is held for the record only: a log stopped meanwhile closes once it is written.
  if (const std::shared_ptr<TTrafficLog> log = TrafficLog()) log->Record(kind, data);
}

}  // namespace kel
