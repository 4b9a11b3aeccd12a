// A scripted controller behind a scripted router, for the controller transfer tests: it answers
// the mode and checksum registers like a controller would (the last sector letter, then the sum of
// the bytes passed through), unless a test scripts a different answer.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "router/RouterInterface.h"
#include "support/TestServices.h"

namespace kel::testing {

class TControllerPeer {
 public:
  static constexpr int kHonest = -2;  // a scripted register reading: answer truthfully
  static constexpr int kSilent = -1;  // a scripted reading: no reply

  explicit TControllerPeer(TRouterInterface& router) : FRouter(router) {
    FRouter.OnProtocolWrite = [this](const char* pc, int len) { Write(std::string(pc, len)); };
    FRouter.OnStatusMessage = [this](const std::string& m) { Statuses.push_back(m); };
    FRouter.OnFlashProgress = [this](int p) { Progress.push_back(p); };
  }

  void Deliver(const std::string& line) {
    const std::string bytes = line + "\r";
    FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  }

  // Every write as made; commands (starting with "~") and data bytes alike.
  std::vector<std::string> Writes;
  std::vector<std::string> Statuses;
  std::vector<int> Progress;

  int ModeRegister = 0;                  // answered to "~FQn"
  std::deque<int> ModeReadings;          // scripted answers first (kSilent: none)
  std::deque<int> ChecksumReadings;      // scripted "~FKn" answers first (kHonest, kSilent)
  std::string VersionReply;              // answered to "~FZn" unless empty
  std::deque<std::string> BlockReplies;  // "#FS", "#FF" or "" (none); then "#FS"
  std::deque<int> ProgressSteps;         // delivered one per wait after "#FX"

  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const auto& w : Writes)
      if (IsCommand(w)) out.push_back(w);
    return out;
  }
  // Data writes are single bytes or chunks of up to 32; a command is "~" ... CR.
  static bool IsCommand(const std::string& w) {
    return w.size() >= 3 && w.front() == '~' && w.back() == '\r';
  }
  size_t Count(const std::string& command) const {
    size_t n = 0;
    for (const auto& w : Writes) n += w == command;
    return n;
  }

  void HookProgress(THookPump& pump) {
    pump.OnPump = [this, &pump] {
      if (FRouter.Channel().PendingCommand() == pcTransferProgress && FFxSent &&
          !ProgressSteps.empty()) {
        const int step = ProgressSteps.front();
        ProgressSteps.pop_front();
        Deliver("#pPR" + std::to_string(step));
      }
    };
  }

 private:
  void Write(const std::string& w) {
    Writes.push_back(w);
    if (!IsCommand(w)) {
      for (unsigned char c : w) FSum += c;
      FRegister = FSum & 0xFF;
      return;
    }
    if (w.rfind("~p", 0) == 0) {
      FSum = 0;
    } else if (w.rfind("~Fq", 0) == 0 && w.size() >= 5) {
      FRegister = static_cast<unsigned char>(w[4]);
    } else if (w.rfind("~FQ", 0) == 0) {
      int v = ModeRegister;
      if (!ModeReadings.empty()) {
        v = ModeReadings.front();
        ModeReadings.pop_front();
      }
      if (v != kSilent) Deliver(">Q" + w.substr(3, 1) + " " + Hex(v));
    } else if (w.rfind("~FK", 0) == 0) {
      int v = kHonest;
      if (!ChecksumReadings.empty()) {
        v = ChecksumReadings.front();
        ChecksumReadings.pop_front();
      }
      if (v == kHonest) v = FRegister;
      if (v != kSilent) Deliver(">K" + w.substr(3, 1) + " " + Hex(v));
    } else if (w.rfind("~FZ", 0) == 0) {
      if (!VersionReply.empty()) Deliver(VersionReply);
    } else if (w.rfind("~F#FS", 0) == 0) {
      std::string reply = "#FS";
      if (!BlockReplies.empty()) {
        reply = BlockReplies.front();
        BlockReplies.pop_front();
      }
      if (!reply.empty()) Deliver(reply);
    } else if (w.rfind("~F#FX", 0) == 0) {
      FFxSent = true;
    }
  }
  static std::string Hex(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
    return buf;
  }

  TRouterInterface& FRouter;
  unsigned FSum = 0;
  int FRegister = 0;
  bool FFxSent = false;
};

}  // namespace kel::testing
