// Cuts the byte stream from the application into commands and framing problems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelsim {

struct TSimLineEvent {
  enum class TKind {
    Command,    // Text: from "~" up to, not including, the CR
    OverLong,   // a command ran past kMaxCommandLength without a CR; Text: its start
    StrayText,  // printable text ended by a CR without a "~" before it; Text: that text
  };
  TKind Kind;
  std::string Text;
};

// A command starts at "~" and ends at the first CR; every byte between belongs to it (a module
// serial string may well hold a "~"). Bytes outside a command are line noise and are dropped,
// except that a run of them holding printable text and ending in a CR is reported: that is a
// command whose "~" is missing. An over-long command is discarded up to its CR.
class TSimLineSplitter {
 public:
  static constexpr size_t kMaxCommandLength = 300;  // without the CR

  void Feed(const uint8_t* data, size_t len, std::vector<TSimLineEvent>& events);

 private:
  enum class TState { Idle, InCommand, Discarding };
  static constexpr size_t kStrayKept = 64;  // enough of a stray run to recognise it in a log

  TState FState = TState::Idle;
  std::string FCommand;
  std::string FStray;
  bool FStrayPrintable = false;
};

// The text with control and non-ASCII bytes written as \r, \n or \xNN, for logs.
std::string EscapeForLog(std::string_view text);

}  // namespace kelsim
