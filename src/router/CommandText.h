// The texts of the commands that address a controller or a module in a bay, built without a
// line: the script table stores them, the transfers send them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "router/RouterTypes.h"

namespace kel {

// --- Controllers ---
char SettingsLetter(TVOKID id);    // 'A'..'H'
char ControllerLetter(TVOKID id);  // 'a'..'d'
inline bool IsSubZone(TVOKID id) {
  return Ord(id) >= 4;
}
// "~F" + Text + two upper-case hex digits of Text's byte sum mod 256 + CR.
std::string ChecksummedCommand(std::string_view text);

// --- Modules in the expansion bays ---
std::string BayPrefix(int bay);  // "~EA" .. "~ED" for bays 1 = A .. 4 = D; empty for any other

// The module commands without bay prefix and closing CR: the records of the script table.
std::string KeyCommandText(uint16_t keyId);  // "ISK00000000A0" + the ID in 4 hex digits
std::string CodeCommandText(const std::string& deviceType, const std::string& deviceCode,
                            const std::string& keyCode);  // "ISK" ... "8000"
std::string DelayCommandText(int milliseconds);           // "CD" + milliseconds
// "CS" + line-end letter (N none, C CR, L CR LF) + the text without its line end; empty for an
// empty text.
std::string SerialCommandText(const std::string& text);
std::string SerialWaitCommandText(const std::string& text);  // "CW" + the text

// Module command texts as sent: the prefix of the bay, the text, a CR (not after a wait). Any
// other bay gives an empty text.
std::string BuildKeyCommand(uint16_t keyId, int bay);
std::string BuildCodeCommand(const std::string& deviceType, const std::string& deviceCode, int bay,
                             const std::string& keyCode);
std::string BuildDelayCommand(int milliseconds, int bay);
std::string BuildSerialCommand(const std::string& text, int bay);
std::string BuildSerialWaitCommand(const std::string& text, int bay);  // no CR added

}  // namespace kel
