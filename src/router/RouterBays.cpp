// Commands for the modules in the expansion bays: the RAX-232 IR and serial module, the PGX-11
// page module and the BLX3 doorbell module, and the command texts the RAX-232 understands.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/Hex.h"
#include "base/SplitFields.h"
#include "router/CommandText.h"
#include "router/RouterBays.h"

namespace kel {

namespace {

constexpr char kCR = 13;
constexpr int kDelayGraceMs = 2000;  // the module may take beyond a delay before it answers
constexpr int kVoxStepMs = 256;      // one VOX delay step
constexpr int kVoxCharBase = 31;     // character code of step 0

}  // namespace

// --- RAX-232 ----------------------------------------------------------------------------------

namespace {

// One transaction: the command goes out only when there is one (a bad bay has none), but the
// wait runs either way.
bool Transact(TRouterChannel& ri, int32_t state, const std::string& command,
              int timeout = TRouterChannel::kUseDefaultTimeout) {
  ri.BeginCommand(state);
  if (!command.empty()) ri.SendCommand(command);
  return ri.WaitForReply(state, timeout);
}

std::string Command(int bay, const std::string& body) {
  const std::string prefix = BayPrefix(bay);
  return prefix.empty() ? std::string() : prefix + body + kCR;
}

}  // namespace

int TRouterBays::StartLearnKey(uint16_t id, int bay) {
  Transact(FChannel, pcLearnStart, Command(bay, "ILS" + HexWord(id)));
  return ReplyValue();
}

std::string TRouterBays::ReadLearnedKeyUpload(int bay) {
  // Whatever data lines arrived count, even when the closing line never does.
  Transact(FChannel, pcLearnUpload, Command(bay, "ILU0001"));
  return ReplyText();
}

int TRouterBays::SendIRKey(uint16_t keyId, int bay) {
  Transact(FChannel, pcIRSend, BuildKeyCommand(keyId, bay));
  return ReplyValue();
}

int TRouterBays::SendIRCode(const std::string& deviceType, const std::string& deviceCode, int bay,
                            const std::string& keyCode) {
  Transact(FChannel, pcIRSend, BuildCodeCommand(deviceType, deviceCode, bay, keyCode));
  return ReplyValue();
}

int TRouterBays::ExecuteDelay(int milliseconds, int bay) {
  // Summed wide: a delay near the largest int must not wrap round to a wait that ends at once.
  // The longest wait the clock takes caps it.
  const int64_t wait = int64_t{milliseconds} + kDelayGraceMs;
  const int timeout = static_cast<int>(std::min<int64_t>(wait, std::numeric_limits<int>::max()));
  Transact(FChannel, pcIRDelay, BuildDelayCommand(milliseconds, bay), timeout);
  return ReplyValue();
}

int TRouterBays::SendSerialString(const std::string& text, int bay) {
  Transact(FChannel, pcSerialSend, BuildSerialCommand(text, bay));
  return ReplyValue();
}

int TRouterBays::WaitForSerialString(const std::string&, int) {
  return 0;
}

bool TRouterBays::ClearLearnedKeys(int bay) {
  Transact(FChannel, pcClearLearned, Command(bay, "IMR3"));
  return ReplyValue() == 0;
}

// --- PGX-11 -----------------------------------------------------------------------------------

int TRouterBays::ReadVoxDelay(int bay) {
  if (!Transact(FChannel, pcVoxRead, Command(bay, "R"))) return -1;
  return (ReplyValue() - kVoxCharBase) * kVoxStepMs;
}

bool TRouterBays::WriteVoxDelay(int delay, int bay) {
  const auto step = static_cast<char>(static_cast<uint8_t>(delay / kVoxStepMs + kVoxCharBase));
  return Transact(FChannel, pcVoxWrite, Command(bay, std::string("W") + step));
}

// --- BLX3 -------------------------------------------------------------------------------------

int TRouterBays::ReadPlaybackLevel(int bay) {
  Transact(FChannel, pcLevelRead, Command(bay, "L40"));
  return ReplyValue();
}

bool TRouterBays::WritePlaybackLevel(int level, int bay) {
  const bool replied = Transact(FChannel, pcLevelWrite, Command(bay, "L" + std::to_string(level)));
  return replied && ReplyValue() != -1;
}

bool TRouterBays::TriggerPlayback(int n, int bay) {
  if (n < 1 || n > 5) return false;
  Transact(FChannel, pcTrigger, Command(bay, "P" + std::to_string(n)));
  return ReplyValue() == 0;
}

}  // namespace kel
