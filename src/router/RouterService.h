// What every router service is built on: the channel it talks through, with short names for the
// steps its commands are made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "router/RouterChannel.h"

namespace kel {

class TRouterService {
 public:
  explicit TRouterService(TRouterChannel& channel) : FChannel(channel) {}
  TRouterService(const TRouterService&) = delete;
  TRouterService& operator=(const TRouterService&) = delete;

  TRouterChannel& Channel() const { return FChannel; }

 protected:
  void SendCommand(std::string_view text) { FChannel.SendCommand(text); }
  void BeginCommand(int32_t state, int32_t resetValue = -1) {
    FChannel.BeginCommand(state, resetValue);
  }
  bool WaitForReply(int32_t state, int timeout = TRouterChannel::kUseDefaultTimeout) {
    return FChannel.WaitForReply(state, timeout);
  }
  void ReportStatus(const std::string& msg) { FChannel.ReportStatus(msg); }
  void Pause(int milliseconds) { FChannel.Pause(milliseconds); }
  int32_t ReplyValue() const { return FChannel.ReplyValue(); }
  std::string ReplyText() const { return FChannel.ReplyText(); }
  void Progress(int percent) const {
    if (FChannel.OnFlashProgress) FChannel.OnFlashProgress(percent);
  }
  // Reports a file's problem as the status: true when there was one.
  bool Refused(const std::string& problem) {
    if (problem.empty()) return false;
    ReportStatus(problem);
    return true;
  }
  bool NewRouter() const { return FChannel.NewRouterExperience; }

  TRouterChannel& FChannel;
};

}  // namespace kel
