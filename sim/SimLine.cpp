/*
 * Steps each received byte through a state machine whose state and buffers outlive the Feed call,
 * so a command split over several reads still comes out whole. Events are appended to the caller's
 * vector in stream order, and a CR returns the machine to Idle from every state. EscapeForLog
 * stands apart and only makes text printable.
 */
#include "sim/SimLine.h"

#include <cstdio>

namespace kelsim {

namespace {
constexpr uint8_t kCR = 13;
constexpr size_t kOverLongShown = 40;
}  // namespace

void TSimLineSplitter::Feed(const uint8_t* data, size_t len, std::vector<TSimLineEvent>& events) {
  for (size_t i = 0; i < len; ++i) {
    const uint8_t b = data[i];
    switch (state_) {
      case TState::Idle:
        if (b == '~') {
          state_ = TState::InCommand;
          command_.assign(1, '~');
          stray_.clear();
          strayPrintable_ = false;
        } else if (b == kCR) {
          if (strayPrintable_) events.push_back({TSimLineEvent::TKind::StrayText, stray_});
          stray_.clear();
          strayPrintable_ = false;
        } else {
          // Spaces and control bytes do not make a run reportable, so an LF left over between two
          // CRs raises no event.
          if (b > ' ' && b < 127) strayPrintable_ = true;
          if (stray_.size() < kStrayKept) stray_.push_back(static_cast<char>(b));
        }
        break;
      case TState::InCommand:
        if (b == kCR) {
          events.push_back({TSimLineEvent::TKind::Command, std::move(command_)});
          command_.clear();
          state_ = TState::Idle;
        } else if (command_.size() == kMaxCommandLength) {
          // The byte that finds 300 characters stored is dropped too; a command of exactly 300
          // passes if its CR comes next.
          events.push_back({TSimLineEvent::TKind::OverLong, command_.substr(0, kOverLongShown)});
          command_.clear();
          state_ = TState::Discarding;
        } else {
          command_.push_back(static_cast<char>(b));
        }
        break;
      case TState::Discarding:
        if (b == kCR) state_ = TState::Idle;
        break;
    }
  }
}

std::string EscapeForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Without the cast, bytes from 0x80 up could be negative; 0xE9 becomes \xE9.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace kelsim
