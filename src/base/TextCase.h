// Letter case and digits in the data files and in the module's texts are plain ASCII: no locale
// decides whether two names are the same or whether a character is a digit.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace kel {

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with every ASCII letter in upper (lower) case; other bytes, those above 127 included,
// stay as they are.
inline std::string AsciiUpperText(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

inline std::string AsciiLowerText(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

constexpr bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// The characters a zone controller's display can show: blank, ! & ' ( ) + , - . / 0-9 : ; and
// letters.
constexpr bool IsControllerDisplayable(unsigned char c) {
  return c == 0x20 || c == 0x21 || (c >= 0x26 && c <= 0x29) || (c >= 0x2B && c <= 0x3B) ||
         (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A);
}

// Every byte of `name` the controllers cannot display, each followed by a space: the one rule for
// the dialogs, the review and the configuration check.
inline std::string UndisplayableCharacters(std::string_view name) {
  std::string found;
  for (const char c : name) {
    if (IsControllerDisplayable(static_cast<unsigned char>(c))) continue;
    found += c;
    found += ' ';
  }
  return found;
}

inline bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

inline bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         SameTextIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// Order without regard to case; bytes above 127 after the ASCII letters.
inline bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
  });
}

}  // namespace kel
