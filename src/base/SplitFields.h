// Splitting of the comma-separated lines of the data files that ship with the program, and
// trimming of texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kel {

// The text without the blanks and control characters (code 32 and below) around it.
std::string_view TrimBlanks(std::string_view text);

// The text without the characters of `chars` around it (at both ends, at the start only, at the
// end only): TrimChars(" a\t", " \t") is "a".
std::string_view TrimChars(std::string_view text, std::string_view chars);
std::string_view TrimLeadingChars(std::string_view text, std::string_view chars);
std::string_view TrimTrailingChars(std::string_view text, std::string_view chars);

// The non-empty pieces of Line between Separator characters. Pieces are kept as they stand
// except the last, which loses its surrounding blanks (and is dropped if nothing else remains).
std::vector<std::string> SplitFields(std::string_view line, char separator);

// Every piece between Separator characters, empty ones included and none trimmed: a text with n
// separators gives n + 1 pieces ("a,,b" gives "a", "", "b"; "" gives one empty piece).
std::vector<std::string> SplitAtEvery(std::string_view text, char separator);

}  // namespace kel
