// Firmware versions as the router and the controllers write them, turned into numbers that
// compare.
#pragma once

#include <string_view>

namespace kel {

// "a.b.c" as a*100 + b*10 + c, one digit per part ("1.0.6" 106, "V2.1" 210); without a second
// point c may follow b directly ("2.05" 205). 0 without a point or a digit before it.
int VersionToNumber(std::string_view text);

}  // namespace kel
