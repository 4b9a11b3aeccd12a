// Commands for the modules in the expansion bays: the RAX-232 IR and serial module, the PGX-11
// page module and the BLX3 doorbell module.
#pragma once

#include <cstdint>
#include <string>

#include "router/RouterService.h"

namespace kel {

class TRouterBays : public TRouterService {
 public:
  explicit TRouterBays(TRouterChannel& channel) : TRouterService(channel) {}

  // Every operation takes the bay, 1 = A .. 4 = D. For any other bay nothing is sent, but the
  // operation still waits and so returns its time-out result. Time-out results: -1, false or an
  // empty text. Module error numbers ("#IRUC" values other than 0) are passed on as they come.

  // RAX-232. StartLearnKey: the module learns a key from its IR input and stores it under Id.
  int StartLearnKey(uint16_t id, int bay);    // 0 = learned and stored
  std::string ReadLearnedKeyUpload(int bay);  // the "#IRUD" data as received, joined
  int SendIRKey(uint16_t keyId, int bay);     // a learned key; 0 = sent
  // A library key; 0 = sent.
  int SendIRCode(const std::string& deviceType, const std::string& deviceCode, int bay,
                 const std::string& keyCode);
  int ExecuteDelay(int milliseconds, int bay);  // waits up to the delay + 2 s (at most INT_MAX ms)
  int SendSerialString(const std::string& text, int bay);  // 0 = sent
  // A script's wait-for-serial step does nothing when run live.
  int WaitForSerialString(const std::string& text, int bay);  // 0, at once
  bool ClearLearnedKeys(int bay);

  // PGX-11. The VOX delay travels in steps of 256 ms as one character: step s is code s + 31.
  int ReadVoxDelay(int bay);  // milliseconds
  bool WriteVoxDelay(int delay, int bay);

  // BLX3. The level is an attenuation, 0 to 30 dB below full level.
  int ReadPlaybackLevel(int bay);
  bool WritePlaybackLevel(int level, int bay);
  bool TriggerPlayback(int n, int bay);  // sound 1..5; any other N: false, nothing sent
};

}  // namespace kel
