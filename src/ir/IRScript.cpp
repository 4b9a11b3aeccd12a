#include "ir/IRScript.h"

#include <algorithm>
#include <charconv>

#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "router/CommandText.h"
#include "router/RouterInterface.h"

namespace kel {

void TIRScriptCommand_Serial::SetData(const uint8_t* bytes, int count) {
  // Null with a positive count must become 0 before the assign, which would otherwise read from a
  // null pointer.
  if (bytes == nullptr || count < 0) count = 0;
  Data.assign(bytes, bytes + count);
  Length = count;
}

void TIRScriptCommand_Serial::SetText(const std::string& text) {
  SetData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

// A negative Length is raised to 0 before the cast, which would otherwise make it huge. Length 10
// with 4 bytes of Data gives 4 bytes.
std::string TIRScriptCommand_Serial::GetText() const {
  // Length and Data are both public: never trust one to fit the other.
  const size_t n = std::min(static_cast<size_t>(std::max(Length, 0)), Data.size());
  return std::string(Data.begin(), Data.begin() + static_cast<std::ptrdiff_t>(n));
}

std::string TIRScriptCommand_Serial::GetTerminatedText() const {
  std::string text = GetText();
  // CR wins when both terminator bits are set.
  if (Flags & kSerialTermCR) {
    text += '\r';
  } else if (Flags & kSerialTermCRLF) {
    text += "\r\n";
  }
  return text;
}

namespace {

constexpr size_t kLibraryKeyRecordLength = 15;  // "ISK", type 2, code 4, key 2, "8000"

// Up to `count` characters from `pos`; fewer (or none) when the text ends first.
std::string_view Piece(std::string_view text, size_t pos, size_t count = std::string_view::npos) {
  // substr throws when `pos` lies past the end, so a short record needs this test to yield an
  // empty piece.
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

// The whole text as a number in `base`; `fallback` when it is empty, holds anything else or
// does not fit.
int ParseInt(std::string_view text, int base, int fallback) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 with ptr before
  // the end; comparing ptr with end rejects it.
  return (text.empty() || ec != std::errc() || ptr != end) ? fallback : value;
}

std::string EncodeSendKey(const TIRScriptCommand_SendKey& key, const TIRCodeLibrary& library) {
  const TIRDevice* device = key.Device;
  if (device == nullptr) return {};
  if (key.Learned) {
    const auto& learned = device->LearnedKeys;
    if (key.KeyIndex < 0 || key.KeyIndex >= static_cast<int>(learned.size()) ||
        !learned[key.KeyIndex])
      return {};
    return KeyCommandText(static_cast<uint16_t>(learned[key.KeyIndex]->ID));
  }
  if (device->CodeIndex < 0 || device->CodeIndex >= library.DeviceCodeCount()) return {};
  if (key.KeyIndex < 0 || key.KeyIndex >= library.KeyCodeCount()) return {};
  const CodeRec& rec = library.DeviceCodes[device->CodeIndex];
  return CodeCommandText(rec.DeviceType, rec.Code, library.KeyCodes[key.KeyIndex].KeyCode);
}

// A library key of type 00 and device code 0000 begins like a learned key; its record ends in
// the library form's "8000" where a learned key has "A0" and the key's number.
bool IsLibraryKeyRecord(std::string_view text) {
  // "ISK000000078000" is type 00, code 0000, key 07 and the ending at offset 11. The length is
  // compared first, so substr cannot throw on a short text.
  return text.size() == kLibraryKeyRecordLength && text.substr(11) == "8000";
}

std::unique_ptr<TIRScriptCommand> DecodeLearnedKey(std::string_view text, TIRDevice& owner) {
  // KeyIndex first holds the key's number, read as hex from offset 13 ("001F" gives 31), or -1
  // when it is unreadable. If no key of `owner` matches, it keeps that number and Device stays
  // null.
  auto key = std::make_unique<TIRScriptCommand_SendKey>(ParseInt(Piece(text, 13), 16, -1));
  key->Learned = true;
  const auto& learned = owner.LearnedKeys;
  for (size_t i = 0; i < learned.size(); ++i) {
    if (learned[i] && learned[i]->ID == key->KeyIndex) {
      // From here KeyIndex is a position, so the loop must stop: further rounds would compare IDs
      // with a position.
      key->KeyIndex = static_cast<int>(i);
      key->Device = &owner;
      break;
    }
  }
  return key;
}

std::unique_ptr<TIRScriptCommand> DecodeLibraryKey(std::string_view text, TIRDevice& owner,
                                                   const TIRCodeLibrary& library) {
  auto key = std::make_unique<TIRScriptCommand_SendKey>(-1);
  const std::string_view keyCode = Piece(text, 9, 2);
  key->KeyIndex = library.FindKeyCode(keyCode);
  // An owner without a library code takes the key with no comparison. Otherwise type and code must
  // both match: "ISK061234078000" binds only to a device of type 06 and code 1234.
  if (owner.CodeIndex == -1) {
    key->Device = &owner;
  } else if (owner.CodeIndex >= 0 && owner.CodeIndex < library.DeviceCodeCount()) {
    const CodeRec& rec = library.DeviceCodes[owner.CodeIndex];
    if (SameTextIgnoringCase(rec.DeviceType, Piece(text, 3, 2)) &&
        SameTextIgnoringCase(rec.Code, Piece(text, 5, 4)))
      key->Device = &owner;
  }
  return key;
}

}  // namespace

std::string EncodeScriptCommand(const TIRScriptCommand& command, const TIRCodeLibrary& library) {
  if (const auto* key = dynamic_cast<const TIRScriptCommand_SendKey*>(&command))
    return EncodeSendKey(*key, library);
  if (const auto* delay = dynamic_cast<const TIRScriptCommand_Delay*>(&command))
    return DelayCommandText(delay->Delay);
  if (const auto* wait = dynamic_cast<const TIRScriptCommand_WaitFor*>(&command)) {
    const std::string text = SerialWaitCommandText(wait->GetTerminatedText());
    return std::string(TrimTrailingChars(text, "\r"));
  }
  if (const auto* serial = dynamic_cast<const TIRScriptCommand_SendSerial*>(&command))
    return SerialCommandText(serial->GetTerminatedText());
  return {};
}

std::unique_ptr<TIRScriptCommand> DecodeScriptCommand(const std::string& text, TIRDevice& owner,
                                                      const TIRCodeLibrary& library) {
  const std::string_view view(text);
  if (StartsWithIgnoringCase(view, "CD")) {
    auto delay = std::make_unique<TIRScriptCommand_Delay>();
    // "CD500" gives 500; a missing or malformed number gives 0.
    delay->Delay = ParseInt(view.substr(2), 10, 0);
    return delay;
  }
  if (StartsWithIgnoringCase(view, "CS")) {
    auto serial = std::make_unique<TIRScriptCommand_SendSerial>();
    const std::string_view letter = Piece(view, 2, 1);
    if (letter == "C") serial->Flags |= kSerialTermCR;
    if (letter == "L") serial->Flags |= kSerialTermCRLF;
    std::string body(Piece(view, 3));
    // Drops one CR that ends the record, so "CSChello\r" gives the text "hello" with the CR flag.
    // A second CR before it would stay in the text.
    if (body.ends_with('\r')) body.pop_back();
    serial->SetText(body);
    return serial;
  }
  if (StartsWithIgnoringCase(view, "CW")) {
    auto wait = std::make_unique<TIRScriptCommand_WaitFor>();
    // No terminator letter is read here: everything after "CW" becomes text and Flags stays 0.
    wait->SetText(std::string(view.substr(2)));
    return wait;
  }
  // Must come before the plain "ISK" test, which matches learned keys as well.
  if (StartsWithIgnoringCase(view, "ISK000000") && !IsLibraryKeyRecord(view))
    return DecodeLearnedKey(view, owner);
  if (StartsWithIgnoringCase(view, "ISK")) return DecodeLibraryKey(view, owner, library);
  return nullptr;
}

}  // namespace kel
