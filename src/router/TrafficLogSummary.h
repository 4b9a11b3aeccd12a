// A readable summary of a line traffic log, for support: each operation and step with its length
// and what went over the line meanwhile, then the trouble the log shows (time-outs, commands sent
// again, line noise, a lost line, records left out, how the log ended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "router/TrafficLogFormat.h"

namespace kel {

// One stretch of the log: from an "op" or "status" record to the next one.
struct TTrafficStretch {
  int64_t StartMicros = 0;
  int64_t Micros = 0;  // how long it lasted
  TTrafficKind Kind = TTrafficKind::Operation;
  std::string Text;
  int Sent = 0;      // tx records
  int Received = 0;  // rx records
  size_t SentBytes = 0;
  size_t ReceivedBytes = 0;
  // tx records that repeat the one before them after its time-out (the same command twice on
  // purpose, as for the status block two controllers share, is no retry)
  int Retries = 0;
  int TimeOuts = 0;       // "timeout" records
  size_t NoiseBytes = 0;  // received bytes outside printable ASCII, CR and LF
};

struct TTrafficSummary {
  std::vector<TTrafficStretch> Stretches;  // the first one starts at 0 when the log does not
  TTrafficStretch Total;
  std::vector<std::string> Problems;  // "12.345678 timeout ... (during "op")", in log order
};

TTrafficSummary SummarizeTraffic(const TTrafficLogRead& log);
// The summary as `kelcfg log show` prints it; `fileName` heads it.
std::string TrafficSummaryText(const std::string& fileName, const TTrafficLogRead& log);

}  // namespace kel
