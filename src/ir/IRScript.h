// Scripts: what an icon can play instead of sending one key, and the text form of each script
// command in the module's script table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel {

class TIRDevice;
class TIRCodeLibrary;

// Serial command flags. Only the two terminators change what is sent or stored.
inline constexpr uint32_t kSerialTermNone = 0x1000;
inline constexpr uint32_t kSerialTermCR = 0x2000;
inline constexpr uint32_t kSerialTermCRLF = 0x4000;
inline constexpr uint32_t kSerialInterpretHex = 0x8000;

// The kind of a command is its class.
class TIRScriptCommand {
 public:
  virtual ~TIRScriptCommand() = default;
  uint32_t Flags = 0;
};

class TIRScriptCommand_SendKey : public TIRScriptCommand {
 public:
  explicit TIRScriptCommand_SendKey(int keyIndex = -1) : KeyIndex(keyIndex) {}
  int KeyIndex = -1;  // key table index, or position in Device->LearnedKeys when Learned
  bool Learned = false;
  TIRDevice* Device = nullptr;  // not owned
};

class TIRScriptCommand_Serial : public TIRScriptCommand {
 public:
  std::vector<uint8_t> Data;
  int Length = 0;

  void SetData(const uint8_t* bytes, int count);  // no bytes or a negative count: empty
  void SetText(const std::string& text);
  std::string GetText() const;  // at most Length bytes of Data
  // The text followed by CR (0x2000) or else CR LF (0x4000).
  std::string GetTerminatedText() const;
};

class TIRScriptCommand_SendSerial : public TIRScriptCommand_Serial {};
class TIRScriptCommand_WaitFor : public TIRScriptCommand_Serial {};

class TIRScriptCommand_Delay : public TIRScriptCommand {
 public:
  int Delay = 0;  // milliseconds
};

class TIRScript {
 public:
  std::vector<std::unique_ptr<TIRScriptCommand>> Commands;  // played in order
};

// One record text of the script table; empty when the command yields none (also when a key index
// or the device's code index lies outside its table).
std::string EncodeScriptCommand(const TIRScriptCommand& command, const TIRCodeLibrary& library);
// Its inverse; nullptr for a text of no known form. Send-key commands that cannot be bound to
// `owner` keep Device empty, to be resolved across all devices afterwards.
std::unique_ptr<TIRScriptCommand> DecodeScriptCommand(const std::string& text, TIRDevice& owner,
                                                      const TIRCodeLibrary& library);

}  // namespace kel
