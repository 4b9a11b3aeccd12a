// A scripted router flash loader for the transfer tests: it answers on the caller's thread and
// records what was sent as tokens ("~LA\r", "F", "S" for 512 sector bytes, "N", "E", "D", "M").
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "router/RouterInterface.h"

namespace kel {

class TFlashPeer {
 public:
  // Reply kinds, for SilentAt: start ("FLASH START"), 'F', checksum, 'N', 'E', done.
  enum TReply { kStart, kOpen, kChecksum, kNext, kErased, kDone, kReplyKinds };

  explicit TFlashPeer(TRouterInterface& router) : FRouter(router) {
    router.OnProtocolWrite = [this](const char* pc, int len) { Write(pc, len); };
    router.OnStatusMessage = [this](const std::string& m) { Statuses.push_back(m); };
    router.OnFlashProgress = [this](int p) { Progress.push_back(p); };
  }

  std::vector<std::string> Tokens;
  std::vector<std::vector<uint8_t>> Sectors;
  std::vector<std::string> Statuses;
  std::vector<int> Progress;
  std::vector<bool> FlashingAtWrite;  // flashing mode as each token started
  // The nth reply (from 1) of a kind is never sent; 0: all are.
  std::array<int, kReplyKinds> SilentAt{};
  // The checksum answered for sector n (from 1, repeats counted); default the true sum.
  std::function<int(int n, int sum)> Checksum;
  // What is sent in place of the nth reply (from 1) of a kind, as chunks; default the reply.
  std::function<std::vector<std::string>(TReply kind, int nth, const std::string& reply)> Shape;
  // Each chunk sent one byte at a time.
  bool ByteByByte = false;

  std::string Joined() const {
    std::string s;
    for (const auto& t : Tokens) s += t == "\r" ? "<CR>" : t, s += ' ';
    return s;
  }

 private:
  void Write(const char* pc, int len) {
    for (int i = 0; i < len; ++i) Byte(static_cast<uint8_t>(pc[i]));
  }
  void Byte(uint8_t b) {
    if (FInSector) {
      Sectors.back().push_back(b);
      FSum += b;
      if (Sectors.back().size() == 512) {
        FInSector = false;
        ++FChecksums;
        const int sum = FSum % 256;
        const int value = Checksum ? Checksum(FChecksums, sum) : sum;
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", value & 0xFF);
        Reply(kChecksum, hex);
      }
      return;
    }
    if (!FText.empty() || b == '~') {
      if (FText.empty()) FlashingAtWrite.push_back(FRouter.Channel().Flashing());
      FText += static_cast<char>(b);
      if (b != '\r') return;
      Tokens.push_back(FText);
      const bool count = FText.starts_with("~p") || FText.starts_with("~b");
      FText.clear();
      if (!count) Reply(kStart, "FLASH START\r");
      return;
    }
    FlashingAtWrite.push_back(FRouter.Channel().Flashing());
    Tokens.push_back(std::string(1, static_cast<char>(b)));
    switch (b) {
      case 'F':
        Tokens.back() = "F";
        Reply(kOpen, "F");
        Tokens.push_back("S");
        Sectors.emplace_back();
        FInSector = true;
        FSum = 0;
        return;
      case 'N':
        Reply(kNext, "N");
        return;
      case 'E':
        Reply(kErased, "E");
        return;
      case 'D':
        Reply(kDone, "FLASH DONE\r");
        return;
      case 'M':
        Reply(kStart, "FLASH START\r");
        return;
      default:
        return;
    }
  }
  void Reply(TReply kind, const std::string& text) {
    if (++FCount[kind] == SilentAt[kind]) return;
    const std::vector<std::string> chunks =
        Shape ? Shape(kind, FCount[kind], text) : std::vector<std::string>{text};
    for (const std::string& chunk : chunks) {
      const size_t step = ByteByByte ? 1 : std::max<size_t>(chunk.size(), 1);
      for (size_t at = 0; at < chunk.size(); at += step)
        FRouter.ProcessReceivedData(reinterpret_cast<const uint8_t*>(chunk.data() + at),
                                    static_cast<int>(std::min(step, chunk.size() - at)));
    }
  }

  TRouterInterface& FRouter;
  std::string FText;
  bool FInSector = false;
  int FSum = 0;
  int FChecksums = 0;
  std::array<int, kReplyKinds> FCount{};
};

}  // namespace kel
