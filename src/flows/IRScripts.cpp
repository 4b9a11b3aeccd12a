/*
 * Turns each command of an IR script into a call on the router's bay interface and into the texts
 * shown for it. The kind of a command is found by trying casts in turn, and a kind that matches
 * none of them sends nothing and gives empty text. Sending and describing share the same
 * bounds-checked key lookups, so a stale index gives a null key in both. Playing a script runs
 * these pieces in a fixed order for each command: stop check, position callback, activity text,
 * send, pause.
 */
#include "flows/IRScripts.h"

#include "ir/IRDeviceEdit.h"

namespace kel {
namespace {

// The size is cast to int so that a negative index, such as the -1 of a key not chosen yet,
// compares as negative and is refused. The pointer still belongs to the device, so it must not
// outlive the device's key list.
const TLearnedKey* LearnedKeyAt(const TIRDevice& device, int index) {
  if (index < 0 || index >= static_cast<int>(device.LearnedKeys.size())) return nullptr;
  return device.LearnedKeys[static_cast<size_t>(index)].get();
}

const KeyRec* LibraryKeyAt(const TIRCodeLibrary& library, int index) {
  if (index < 0 || index >= library.KeyCodeCount()) return nullptr;
  return &library.KeyCodes[static_cast<size_t>(index)];
}

const CodeRec* DeviceCodeOf(const TIRCodeLibrary& library, const TIRDevice& device) {
  if (device.CodeIndex < 0 || device.CodeIndex >= library.DeviceCodeCount()) return nullptr;
  return &library.DeviceCodes[static_cast<size_t>(device.CodeIndex)];
}

// A key of `device`: learned by its number, or from the library with the device's code. An index
// outside its list sends nothing rather than some other key.
std::optional<int> SendDeviceKey(TRouterInterface& router, const TIRCodeLibrary& library,
                                 const TIRDevice& device, bool learned, int keyIndex, int bay) {
  // The flag decides which list the index counts in: the same number means one key among the
  // device's learned keys and another in the library.
  if (learned) {
    const TLearnedKey* key = LearnedKeyAt(device, keyIndex);
    if (!key) return std::nullopt;
    // The module is given the key's ID, not its place in the list: a key at index 0 with ID 7 is
    // sent as 7.
    return router.Bays().SendIRKey(static_cast<uint16_t>(key->ID), bay);
  }
  const KeyRec* key = LibraryKeyAt(library, keyIndex);
  const CodeRec* code = DeviceCodeOf(library, device);
  // A library key needs both halves, the key's own code and the device's type and code, so a
  // device without a library code sends nothing even when the key index is good.
  if (!key || !code) return std::nullopt;
  return router.Bays().SendIRCode(code->DeviceType, code->Code, bay, key->KeyCode);
}

}  // namespace

std::optional<int> SendScriptCommand(TRouterInterface& router, const TIRCodeLibrary& library,
                                     const TIRScriptCommand& command, int bay) {
  if (const auto* send = dynamic_cast<const TIRScriptCommand_SendKey*>(&command)) {
    if (!send->Device) return std::nullopt;
    return SendDeviceKey(router, library, *send->Device, send->Learned, send->KeyIndex, bay);
  }
  // The terminated form of the text goes out to the equipment, while the two text functions below
  // show the plain GetText form.
  if (const auto* serial = dynamic_cast<const TIRScriptCommand_SendSerial*>(&command))
    return router.Bays().SendSerialString(serial->GetTerminatedText(), bay);
  if (const auto* wait = dynamic_cast<const TIRScriptCommand_WaitFor*>(&command))
    return router.Bays().WaitForSerialString(wait->GetText(), bay);
  if (const auto* delay = dynamic_cast<const TIRScriptCommand_Delay*>(&command))
    return router.Bays().ExecuteDelay(delay->Delay, bay);
  return std::nullopt;
}

std::optional<int> SendIconKey(TRouterInterface& router, const TIRCodeLibrary& library,
                               const TIRDevice& device, const TIRCommand& command, int bay) {
  return SendDeviceKey(router, library, device, command.Learned, command.KeyIndex, bay);
}

std::string ScriptCommandActivity(const TIRCodeLibrary& library, const TIRScriptCommand& command) {
  if (const auto* send = dynamic_cast<const TIRScriptCommand_SendKey*>(&command)) {
    std::string text = "Send Key: ";
    if (send->Learned) {
      // A learned key can only be named through its device, so without one the text stays "Send
      // Key: ". The library key below is looked up without the device.
      const TLearnedKey* key = send->Device ? LearnedKeyAt(*send->Device, send->KeyIndex) : nullptr;
      if (key) text += key->Name;
    } else if (const KeyRec* key = LibraryKeyAt(library, send->KeyIndex)) {
      text += key->KeyCode + " " + key->Name;
    }
    return text;
  }
  if (const auto* serial = dynamic_cast<const TIRScriptCommand_SendSerial*>(&command))
    return "Send Serial String: " + serial->GetText();
  if (const auto* wait = dynamic_cast<const TIRScriptCommand_WaitFor*>(&command))
    return "Wait For Serial: " + wait->GetText();
  if (const auto* delay = dynamic_cast<const TIRScriptCommand_Delay*>(&command))
    return "Delay: " + std::to_string(delay->Delay);
  return {};
}

std::pair<std::string, std::string> ScriptRowTexts(const TIRCodeLibrary& library,
                                                   const TInputList* inputs,
                                                   const TIRScriptCommand& command) {
  if (const auto* send = dynamic_cast<const TIRScriptCommand_SendKey*>(&command)) {
    // Without a device or a chosen key the second column invites a click. Another index outside
    // its list gets past this test and shows the input and device with no key name after them.
    if (!send->Device || send->KeyIndex == -1) return {kScriptSendKey, kClickToSelectKey};
    const TIRDevice& device = *send->Device;
    // The input is optional: with input "Den", description "Plasma" and key "Mute" the text is
    // "Den (Plasma) Mute", and without an input it starts at the space before the bracket.
    const TInput* input = inputs ? DeviceInput(device, *inputs) : nullptr;
    std::string text = (input ? input->Name : std::string()) + " (" + device.Description + ") ";
    if (send->Learned) {
      if (const TLearnedKey* key = LearnedKeyAt(device, send->KeyIndex)) text += key->Name;
    } else if (const KeyRec* key = LibraryKeyAt(library, send->KeyIndex)) {
      const int type = DeviceTypeIndex(DeviceTypeCode(library, device));
      // A key the file gives no label for this type is known by its name.
      const bool labelled = type >= 0 && !key->Labels[static_cast<size_t>(type)].empty();
      // The type must be tested before it is used as an index into Labels, because a device type
      // that is not found gives a negative one.
      text += labelled ? key->Labels[static_cast<size_t>(type)] : key->Name;
    }
    return {kScriptSendKey, text};
  }
  if (const auto* serial = dynamic_cast<const TIRScriptCommand_SendSerial*>(&command))
    return {kScriptSendSerial, serial->GetText()};
  if (const auto* delay = dynamic_cast<const TIRScriptCommand_Delay*>(&command))
    return {kScriptDelay, std::to_string(delay->Delay) + " ms"};
  return {};
}

bool PlayScriptCommands(TRouterInterface& router, const TIRCodeLibrary& library,
                        const std::vector<const TIRScriptCommand*>& commands, int bay,
                        const TFlowEvents& events, const std::function<void(size_t)>& onCommand) {
  for (size_t i = 0; i < commands.size(); ++i) {
    // A stop is looked at only here, between commands. One asked for during a pause takes effect
    // before the next command, and one asked for during the last pause still ends in true.
    if (StopAsked(events)) return false;
    if (onCommand) onCommand(i);
    if (const TIRScriptCommand* command = commands[i]) {
      Say(router, events, ScriptCommandActivity(library, *command));
      SendScriptCommand(router, library, *command, bay);
    }
    // The pause also follows a null command and the last one, so three entries always include
    // three pauses, 1500 ms in all.
    Wait(router, events, kScriptCommandPauseMs);
  }
  return true;
}

bool PlayScript(TRouterInterface& router, const TIRCodeLibrary& library, const TIRScript& script,
                int bay, const TFlowEvents& events) {
  // These are borrowed pointers, so the script must keep its commands in place until playing
  // returns.
  std::vector<const TIRScriptCommand*> commands;
  for (const auto& command : script.Commands) commands.push_back(command.get());
  return PlayScriptCommands(router, library, commands, bay, events);
}

}  // namespace kel
