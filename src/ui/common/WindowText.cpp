#include "ui/common/WindowText.h"

#include "base/TextEncoding.h"

namespace kel {

QString FromText(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (const char c : text)
    out += QChar(static_cast<char16_t>(DecodedCharacter(static_cast<unsigned char>(c))));
  return out;
}

QString FromMessage(std::string_view text) {
  const std::string utf8 = DisplayUtf8(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> ToText(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (const QChar ch : text) {
    const int byte = EncodedByte(ch.unicode());  // a surrogate half has no place either
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

std::string ToTextOrMarked(const QString& text) {
  std::string out;
  for (const QChar ch : text) {
    const int byte = EncodedByte(ch.unicode());
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace kel
