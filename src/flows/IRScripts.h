// Scripts played through the RAX-232 in a bay: one script command sent (the script editor's test
// run and the execution window), a whole script played with its pauses and a way to stop it, the
// texts both windows show for a command, and the single-key test of one icon.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flows/FlowEvents.h"
#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "model/Inputs.h"
#include "router/RouterInterface.h"

namespace kel {

// After each command of a script, so the module and the equipment keep up.
inline constexpr int kScriptCommandPauseMs = 500;

inline constexpr const char* kScriptDone = "Done.";
inline constexpr const char* kClickToSelectKey = "Click to select key.";

// The editor's command choices, in its list's order. A wait for serial text is not among them:
// played live it does nothing (the router cannot wait for the module's serial input).
inline constexpr const char* kScriptSendKey = "Send Key";
inline constexpr const char* kScriptSendSerial = "Send Serial String";
inline constexpr const char* kScriptDelay = "Delay";
inline constexpr int kNewDelayMs = 1000;  // a delay chosen in the editor starts at this

// Sends one script command to the module in `bay`: the module's result (0 = done; a wait for
// serial text gives 0 at once), or nothing when the command sends nothing (a send key without a
// device or a key it can send, a library key of a device without a library code).
std::optional<int> SendScriptCommand(TRouterInterface& router, const TIRCodeLibrary& library,
                                     const TIRScriptCommand& command, int bay);

// Tries one icon of `device` as the designer's Enter key does: its learned key, or its library
// key with the device's code. Nothing when the icon has no key the device can send.
std::optional<int> SendIconKey(TRouterInterface& router, const TIRCodeLibrary& library,
                               const TIRDevice& device, const TIRCommand& command, int bay);

// What the execution window shows while a command runs: "Send Key: <learned name>", "Send Key:
// <code> <name>", "Send Serial String: <text>", "Wait For Serial: <text>", "Delay: <ms>".
std::string ScriptCommandActivity(const TIRCodeLibrary& library, const TIRScriptCommand& command);

// The script editor's two columns for a command ("Command", "Parameters"); a wait for serial text
// shows neither. `inputs` names the device's input (may be null).
std::pair<std::string, std::string> ScriptRowTexts(const TIRCodeLibrary& library,
                                                   const TInputList* inputs,
                                                   const TIRScriptCommand& command);

// Plays the commands in order. Before each: stop when events.StopAsked says so, call
// `onCommand` with its position (the window shows which one runs), report its activity text;
// then send it (results are not looked at: a test run goes past a key that failed) and pause
// kScriptCommandPauseMs through Wait. A null command sends nothing but takes its step. True
// when every command was played, false when stopped.
bool PlayScriptCommands(TRouterInterface& router, const TIRCodeLibrary& library,
                        const std::vector<const TIRScriptCommand*>& commands, int bay,
                        const TFlowEvents& events,
                        const std::function<void(size_t)>& onCommand = {});
bool PlayScript(TRouterInterface& router, const TIRCodeLibrary& library, const TIRScript& script,
                int bay, const TFlowEvents& events);

}  // namespace kel
