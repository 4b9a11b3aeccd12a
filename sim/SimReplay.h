// Plays the router's side of a recorded session: each command the application sends is compared
// with the one recorded, and once it is complete the chunks recorded after it go back, each as
// long after the command as it came in the recording. The first command that differs ends the
// replay; the difference names the command, what was expected and what came, and where the
// command stands in the log.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "sim/SimReplayLog.h"

namespace kelsim {

class TSimReplay {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TSimReplay(TReplayScript script);

  // The line is open: the chunks recorded before the first command fall due from now.
  void Start(Clock::time_point now);
  // Bytes from the application, received at `now`. False once they differ from the recording.
  bool Receive(std::string_view bytes, Clock::time_point now);
  // The reply bytes due by `now`, in the recorded order.
  std::string TakeDue(Clock::time_point now);
  std::optional<Clock::time_point> NextDue() const;

  bool Differs() const { return !FDifference.empty(); }
  const std::string& Difference() const { return FDifference; }
  size_t CommandsMatched() const { return FStep; }
  size_t CommandCount() const { return FScript.Steps.size(); }
  // Every command came as recorded and every reply has gone out.
  bool Complete() const { return !Differs() && FStep == FScript.Steps.size() && FDue.empty(); }
  // The last command matched, for a verbose log ("command 12 (line 40): ~V\r").
  std::string Describe(size_t number) const;

 private:
  struct TDue {
    Clock::time_point At;
    std::string Bytes;
  };
  void Schedule(const std::vector<TReplayReply>& replies, Clock::time_point from);
  void NoteDifference(std::string_view rest);

  TReplayScript FScript;
  size_t FStep = 0;       // the command being received
  std::string FReceived;  // of it, so far (all matching)
  std::deque<TDue> FDue;  // in order; never earlier than the one before
  std::string FDifference;
};

// A protocol text for a message: CR, LF, backslash and other bytes outside printable ASCII
// escaped, between double quotes.
std::string QuotedBytes(std::string_view bytes);

}  // namespace kelsim
