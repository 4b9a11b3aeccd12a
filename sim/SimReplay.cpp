/*
 * Matches the bytes that come in against the recorded commands and queues the recorded answers by
 * due time. Receive walks the steps and hands a completed command's replies to Schedule, and
 * TakeDue empties the queue as time passes. No clock is read here: the caller passes the time in,
 * and calls Start first so that the opening chunks are queued ahead of the answers.
 */
#include "sim/SimReplay.h"

#include <algorithm>

#include "sim/SimLine.h"

namespace kelsim {

namespace {

constexpr size_t kShownAfterDifference = 64;  // bytes of what came instead, at most

}  // namespace

std::string QuotedBytes(std::string_view bytes) {
  return "\"" + EscapeForLog(bytes) + "\"";
}

TSimReplay::TSimReplay(TReplayScript script) : FScript(std::move(script)) {}

void TSimReplay::Start(Clock::time_point now) {
  Schedule(FScript.Opening, now);
}

void TSimReplay::Schedule(const std::vector<TReplayReply>& replies, Clock::time_point from) {
  for (const auto& reply : replies) {
    Clock::time_point at = from + reply.After;
    // A reply never overtakes one recorded before it.
    if (!FDue.empty()) at = std::max(at, FDue.back().At);
    FDue.push_back({at, reply.Bytes});
  }
}

bool TSimReplay::Receive(std::string_view bytes, Clock::time_point now) {
  for (size_t k = 0; k < bytes.size() && !Differs(); ++k) {
    if (FStep >= FScript.Steps.size()) {
      NoteDifference(bytes.substr(k));
      break;
    }
    const TReplayStep& step = FScript.Steps[FStep];
    // FReceived.size() is the index of the next expected byte. It stays inside Command because a
    // full match clears FReceived, and because ReadBytes refuses a record of zero bytes.
    if (bytes[k] != step.Command[FReceived.size()]) {
      NoteDifference(bytes.substr(k));
      break;
    }
    FReceived += bytes[k];
    if (FReceived.size() == step.Command.size()) {
      Schedule(step.Replies, now);
      FReceived.clear();
      ++FStep;
    }
  }
  return !Differs();
}

// Must run while FStep and FReceived still stand where the match failed, since both go into the
// text. With "~V\r" expected and "~X\r" received, FReceived is "~", so the message says byte 2 and
// shows "~X\r" as what came.
void TSimReplay::NoteDifference(std::string_view rest) {
  // What came instead: the command so far and the rest of the chunk up to its CR.
  std::string got = FReceived;
  for (const char c : rest) {
    if (got.size() >= FReceived.size() + kShownAfterDifference) break;
    got += c;
    if (c == '\r') break;
  }
  // Past the last step there is no recorded command to quote, and indexing Steps would run off its
  // end.
  if (FStep >= FScript.Steps.size()) {
    FDifference = "the application sent more than the recording: after its " +
                  std::to_string(FScript.Steps.size()) + " command(s) came " + QuotedBytes(got);
    return;
  }
  const TReplayStep& step = FScript.Steps[FStep];
  FDifference = "command " + std::to_string(step.Number) + " of " +
                std::to_string(FScript.Steps.size()) + " (log line " + std::to_string(step.Line) +
                (step.Operation.empty() ? "" : ", during \"" + step.Operation + "\"") +
                ") differs at byte " + std::to_string(FReceived.size() + 1) + ": expected " +
                QuotedBytes(step.Command) + ", got " + QuotedBytes(got);
}

std::string TSimReplay::TakeDue(Clock::time_point now) {
  std::string out;
  while (!FDue.empty() && FDue.front().At <= now) {
    out += FDue.front().Bytes;
    FDue.pop_front();
  }
  return out;
}

std::optional<TSimReplay::Clock::time_point> TSimReplay::NextDue() const {
  if (FDue.empty()) return std::nullopt;
  return FDue.front().At;
}

std::string TSimReplay::Describe(size_t number) const {
  if (number == 0 || number > FScript.Steps.size()) return {};
  const TReplayStep& step = FScript.Steps[number - 1];
  return "command " + std::to_string(number) + " (log line " + std::to_string(step.Line) +
         "): " + QuotedBytes(step.Command);
}

}  // namespace kelsim
