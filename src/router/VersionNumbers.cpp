// Version texts as numbers.
#include "router/VersionNumbers.h"

#include "base/TextCase.h"

namespace kel {

int VersionToNumber(std::string_view text) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot == 0 || !IsAsciiDigit(text[dot - 1])) return 0;
  int result = 100 * (text[dot - 1] - '0');
  if (dot + 1 >= text.size() || !IsAsciiDigit(text[dot + 1])) return result;
  result += 10 * (text[dot + 1] - '0');
  // The third digit follows the second point ("1.0.6"), or, without one, the second digit
  // directly ("2.05", as controllers write their versions).
  const size_t second = text.find('.', dot + 1);
  const size_t third = second != std::string_view::npos ? second + 1 : dot + 2;
  if (third < text.size() && IsAsciiDigit(text[third])) result += text[third] - '0';
  return result;
}

}  // namespace kel
