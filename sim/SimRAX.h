// The RAX-232 IR and serial module: its memory (the IR tables at 0x8000 to 0xEFFF), learning
// keys from its IR input, sending IR keys and codes, delays and serial strings.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "sim/SimModules.h"
#include "sim/SimRAXTables.h"

namespace kelsim {

// Error numbers in "#IRUC" replies (0 = done).
inline constexpr int kRAXNoKeyReceived = 1;  // learning heard no remote before it gave up
inline constexpr int kRAXUnknownKey = 2;     // a learned key that is not in the module

// Commands, after "~E" and the bay letter:
//   R<addr> <n>      memory read, as the router's: four or more upper-case hex digits, 1..16
//   ILS<id>          learn the remote's key and store its code under id (four upper-case hex
//                    digits) -> "#IRUC <error>"
//   ILU<mode>        learn the remote's key and upload its code as hex text -> "#IRUD <piece>"
//                    lines, "#IRUF"; a failed learning uploads "ERROR <error>"
//   ISK...           send a learned key ("00000000A0" + id) or a library key (type, device
//                    code, key code, "8000") -> "#IRUC <error>"
//   IMR3             forget every learned key -> "#IRUC 0"
//   CD<ms>           pause, then "#IRCD 0"
//   CS<C|L|N><text>  put text (and CR, CR LF or nothing) out on the serial port -> "#IRCS"
//   CW<text>         wait for text on the serial port: nothing ever arrives, so no reply
class TSimRAX final : public TSimModule {
 public:
  static constexpr uint32_t kMemorySize = 0x10000;
  static constexpr int kMaxReadCount = 16;

  // Memory holds BuildRAXTables(DefaultRAXConfiguration()); its learned keys are known.
  TSimRAX();

  // A range past 0xFFFF throws std::out_of_range. Unwritten memory reads 0xFF.
  std::vector<uint8_t> ReadMemory(uint32_t address, size_t count) const;
  void WriteMemory(uint32_t address, std::span<const uint8_t> bytes);

  // Characters of learned code an upload puts in one "#IRUD" line.
  static constexpr size_t kUploadPiece = 40;

  // How the next learning goes: the error number it answers (0 = a key was learned) and how long
  // the installer takes to press the key.
  void SetLearning(int error, std::chrono::milliseconds after);
  // The code of the key the installer points the remote at, as hex text (a pronto-style capture
  // from the factory).
  void SetRemoteKey(std::string code);
  // The learned keys the module holds: their codes by id.
  std::map<uint16_t, std::string> LearnedKeys() const;

  // What the module did, oldest first: IR sent (the characters after "ISK"; a learned key the
  // module does not hold is not sent), bytes put out on the serial port, delays run (ms).
  std::vector<std::string> IRSent() const;
  std::vector<std::string> SerialSent() const;
  std::vector<int> Delays() const;

 protected:
  TSimOutcome HandleCommand(std::string_view body, std::vector<TSimReply>& replies) override;

 private:
  TSimOutcome Read(std::string_view args, std::vector<TSimReply>& replies);
  TSimOutcome Send(std::string_view args, std::vector<TSimReply>& replies);

  std::vector<uint8_t> FMemory;
  std::map<uint16_t, std::string> FLearned;
  int FLearnError = 0;
  std::chrono::milliseconds FLearnAfter{200};
  std::string FRemoteKey;
  std::vector<std::string> FIrSent;
  std::vector<std::string> FSerialSent;
  std::vector<int> FDelays;
};

}  // namespace kelsim
