// ASCII letter case and digits, whatever the locale.
#include "base/TextCase.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

// Pins case conversion, case-blind comparison and the digit test to ASCII. A table runs each text
// through both conversions, and single characters next to the letter and digit ranges check where
// those ranges end. The comparison tests cover whole texts, prefixes and suffixes.
TEST(AsciiCase, ChangesTheAsciiLettersOnly) {
  struct Case {
    std::string text, upper, lower;
  };
  // The row with a zero byte passes its length, 3, because a string built from the bare literal
  // would end at the zero and hold only "a".
  const Case cases[] = {
      {"", "", ""},
      {"icon01.bmp", "ICON01.BMP", "icon01.bmp"},
      {"Mixed Case_[]`{}@", "MIXED CASE_[]`{}@", "mixed case_[]`{}@"},
      {"\xE9t\xC9", "\xE9T\xC9", "\xE9t\xC9"},  // bytes above 127 stay as they are
      {std::string("a\0b", 3), std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiUpperText(c.text), c.upper) << c.text;
    EXPECT_EQ(AsciiLowerText(c.text), c.lower) << c.text;
  }
  EXPECT_EQ(AsciiUpper('z'), 'Z');
  EXPECT_EQ(AsciiUpper('{'), '{');
  EXPECT_EQ(AsciiLower('Z'), 'z');
  EXPECT_EQ(AsciiLower('@'), '@');
}

TEST(IgnoringCase, ComparesPrefixesSuffixesAndWholeTexts) {
  EXPECT_TRUE(SameTextIgnoringCase("RAX", "rax"));
  EXPECT_TRUE(SameTextIgnoringCase("", ""));
  EXPECT_FALSE(SameTextIgnoringCase("RAX", "RAX "));
  // '@' is 0x40 and '`' is 0x60: they differ by 0x20 just as 'A' and 'a' do, so a comparison that
  // merely masks that bit would call them equal.
  EXPECT_FALSE(SameTextIgnoringCase("@", "`"));  // neighbours of the letters are not letters

  EXPECT_TRUE(StartsWithIgnoringCase("com12", "COM"));
  EXPECT_TRUE(StartsWithIgnoringCase("x", ""));
  EXPECT_FALSE(StartsWithIgnoringCase("CO", "COM"));

  EXPECT_TRUE(EndsWithIgnoringCase("icon.Bmp", ".BMP"));
  EXPECT_TRUE(EndsWithIgnoringCase(".bmp", ".BMP"));
  EXPECT_TRUE(EndsWithIgnoringCase("x", ""));
  EXPECT_FALSE(EndsWithIgnoringCase("bmp", ".BMP"));
  EXPECT_FALSE(EndsWithIgnoringCase("icon.bmp ", ".BMP"));
}

TEST(IsAsciiDigit, ZeroToNineOnly) {
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(IsAsciiDigit(c)) << c;
  // '/' and ':' stand right before '0' and right after '9'. The unary plus prints a failing
  // character as a number, which keeps '\0' readable.
  for (char c : {'/', ':', 'a', ' ', '\0', '\xB2', '\xD9'}) EXPECT_FALSE(IsAsciiDigit(c)) << +c;
}

}  // namespace
}  // namespace kel
