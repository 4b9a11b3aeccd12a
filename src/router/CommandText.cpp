// Controller and module command texts.
#include "router/CommandText.h"

#include "base/Hex.h"
#include "base/SplitFields.h"

namespace kel {

namespace {

constexpr char kCR = 13;

}  // namespace

char SettingsLetter(TVOKID id) {
  return static_cast<char>('A' + Ord(id));
}

// A sub-zone shares the letter of the controller four below it: ordinals 1 and 5 both give 'b'.
char ControllerLetter(TVOKID id) {
  return static_cast<char>('a' + Ord(id) % 4);
}

// The sum covers the text alone, without the "~F", and keeps its low byte: "AB" adds up to 65 + 66
// = 131, so the command is "~FAB83" and a CR.
std::string ChecksummedCommand(std::string_view text) {
  int sum = 0;
  for (char c : text) sum += static_cast<uint8_t>(c);
  return "~F" + std::string(text) + HexByte(static_cast<uint8_t>(sum)) + "\r";
}

// The empty result for a bad bay is what ForBay tests to drop the whole command.
std::string BayPrefix(int bay) {
  if (bay < 1 || bay > 4) return {};
  return std::string("~E") + static_cast<char>('A' + bay - 1);
}

std::string KeyCommandText(uint16_t keyId) {
  return "ISK00000000A0" + HexWord(keyId);
}

std::string CodeCommandText(const std::string& deviceType, const std::string& deviceCode,
                            const std::string& keyCode) {
  return "ISK" + deviceType + deviceCode + keyCode + "8000";
}

std::string DelayCommandText(int milliseconds) {
  return "CD" + std::to_string(milliseconds);
}

std::string SerialCommandText(const std::string& text) {
  if (text.empty()) return {};
  // The letter replaces the line end that is trimmed off below: "On" with CR LF becomes "CSLOn",
  // and a lone CR becomes just "CSC".
  char letter = 'N';
  if (text.size() == 1)
    letter = text[0] == kCR ? 'C' : 'N';
  else if (text.ends_with("\r\n"))
    letter = 'L';
  else if (text.back() == kCR)
    letter = 'C';
  return "CS" + std::string(1, letter) + std::string(TrimTrailingChars(text, "\r\n"));
}

std::string SerialWaitCommandText(const std::string& text) {
  return "CW" + text;
}

namespace {

// The bay's prefix, the text and (unless it is a wait) a CR; nothing for a bad bay or no text.
std::string ForBay(int bay, const std::string& text, bool closeWithCR = true) {
  const std::string prefix = BayPrefix(bay);
  // Of the texts built here only a serial command can be empty; the others start with fixed
  // letters, so for them the bay decides.
  if (prefix.empty() || text.empty()) return {};
  return closeWithCR ? prefix + text + kCR : prefix + text;
}

}  // namespace

// Key 0x0012 in bay 2 gives "~EBISK00000000A00012" and a CR.
std::string BuildKeyCommand(uint16_t keyId, int bay) {
  return ForBay(bay, KeyCommandText(keyId));
}

std::string BuildCodeCommand(const std::string& deviceType, const std::string& deviceCode, int bay,
                             const std::string& keyCode) {
  return ForBay(bay, CodeCommandText(deviceType, deviceCode, keyCode));
}

std::string BuildDelayCommand(int milliseconds, int bay) {
  return ForBay(bay, DelayCommandText(milliseconds));
}

std::string BuildSerialCommand(const std::string& text, int bay) {
  return ForBay(bay, SerialCommandText(text));
}

// The text goes out as given, line end included, unlike a serial command's: "OK" in bay 1 gives
// "~EACWOK".
std::string BuildSerialWaitCommand(const std::string& text, int bay) {
  return ForBay(bay, SerialWaitCommandText(text), false);
}

}  // namespace kel
