// Hexadecimal digits written with a fixed case and width, and read back one at a time.
#include "base/Hex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kel {
namespace {

// Gives the expected text for the comparisons below. The longest result there is four characters,
// such as 0xFF, so 32 bytes leave ample room.
std::string Printf(const char* format, unsigned value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

TEST(HexText, PadsToTheWidthAndGrowsPastIt) {
  struct Case {
    uint32_t value;
    int width;
    THexCase letterCase;
    std::string want;
  };
  // The width is a minimum: 0xBEEF at width 8 gets four leading zeros, while 0xABC at width 2
  // keeps its three digits.
  const Case cases[] = {
      {0, 2, THexCase::Upper, "00"},
      {0, 0, THexCase::Upper, "0"},   // at least one digit
      {0, -3, THexCase::Upper, "0"},  // a negative width too
      {0xA, 1, THexCase::Upper, "A"},
      {0xA, 1, THexCase::Lower, "a"},
      {0xABC, 2, THexCase::Upper, "ABC"},  // wider than asked
      {0xBEEF, 8, THexCase::Lower, "0000beef"},
      {0xFFFFFFFF, 8, THexCase::Upper, "FFFFFFFF"},
      {0x80000000, 1, THexCase::Upper, "80000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexText(c.value, c.width, c.letterCase), c.want) << c.want;
}

TEST(HexByteAndWord, WriteWhatPrintfWrote) {
  // The values lie around the changes in the text: 9 to 10 brings the first letter, 15 to 16 the
  // second digit.
  for (unsigned v : {0u, 1u, 9u, 10u, 15u, 16u, 0x7Fu, 0x80u, 0xA5u, 0xFFu}) {
    EXPECT_EQ(HexByte(static_cast<uint8_t>(v)), Printf("%02X", v)) << v;
    EXPECT_EQ(PrefixedHexByte(static_cast<uint8_t>(v)), Printf("0x%02X", v)) << v;
  }
  for (unsigned v : {0u, 1u, 0xAu, 0xFFu, 0x100u, 0x1AFu, 0x8800u, 0xBEEFu, 0xFFFFu}) {
    EXPECT_EQ(HexWord(static_cast<uint16_t>(v)), Printf("%04X", v)) << v;
    // A precision of 4 pads with zeros as %04x does, so 0x1AF gives 01af.
    EXPECT_EQ(HexWord(static_cast<uint16_t>(v), THexCase::Lower), Printf("%.4x", v)) << v;
  }
}

TEST(HexByte, TakesTheLowByteOfAWiderValue) {
  const int sum = 0x1234;
  EXPECT_EQ(HexByte(static_cast<uint8_t>(sum)), "34");
  // The cast takes -1 modulo 256, which is 255 or FF.
  EXPECT_EQ(HexByte(static_cast<uint8_t>(-1)), "FF");
}

TEST(HexDigitValue, AnyCaseAndMinusOneForTheRest) {
  // The refused characters are mostly the ASCII neighbours of the valid ranges: '/' and ':' around
  // the digits, '@' and 'G' around the capitals, '`' and 'g' around the small letters. '\xC1' is
  // 'A' with the top bit set, and negative where char is signed.
  const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15},  {'a', 10},
                                        {'f', 15}, {'G', -1}, {'g', -1}, {'/', -1},  {':', -1},
                                        {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xC1', -1}};
  for (const auto& [c, want] : cases) EXPECT_EQ(HexDigitValue(c), want) << static_cast<int>(c);
}

// Same digits and capitals as HexDigitValue takes, but 'a' and 'f' give -1 here instead of 10 and
// 15.
TEST(UpperHexDigitValue, RefusesLowerCaseLetters) {
  const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15},
                                        {'a', -1}, {'f', -1}, {'G', -1}, {'/', -1},
                                        {':', -1}, {'@', -1}, {' ', -1}, {'\0', -1}};
  for (const auto& [c, want] : cases) EXPECT_EQ(UpperHexDigitValue(c), want) << static_cast<int>(c);
}

}  // namespace
}  // namespace kel
