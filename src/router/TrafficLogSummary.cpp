/*
 * Condenses a log that has been read into counts, lengths and a list of problems, and prints them
 * as text. SummarizeTraffic walks the records once, opening a new stretch at each operation or
 * status and counting traffic into the latest one. A second pass sets each stretch's length from
 * the start of the next and adds up the total. TrafficSummaryText puts the result under the file
 * name and a remark on how the reading ended.
 */
#include "router/TrafficLogSummary.h"

#include <cstdio>

namespace kel {

namespace {

// A carriage return or line feed is not counted, so "HQ" followed by a carriage return has no
// noise, while a byte of 0x00 or 0xFF counts as one.
size_t NoiseBytes(const std::string& bytes) {
  size_t n = 0;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 || c > 0x7E) && c != '\r' && c != '\n') ++n;
  }
  return n;
}

// Sums the counts only; SummarizeTraffic sets the total's length itself.
void Add(TTrafficStretch& to, const TTrafficStretch& from) {
  to.Sent += from.Sent;
  to.Received += from.Received;
  to.SentBytes += from.SentBytes;
  to.ReceivedBytes += from.ReceivedBytes;
  to.Retries += from.Retries;
  to.TimeOuts += from.TimeOuts;
  to.NoiseBytes += from.NoiseBytes;
}

// Reading the log turned its escapes back into raw bytes, so they are escaped again here; a line
// feed inside a text would otherwise split the report line.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c <= 0x7E) {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

std::string Seconds(int64_t micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(micros) / 1e6);
  return text;
}

std::string Counts(const TTrafficStretch& s) {
  std::string text = std::to_string(s.Sent) + " sent (" + std::to_string(s.SentBytes) +
                     " bytes), " + std::to_string(s.Received) + " received (" +
                     std::to_string(s.ReceivedBytes) + " bytes)";
  if (s.Retries > 0) text += ", " + std::to_string(s.Retries) + " sent again";
  if (s.TimeOuts > 0) text += ", " + std::to_string(s.TimeOuts) + " time-out(s)";
  if (s.NoiseBytes > 0) text += ", " + std::to_string(s.NoiseBytes) + " noise byte(s)";
  return text;
}

}  // namespace

TTrafficSummary SummarizeTraffic(const TTrafficLogRead& log) {
  TTrafficSummary summary;
  // Traffic before the first operation still belongs somewhere.
  summary.Stretches.push_back({0, 0, TTrafficKind::Operation, "(before any operation)"});
  std::string operation;
  // Points into log.Records, which does not change during the loop, so no command is copied.
  const std::string* lastSent = nullptr;
  bool timedOutSince = false;  // a time-out since the last tx: the same command again is a retry
  int64_t lastTime = 0;
  for (const TTrafficRecord& r : log.Records) {
    // Fetched anew for each record, because the push_back below may move the stretches and leave
    // an older reference dangling.
    TTrafficStretch& current = summary.Stretches.back();
    lastTime = r.Micros;
    const std::string when = TrafficSeconds(r.Micros) + " ";
    const std::string during = operation.empty() ? "" : " (during " + Quote(operation) + ")";
    switch (r.Kind) {
      case TTrafficKind::Operation:
      case TTrafficKind::Status:
        // A status opens a stretch of its own but leaves the operation in force, so later problems
        // still name it.
        if (r.Kind == TTrafficKind::Operation) operation = r.Data;
        summary.Stretches.push_back({r.Micros, 0, r.Kind, r.Data});
        break;
      case TTrafficKind::Sent:
        ++current.Sent;
        current.SentBytes += r.Data.size();
        // A command, a time-out and the same command again make one retry. The same command twice
        // with no time-out between them makes none, and neither does a different command after a
        // time-out.
        if (timedOutSince && lastSent && *lastSent == r.Data) ++current.Retries;
        lastSent = &r.Data;
        timedOutSince = false;
        break;
      case TTrafficKind::Received: {
        ++current.Received;
        current.ReceivedBytes += r.Data.size();
        const size_t noise = NoiseBytes(r.Data);
        current.NoiseBytes += noise;
        if (noise > 0)
          summary.Problems.push_back(when + "received " + std::to_string(noise) +
                                     " byte(s) of line noise" + during);
        break;
      }
      case TTrafficKind::Timeout:
        ++current.TimeOuts;
        timedOutSince = true;
        summary.Problems.push_back(when + "time-out: " + r.Data + during);
        break;
      case TTrafficKind::LineLost:
        summary.Problems.push_back(when + "the line was lost: " + Quote(r.Data) + during);
        break;
      case TTrafficKind::Note:
        summary.Problems.push_back(when + "note: " + r.Data + during);
        break;
      case TTrafficKind::End:
        if (!r.Data.empty()) summary.Problems.push_back(when + "ended: " + r.Data);
        break;
    }
  }
  // The opening stretch is dropped when nothing was sent or received in it, but kept when it is
  // the only one, so the list is never empty.
  if (summary.Stretches.front().Sent == 0 && summary.Stretches.front().Received == 0 &&
      summary.Stretches.size() > 1)
    summary.Stretches.erase(summary.Stretches.begin());
  for (size_t k = 0; k < summary.Stretches.size(); ++k) {
    TTrafficStretch& s = summary.Stretches[k];
    const int64_t end =
        k + 1 < summary.Stretches.size() ? summary.Stretches[k + 1].StartMicros : lastTime;
    // Stretches that start at 12 and 5,000,012 micros give the first a length of 5,000,000. The
    // reader does not check that times rise, so a step backwards counts as 0 rather than a
    // negative length.
    s.Micros = end > s.StartMicros ? end - s.StartMicros : 0;
    Add(summary.Total, s);
  }
  // Measured from the start of the log, not from the first record, so it can exceed the sum of the
  // stretches.
  summary.Total.Micros = lastTime;
  return summary;
}

std::string TrafficSummaryText(const std::string& fileName, const TTrafficLogRead& log) {
  const TTrafficSummary summary = SummarizeTraffic(log);
  std::string text = "log: " + fileName + "\n";
  text += "records: " + std::to_string(log.Records.size()) + " over " +
          Seconds(summary.Total.Micros) + "\n";
  // A log that stopped early usually lacks its end record too, so the more exact reasons are tried
  // first.
  if (!log.Error.empty())
    text += "read: stopped at " + log.Error + "; the summary covers the records before it\n";
  else if (log.Cut)
    text += "read: cut off in line " + std::to_string(log.CutLine) +
            " (the program ended before the log was closed); the summary covers the records "
            "before it\n";
  else if (!log.Ended())
    text += "read: no end record (the program ended before the log was closed)\n";
  text += "\noperations and steps (start, length, kind, text: traffic):\n";
  for (const auto& s : summary.Stretches) {
    char head[64];
    // The reader's limit of twelve digits for the seconds keeps each time within 19 characters, so
    // with the blanks at most 42 go into `head`.
    std::snprintf(head, sizeof head, "%12s  %10s  ", TrafficSeconds(s.StartMicros).c_str(),
                  Seconds(s.Micros).c_str());
    text += head + std::string(s.Kind == TTrafficKind::Operation ? "op     " : "status ") +
            Quote(s.Text) + ": " + Counts(s) + "\n";
  }
  text += "\ntotal: " + Counts(summary.Total) + "\n";
  text += "\nproblems: " + std::to_string(summary.Problems.size()) + "\n";
  for (const auto& p : summary.Problems) text += "  " + p + "\n";
  return text;
}

}  // namespace kel
