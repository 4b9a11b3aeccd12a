// How live audio routing is coded on the line: sources as 5-bit router codes, packed into the
// X and Y source words.
#pragma once

#include <cstdint>

#include "router/RouterTypes.h"

namespace kel {

// 5-bit router code of a source: Input1A..Input4B 0..7, Exp1..Exp8 8..15, MonitorA..D 10..13,
// MonitorMode 30, LocalInput 31 (Invalid, which has none, 0).
int SourceToRouterCode(TSourceCode source);
// X source word: A + 32 B + 1024 C in router codes, sent as "~X%.4x".
uint16_t XSourceWord(TSourceCode a, TSourceCode b, TSourceCode c);
// Y source word: DAP D's router code in bits 0..4, the page source's ordinal
// (ExternalPage 0, MicA..MicD 1..4) in bits 5..7, sent as "~Y%.4x".
uint16_t YSourceWord(TSourceCode d, TPageCode page);

}  // namespace kel
