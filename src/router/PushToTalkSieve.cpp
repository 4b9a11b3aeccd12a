#include "router/PushToTalkSieve.h"

#include "base/TextCase.h"

namespace kel {

namespace {
constexpr char kCR = 13;
constexpr char kLF = 10;

// What a push-to-talk line may hold between its P and its CR (a decimal, as the lines read it).
bool MayContinue(char c) {
  return IsAsciiDigit(c) || c == ' ' || c == '+' || c == '-';
}
}  // namespace

void TPushToTalkSieve::Take(char c, std::string& pass,
                            const std::function<bool(std::string_view)>& taken) {
  if (FLineFeedMayFollow) {
    FLineFeedMayFollow = false;
    if (c == kLF) return;
  }
  if (!FHeld.empty()) {
    if (c == kCR) {
      if (taken(FHeld)) {
        FHeld.clear();
        FLineFeedMayFollow = true;
        return;
      }
      pass += FHeld;
      FHeld.clear();
      pass += c;
      return;
    }
    if (MayContinue(c) && FHeld.size() < kLongestLine) {
      FHeld += c;
      return;
    }
    pass += FHeld;  // not a push-to-talk line; this byte may still open one
    FHeld.clear();
  }
  if (c == 'P') {
    FHeld = c;
    return;
  }
  pass += c;
}

std::string TPushToTalkSieve::Release() {
  FLineFeedMayFollow = false;
  std::string held;
  held.swap(FHeld);
  return held;
}

}  // namespace kel
