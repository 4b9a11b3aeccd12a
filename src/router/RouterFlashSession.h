// The steps every flash transfer is made of, for the table uploads and the firmware loaders. A
// session switches flashing mode on for its lifetime, so every way out of a transfer (success,
// failure, an exception) leaves the line in normal reply matching.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "router/RouterChannel.h"

namespace kel {

class TFlashSession {
 public:
  static constexpr int kNextSectorPauseMs = 100;  // before each "N"
  static constexpr int kPassCountPauseMs = 200;   // after a pass count, and before an "M" re-start

  explicit TFlashSession(TRouterChannel& router) : FRouter(router) { FRouter.SetFlashing(true); }
  ~TFlashSession() { FRouter.SetFlashing(false); }
  TFlashSession(const TFlashSession&) = delete;
  TFlashSession& operator=(const TFlashSession&) = delete;

  void Begin(int32_t state) { FRouter.BeginCommand(state); }
  // Publishes the awaited state, then sends the bytes (a letter or a command with its CR).
  void Send(int32_t state, std::string_view bytes) {
    FRouter.BeginCommand(state);
    FRouter.SendCommand(bytes);
  }
  // Waits for the reply to the state last sent; on a time-out reports `failure` and is false.
  bool Await(int32_t state, const char* failure) {
    if (FRouter.WaitForReply(state)) return true;
    Fail(failure);
    return false;
  }
  bool Step(int32_t state, std::string_view bytes, const char* failure) {
    Send(state, bytes);
    return Await(state, failure);
  }
  // Reports the failure and leaves flashing mode at once, before a late reply could meet a
  // timed-out state in flashing-mode matching.
  bool Fail(const std::string& text) {
    FRouter.ReportStatus(text);
    FRouter.SetFlashing(false);
    return false;
  }
  void SendByte(uint8_t byte) {
    const char c = static_cast<char>(byte);
    FRouter.WriteProtocol(&c, 1);
  }
  void Progress(int percent) {
    if (FRouter.OnFlashProgress) FRouter.OnFlashProgress(percent);
  }
  void Status(const std::string& text) { FRouter.ReportStatus(text); }
  void Pause(int ms) { FRouter.Pause(ms); }
  int32_t Checksum() const { return FRouter.ReplyValue(); }

 private:
  TRouterChannel& FRouter;
};

}  // namespace kel
