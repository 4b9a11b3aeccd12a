/*
 * Converts between one-byte Windows-1252 text and UTF-8. The table and its two lookups,
 * EncodedByte and DecodedCharacter, settle what each byte means; AppendUtf8 writes a character and
 * ReadSequence checks one while reading it. TextFromUtf8 is strict and gives nothing exactly when
 * CharactersOutsideText has something to report. TextFromStoredBytes judges the encoding of a
 * whole text, DisplayUtf8 that of each sequence by itself.
 */
#include "base/TextEncoding.h"

#include <array>

namespace kel {

namespace {

// Windows-1252 from 0x80 to 0x9F; the unassigned bytes stand for themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The lead byte carries the length and the top bits, each further byte six bits: 0x20AC becomes E2
// 82 AC. The character's range is not checked here.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

enum class TSequence { Complete, Cut, Bad };

// The well-formed UTF-8 sequence beginning at `at` (no overlong forms, no surrogates, nothing
// beyond U+10FFFF): its character and length. Cut: a beginning that the text ends inside.
TSequence ReadSequence(std::string_view text, size_t at, char32_t& ch, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  char32_t min = 0;
  // C0 and C1 could begin only overlong forms, F5 and above only characters past U+10FFFF. On such
  // a lead, `ch` and `length` stay as the caller set them.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, ch = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, ch = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, ch = lead & 0x07, min = 0x10000;
  } else {
    return TSequence::Bad;
  }
  for (size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) return TSequence::Cut;
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return TSequence::Bad;
    ch = (ch << 6) | (next & 0x3F);
  }
  // The lead alone does not rule out everything: E0 80 80 gives 0, below the 0x800 its length
  // demands, and F4 90 80 80 gives 0x110000.
  return ch < min || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF ? TSequence::Bad
                                                                     : TSequence::Complete;
}

}  // namespace

// Gives -1 when no byte stands for the character. U+0080 is such a case, since byte 0x80 means
// U+20AC, while U+0081 is in the table and gives 0x81.
int EncodedByte(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == ch) return static_cast<int>(0x80 + i);
  return -1;
}

char32_t DecodedCharacter(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

std::string Utf8FromText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendUtf8(out, DecodedCharacter(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> TextFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    char32_t ch = 0;
    size_t length = 0;
    if (ReadSequence(utf8, i, ch, length) != TSequence::Complete) return std::nullopt;
    const int byte = EncodedByte(ch);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
    i += length;
  }
  return out;
}

std::string CharactersOutsideText(std::string_view utf8) {
  std::string found;  // each character followed by a space
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t ch = 0;
    size_t length = 1;
    std::string character;
    if (ReadSequence(utf8, i, ch, length) == TSequence::Complete) {
      if (EncodedByte(ch) >= 0) {
        i += length;
        continue;
      }
      character = std::string(utf8.substr(i, length));
    } else {
      // ReadSequence may have set a longer length before it failed; stepping one byte keeps a
      // valid character that follows from being skipped.
      length = 1;
      character = "\xEF\xBF\xBD";  // a byte that is no character: shown as the replacement sign
    }
    i += length;
    // The space put in front lets the first entry match like the others, so each character is
    // listed once.
    if ((" " + found).find(" " + character + " ") == std::string::npos) found += character + ' ';
  }
  return found;
}

std::string TextFromStoredBytes(std::string_view bytes) {
  std::string out;
  bool beyondAscii = false;
  for (size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out += bytes[i++];
      continue;
    }
    char32_t ch = 0;
    size_t length = 0;
    const TSequence sequence = ReadSequence(bytes, i, ch, length);
    // A cut end does not count against UTF-8: C3 A9 C3 gives E9, the tail dropped. With nothing
    // converted before it, as in a text ending in a lone E9, the bytes are returned unchanged.
    if (sequence == TSequence::Cut) break;
    const int byte = sequence == TSequence::Complete ? EncodedByte(ch) : -1;
    // One sequence that is malformed or has no byte makes the whole text count as one-byte
    // already, discarding what was converted.
    if (byte < 0) return std::string(bytes);
    out += static_cast<char>(byte);
    beyondAscii = true;
    i += length;
  }
  return beyondAscii ? out : std::string(bytes);
}

std::string DisplayUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t ch = 0;
    size_t length = 0;
    // Bytes that form no complete sequence are read as Windows-1252, so a lone E9 becomes C3 A9,
    // while C3 A9 passes through unchanged.
    if (c >= 0x80 && ReadSequence(text, i, ch, length) == TSequence::Complete) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    AppendUtf8(out, DecodedCharacter(c));
    ++i;
  }
  return out;
}

}  // namespace kel
