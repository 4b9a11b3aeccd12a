/*
 * Trimming returns a view into the caller's text, which must outlive the result, while the
 * splitters walk from separator to separator and copy each piece into a string of its own.
 */
#include "base/SplitFields.h"

namespace kel {

std::string_view TrimBlanks(std::string_view text) {
  // The cast matters where char is signed: bytes above 127 would be negative there and count as
  // blanks.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeadingChars(std::string_view text, std::string_view chars) {
  const size_t first = text.find_first_not_of(chars);
  // Text made up wholly of `chars` gives npos; substr at size() is then a valid empty view, where
  // npos itself would throw.
  return text.substr(first == std::string_view::npos ? text.size() : first);
}

std::string_view TrimTrailingChars(std::string_view text, std::string_view chars) {
  const size_t last = text.find_last_not_of(chars);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view TrimChars(std::string_view text, std::string_view chars) {
  return TrimTrailingChars(TrimLeadingChars(text, chars), chars);
}

std::vector<std::string> SplitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t pos; (pos = line.find(separator, start)) != std::string_view::npos; start = pos + 1) {
    // Two separators in a row give pos == start, so the empty piece is dropped: "a,,b " gives "a"
    // and "b".
    if (pos > start) fields.emplace_back(line.substr(start, pos - start));
  }
  const std::string_view last = TrimBlanks(line.substr(start));
  if (!last.empty()) fields.emplace_back(last);
  return fields;
}

std::vector<std::string> SplitAtEvery(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t pos; (pos = text.find(separator, start)) != std::string_view::npos; start = pos + 1)
    pieces.emplace_back(text.substr(start, pos - start));
  pieces.emplace_back(text.substr(start));
  return pieces;
}

}  // namespace kel
