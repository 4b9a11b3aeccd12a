// What the router's live controls do to what the controllers show in their status blocks: the
// source words route a source to each zone ("~X" for A, B and C, "~Y" for D), and a DAP's mode
// mutes its zone ("~M"), shows a page arriving on its keypad ("~P") or ends both ("~N").
#pragma once

#include <cstdint>

#include "sim/SimControllers.h"
#include "sim/SimRouter.h"

namespace kelsim {

// The source ordinal (Input1A = 1 .. MonitorMode = 22) a 5-bit router source code stands for;
// 0 for a code no source has. Codes 10..13 are taken as Exp3..Exp6 (the monitor outputs share
// them).
uint8_t SourceOfRouterCode(int code);

// The live state zone 0..3 shows: its own, with what the router routes to it now (a code no
// source has routes nothing) and its DAP's mode.
TSimLiveState ApplyLiveControls(int zone, TSimLiveState live,
                                const TSimRouter::TLiveControls& router);

}  // namespace kelsim
