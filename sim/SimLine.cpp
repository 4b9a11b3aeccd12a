/*
 * Splits incoming bytes into events and makes text readable for logs. Feed keeps its state in the
 * members, so a command may be spread over several calls. It collects bytes from "~" to CR, then
 * returns to idle; a command that grows too long is reported at once and the rest is skipped up to
 * the CR.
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
    switch (FState) {
      case TState::Idle:
        if (b == '~') {
          FState = TState::InCommand;
          FCommand.assign(1, '~');
          FStray.clear();
          FStrayPrintable = false;
        } else if (b == kCR) {
          // Noise without a visible character, such as spaces or a lone CR, goes unreported.
          if (FStrayPrintable) events.push_back({TSimLineEvent::TKind::StrayText, FStray});
          FStray.clear();
          FStrayPrintable = false;
        } else {
          if (b > ' ' && b < 127) FStrayPrintable = true;
          if (FStray.size() < kStrayKept) FStray.push_back(static_cast<char>(b));
        }
        break;
      case TState::InCommand:
        if (b == kCR) {
          events.push_back({TSimLineEvent::TKind::Command, std::move(FCommand)});
          FCommand.clear();
          FState = TState::Idle;
        } else if (FCommand.size() == kMaxCommandLength) {
          // A command of exactly 300 characters passes, as its CR is tested first; a 301st
          // character leads here.
          events.push_back({TSimLineEvent::TKind::OverLong, FCommand.substr(0, kOverLongShown)});
          FCommand.clear();
          FState = TState::Discarding;
        } else {
          FCommand.push_back(static_cast<char>(b));
        }
        break;
      case TState::Discarding:
        if (b == kCR) FState = TState::Idle;
        break;
    }
  }
}

std::string EscapeForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      // Doubled so that a real backslash cannot be mistaken for an escape.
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
