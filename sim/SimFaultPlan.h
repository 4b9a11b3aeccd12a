// A fault plan: which replies of a session go wrong and how, written as "KIND@WHERE".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelsim {

enum class TSimFaultKind {
  Drop,        // the reply never comes
  Late,        // the reply comes Amount milliseconds late (what follows waits behind it)
  Cut,         // the reply loses its second half; its line end is kept
  Garble,      // one hexadecimal digit becomes another one, so the line still parses
  Noise,       // Amount random printable bytes and a CR go out before the reply
  PTT,         // a push-to-talk line goes out just before the reply
  Hangup,      // the line is cut: this reply and everything after it is lost, nothing is heard
  PowerCycle,  // the system restarts instead of sending this reply
};

// A reply is one line the system sends in answer to a command, counted from 1 over the session.
// In flashing mode every answer of the loader is a reply to the load command that opened the
// transfer: "FLASH START", each sector's "F" echo and checksum, each "N" or "E" acknowledgement
// and "FLASH DONE". Push-to-talk lines are not replies.
struct TSimFaultRule {
  enum class TWhere {
    Reply,   // KIND@N: the Nth reply of the session
    Prefix,  // KIND@~PREFIX#K: the Kth reply to a command that starts with PREFIX ("~" included)
    Random,  // KIND@random:P: each reply with probability P
  };
  TSimFaultKind Kind = TSimFaultKind::Drop;
  int Amount = 0;  // Late: milliseconds; Noise: bytes
  TWhere Where = TWhere::Reply;
  long long Number = 1;  // Reply: N; Prefix: K (both from 1)
  std::string Prefix;
  double Probability = 0;
};

// Parses a rule; on failure returns nothing and says why in `error`.
std::optional<TSimFaultRule> ParseFaultRule(std::string_view text, std::string& error);
// The rule in the form it is parsed from.
std::string FaultRuleText(const TSimFaultRule& rule);
// The kind part alone: "drop", "late:6000", ...
std::string FaultKindText(const TSimFaultRule& rule);

}  // namespace kelsim
