// Router codes and source words of the live audio routing.
#include "router/SourceWords.h"

namespace kel {

int SourceToRouterCode(TSourceCode source) {
  const int s = Ord(source);
  if (s >= Ord(TSourceCode::Input1A) && s <= Ord(TSourceCode::Input4B))
    return s - Ord(TSourceCode::Input1A);
  if (source == TSourceCode::LocalInput) return 31;
  if (s >= Ord(TSourceCode::Exp1) && s <= Ord(TSourceCode::Exp8))
    return 8 + s - Ord(TSourceCode::Exp1);
  // Codes 10 to 13 are also those of Exp3 to Exp6, so a code alone cannot be turned back into its
  // source.
  if (s >= Ord(TSourceCode::MonitorA) && s <= Ord(TSourceCode::MonitorD))
    return 10 + s - Ord(TSourceCode::MonitorA);
  if (source == TSourceCode::MonitorMode) return 30;
  return 0;
}

uint16_t XSourceWord(TSourceCode a, TSourceCode b, TSourceCode c) {
  // Input1B, Input2A and LocalInput give 1 + 64 + 31744 = 0x7C41; with no code above 31 the top
  // bit stays clear.
  return static_cast<uint16_t>(SourceToRouterCode(a) + 32 * SourceToRouterCode(b) +
                               1024 * SourceToRouterCode(c));
}

uint16_t YSourceWord(TSourceCode d, TPageCode page) {
  // Input2A with MicB gives 2 | 2 << 5 = 0x42.
  return static_cast<uint16_t>(SourceToRouterCode(d) | (Ord(page) & 7) << 5);
}

}  // namespace kel
