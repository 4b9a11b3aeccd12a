// kelsim's own reader of the line traffic log, for playing the router's side back. It reads the
// records it needs (what the application sent, what came back, the operation in progress) and
// nothing of the application's code: it is the other end of the line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelsim {

struct TReplayReply {
  std::chrono::microseconds After{0};  // since the command before it was sent
  std::string Bytes;
  size_t Line = 0;  // in the log
};

// One command (one "tx" record: a command or a block as the application wrote it) and the chunks
// the router sent back before the next one.
struct TReplayStep {
  size_t Number = 0;      // from 1
  size_t Line = 0;        // in the log
  std::string Operation;  // the operation in progress, as the log writes it
  std::string Command;
  std::vector<TReplayReply> Replies;
};

struct TReplayScript {
  std::vector<TReplayReply> Opening;  // chunks received before the first command
  std::vector<TReplayStep> Steps;
  // What limits the replay: a cut-off or damaged log (played up to there), records left out.
  std::vector<std::string> Warnings;
  std::string Error;  // not a traffic log at all: nothing to play
};

TReplayScript ReadReplayScript(std::string_view logText);

// A log is read whole, up to this bound: hours of traffic at 9600 baud stay far below it.
inline constexpr uint64_t kReplayLogLimit = 256ull * 1024 * 1024;

// The whole log file, or false with `error` naming the file and the reason. Only a regular file
// within the limit is read: a FIFO or a device is refused by what it is, without waiting on it.
bool ReadReplayLogFile(const std::string& fileName, std::string& text, std::string& error,
                       uint64_t limit = kReplayLogLimit);

}  // namespace kelsim
