// The router interface's clock and event pump live in the base layer, beside the other helpers
// every layer shares; this header keeps the router's includes as they are.
#pragma once

#include "base/Timing.h"
