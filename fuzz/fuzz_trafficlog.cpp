// A line traffic log from arbitrary bytes, read by both readers: the application's (log show) and
// the simulator's own (kelsim --replay). Neither may crash; every record the application's reader
// takes must come back the same when written and read again, and both readers must agree on the
// commands a log holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "router/TrafficLogFormat.h"
#include "router/TrafficLogSummary.h"
#include "sim/SimReplay.h"
#include "sim/SimReplayLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kel::TTrafficLogRead log = kel::ReadTrafficLog(text);
  (void)kel::TrafficSummaryText("fuzz", log);

  std::string again = kel::TrafficLogHeader("fuzz", "now");
  for (const auto& record : log.Records) again += kel::FormatTrafficRecord(record);
  const kel::TTrafficLogRead back = kel::ReadTrafficLog(again);
  if (!back.Error.empty() || back.Cut || back.Records.size() != log.Records.size()) std::abort();
  for (size_t k = 0; k < log.Records.size(); ++k) {
    if (back.Records[k].Kind != log.Records[k].Kind) std::abort();
    if (back.Records[k].Data != log.Records[k].Data) std::abort();
    if (back.Records[k].Micros != log.Records[k].Micros) std::abort();
  }

  const kelsim::TReplayScript script = kelsim::ReadReplayScript(again);
  size_t sent = 0;
  for (const auto& record : log.Records) sent += record.Kind == kel::TTrafficKind::Sent ? 1 : 0;
  if (script.Steps.size() != sent) std::abort();

  kelsim::TSimReplay replay(kelsim::ReadReplayScript(text));
  const auto now = kelsim::TSimReplay::Clock::now();
  replay.Start(now);
  replay.Receive(text.substr(0, 64), now);
  (void)replay.TakeDue(now + std::chrono::hours(1));
  return 0;
}
