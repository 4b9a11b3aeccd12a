/*
 * Converts text between the widgets' QString and the strings used below the window. Inbound, bytes
 * or messages are decoded for display. Outbound, each UTF-16 unit is looked up in the 8-bit
 * encoding, and ToText and ToTextOrMarked differ in what they do with a unit that has no byte.
 */
#include "ui/common/WindowText.h"

#include <QCoreApplication>
#include <vector>

#include "base/TextEncoding.h"

namespace kel {

QString FromText(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  // Each byte passes through unsigned char, or one from 0x80 up could turn negative where char is
  // signed.
  for (const char c : text)
    out += QChar(static_cast<char16_t>(DecodedCharacter(static_cast<unsigned char>(c))));
  return out;
}

QString FromMessage(std::string_view text) {
  const std::string utf8 = DisplayUtf8(text);
  // Without a translation (or without a translator) the text comes back as it is.
  return QCoreApplication::translate("kel::Messages", utf8.c_str());
}

std::string MessageWith(const QString& translated, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> list(values);
  QString out;
  // With two values, "%2" becomes the second, while "%0", "%3" and a "%" at the end are copied as
  // they stand. One digit is read, so "%12" is the first value followed by "2".
  for (qsizetype i = 0; i < translated.size(); ++i) {
    const QChar c = translated[i];
    const qsizetype next = i + 1;
    if (c == '%' && next < translated.size() && translated[next].isDigit()) {
      const size_t index = static_cast<size_t>(translated[next].digitValue());
      if (index >= 1 && index <= list.size()) {
        out += FromMessage(list[index - 1]);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out.toStdString();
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
