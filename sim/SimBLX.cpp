/*
 * Answers the doorbell module's level and sound commands. HandleCommand parses the number behind
 * the command letter, changes the stored level or the list of played sounds, emits a line about it
 * and queues the reply. The public accessors reach the same two fields under the module's mutex.
 */
#include "sim/SimBLX.h"

#include <stdexcept>
#include <string>

namespace kelsim {

namespace {

// A plain decimal number of one or two digits, without a leading zero.
bool ParseSmall(std::string_view text, int& value) {
  // With at most two digits the value stays at 99 or below and cannot overflow; "05" is refused,
  // "0" passes.
  if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

int TSimBLX::Level() const {
  std::lock_guard lk(Mutex());
  return FLevel;
}

void TSimBLX::SetLevel(int level) {
  if (level < 0 || level > kMaxAttenuation) throw std::out_of_range("level outside 0 to 30");
  std::lock_guard lk(Mutex());
  FLevel = level;
}

std::vector<int> TSimBLX::Played() const {
  std::lock_guard lk(Mutex());
  return FPlayed;
}

TSimOutcome TSimBLX::HandleCommand(std::string_view body, std::vector<TSimReply>& replies) {
  int n = 0;
  if (body.starts_with("L")) {
    // 40 lies outside the range but passes as the query, so "L31" is malformed while "L40" leaves
    // FLevel as it is.
    if (!ParseSmall(body.substr(1), n) || (n > kMaxAttenuation && n != kReadLevel))
      return {TSimVerdict::Malformed, "playback level is not 0 to 30 (or 40 to read it)"};
    if (n != kReadLevel) {
      FLevel = n;
      Emit("playback level " + std::string(n == 0 ? "" : "-") + std::to_string(n) + " dB");
    }
    replies.push_back({"#MP3L " + std::to_string(FLevel)});
    return {TSimVerdict::Handled, {}};
  }
  if (body.starts_with("P")) {
    if (!ParseSmall(body.substr(1), n) || n < 1 || n > kSounds)
      return {TSimVerdict::Malformed, "sound number is not 1 to 5"};
    FPlayed.push_back(n);
    Emit("sound " + std::to_string(n) + " triggered");
    replies.push_back({"#MP3T 0"});
    return {TSimVerdict::Handled, {}};
  }
  return {TSimVerdict::Malformed, "not a BLX3 command"};
}

}  // namespace kelsim
