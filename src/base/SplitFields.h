// Splitting of the comma-separated lines of the data files that ship with the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kel {

// The text without the blanks and control characters (code 32 and below) around it.
std::string_view TrimBlanks(std::string_view text);

// The non-empty pieces of Line between Separator characters. Pieces are kept as they stand
// except the last, which loses its surrounding blanks (and is dropped if nothing else remains).
std::vector<std::string> SplitFields(std::string_view line, char separator);

}  // namespace kel
