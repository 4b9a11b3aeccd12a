// The program's text below the window is 8-bit: one byte a character, Windows-1252, as the
// router's tables, the controllers and the configuration files carry it. Lengths and cuts are
// counted in bytes and are therefore counted in characters. The window converts at its edge;
// the console converts what it prints; a file read in through `TextFromStoredBytes` keeps names
// that older builds stored as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kel {

// The byte that holds `ch` in the 8-bit text, or -1 when the encoding has no place for it. The
// five bytes Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the code
// points of the same number, so any byte read in comes back out as it was.
int EncodedByte(char32_t ch);
// The character a byte of the 8-bit text stands for.
char32_t DecodedCharacter(unsigned char byte);

// The 8-bit text as UTF-8, every byte one character.
std::string Utf8FromText(std::string_view text);
// UTF-8 as 8-bit text; empty when it is not well-formed UTF-8 or holds a character the encoding
// cannot hold.
std::optional<std::string> TextFromUtf8(std::string_view utf8);
// Every character of the UTF-8 text the encoding cannot hold, each once and followed by a space,
// in UTF-8; empty when there is none.
std::string CharactersOutsideText(std::string_view utf8);

// A text field as a file or a table held it. Older builds stored names as UTF-8: bytes that are
// well-formed UTF-8 with at least one sequence beyond ASCII, every character of which the 8-bit
// encoding can hold, are taken as UTF-8 and converted (a sequence cut off at the field's end, as
// a fixed-size field cut it, is dropped). Anything else is 8-bit text already and stays as it is.
std::string TextFromStoredBytes(std::string_view bytes);

// A message for a person, as UTF-8. Messages quote 8-bit names beside file names, which hold
// whatever bytes the file system gave: a well-formed UTF-8 sequence is kept, every other byte
// above ASCII is read as a character of the 8-bit text.
std::string DisplayUtf8(std::string_view text);

}  // namespace kel
