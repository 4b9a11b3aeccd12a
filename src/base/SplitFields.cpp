#include "base/SplitFields.h"

namespace kel {

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> SplitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t pos; (pos = line.find(separator, start)) != std::string_view::npos; start = pos + 1) {
    if (pos > start) fields.emplace_back(line.substr(start, pos - start));
  }
  const std::string_view last = TrimBlanks(line.substr(start));
  if (!last.empty()) fields.emplace_back(last);
  return fields;
}

}  // namespace kel
