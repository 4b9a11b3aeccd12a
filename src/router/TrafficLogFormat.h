// The line traffic log's text format: one record a line, readable by a person and by a program.
//
//   # KEL line traffic, format 1
//   # program: kelcfg 1.4.0
//   # started: 2026-12-14 20:23:46 UTC
//       0.000012 op Connecting...
//       0.000140 tx 3 7E 56 0D | ~V.
//       0.061377 rx 9 48 51 20 32 2E 30 2E 33 0D | HQ 2.0.3.
//       5.061950 timeout state 11 after 5000 ms
//      31.204400 end
//
// A record is the seconds since the log started (monotonic, six decimals), a kind and its data,
// ended by LF. "tx" and "rx" carry the byte count, the bytes in upper-case hex and, after " | ",
// the same bytes as text (a '.' for each byte outside printable ASCII; readers ignore it). The
// other kinds carry one text, with every byte outside printable ASCII and the backslash written as
// \xNN. Lines that start with '#' are comments; the first line names the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

enum class TTrafficKind {
  Sent,       // "tx": bytes handed to the line, one record per command or block written
  Received,   // "rx": a chunk as the port delivered it
  Operation,  // "op": the operation in progress from here on (a flow's activity text)
  Status,     // "status": a status text the router interface or a flow reported
  Timeout,    // "timeout": a wait for a reply ended without one
  LineLost,   // "lost": the line went away
  Note,       // "note": the log's own remarks (records left out, a write that failed)
  End,        // "end": the log was closed; its text says why when not a normal end
};

struct TTrafficRecord {
  int64_t Micros = 0;  // since the log started
  TTrafficKind Kind = TTrafficKind::Note;
  std::string Data;  // the bytes of tx / rx, else the text
};

inline constexpr std::string_view kTrafficLogFirstLine = "# KEL line traffic, format 1";
// A log is read whole, up to this bound: hours of traffic at 9600 baud stay far below it.
inline constexpr uint64_t kTrafficLogFileLimit = 256ull * 1024 * 1024;

// The comment lines that open a log; `started` is the wall-clock time, for people.
std::string TrafficLogHeader(std::string_view program, std::string_view started);
// One record as a line, LF included.
std::string FormatTrafficRecord(const TTrafficRecord& record);

struct TTrafficLogRead {
  std::vector<TTrafficRecord> Records;  // every whole record up to the first fault or the cut
  std::vector<size_t> LineNumbers;      // the line of each record, from 1
  // The last line has no LF: the log was cut off there (the program ended before writing it
  // whole). Every record before it is kept.
  bool Cut = false;
  size_t CutLine = 0;
  // The first line that is not a record ("line N: why"); reading stopped there.
  std::string Error;
  size_t ErrorLine = 0;
  bool Ended() const { return !Records.empty() && Records.back().Kind == TTrafficKind::End; }
};

// Reads a whole log. Never throws on bad input: what is not a record ends the reading with Error.
TTrafficLogRead ReadTrafficLog(std::string_view text);

// "12.345678": Micros as the log writes them.
std::string TrafficSeconds(int64_t micros);

}  // namespace kel
