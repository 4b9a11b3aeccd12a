// Trying and learning keys through the RAX-232 in a bay: the device dialog's key test, and the
// learn dialog's two methods (store the key in the module, or only show its code) and its test.
// Each returns the texts the dialog shows; nothing here changes the device.
#pragma once

#include <string>

#include "ir/IRCodeLibrary.h"
#include "ir/IRDeviceEdit.h"
#include "router/RouterInterface.h"

namespace kel {

inline constexpr const char* kLearnBegin = "Begin transmitting key now...";
inline constexpr const char* kLearnError = "Error reading key. Error code(s) shown below.";
inline constexpr const char* kLearnSaved = "Key saved successfully.";
inline constexpr const char* kLearnDecoded = "Key decoded successfully. Hex data shown below.";
inline constexpr const char* kLearnUploadFailed = "Could not read IR key, try again. (6)";
inline constexpr const char* kLearnedKeySent = "Key transmitted successfully.";
inline constexpr const char* kKeyDeleteFailed = "Internal error, key could not be deleted.";
inline constexpr const char* kLibraryKeyDelete =
    "Cannot delete pre-defined standard key codes. Only learned keys can be deleted. In this list, "
    "learned key codes are indicated by green text.";

// "Could not read IR key, try again.(n)", as the module's error comes.
std::string LearnFailedText(int error);
// "Error transmitting key. Error code: (n)".
std::string LearnedKeySendFailedText(int error);
// "The key could not be transmitted. Error code (n)".
std::string KeySendFailedText(int error);

struct TLearnResult {
  bool Learned = false;  // stored in the module under NewID
  int NewID = 0;
  std::string Status;  // the status line
  std::string Memo;    // the text under it
};

// The module learns the key the installer sends it and stores it as MaxLearnedKeyID + 1. The
// caller has checked the memory is not full (LearnedKeyMemoryFull).
TLearnResult LearnKeyIntoModule(TRouterInterface& router, int maxLearnedKeyID, int bay);
// The module learns the key and uploads its code, which the memo shows; nothing is stored.
TLearnResult LearnKeyCode(TRouterInterface& router, int bay);
// Sends the learned key numbered id; the status text either way.
std::string TestLearnedKey(TRouterInterface& router, int id, int bay);

// Sends a key of the device's list: a learned item by its number, a library item with the type
// and device code shown (so codes can be tried before they are accepted). Empty when it went out,
// else the text to show.
std::string TestKey(TRouterInterface& router, const TIRCodeLibrary& library,
                    const TKeyListItem& item, const std::string& typeCode,
                    const std::string& deviceCode, int bay);

}  // namespace kel
