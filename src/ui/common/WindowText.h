// The window's edge for text: widgets hold QString, everything below them the 8-bit text of
// base/TextEncoding.h. Convert here, never with QString::fromStdString or toStdString, which
// take UTF-8, or fromLatin1, which differs from the 8-bit text between 0x80 and 0x9F.
#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kel {

// A name, a description, a label: 8-bit text as the model holds it.
QString FromText(std::string_view text);
// A message, a status line or a caption: the program's texts, which quote 8-bit names beside
// file names in the file system's UTF-8. A text marked with KEL_TR_NOOP("kel::Messages", ...)
// (base/TrNoop.h) by the layers below is shown in the user's language.
QString FromMessage(std::string_view text);
// A translated text with its values put in for %1, %2 ... in one pass (a value holding "%2"
// stays as it is), as a message below the window carries it.
std::string MessageWith(const QString& translated, std::initializer_list<std::string_view> values);
// What was typed as 8-bit text; empty when a character of it has no place in the encoding
// (`CharactersOutsideText(text.toStdString())` names them).
std::optional<std::string> ToText(const QString& text);
// The same for a text whose every character the window let through (an item of a list the
// program filled): a character without a place becomes "?".
std::string ToTextOrMarked(const QString& text);

}  // namespace kel
