// Splitting of comma-separated data lines.
#include "base/SplitFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

TEST(SplitFields, CutsAtEverySeparatorDroppingEmptyPiecesAndTrimmingOnlyTheLast) {
  struct Case {
    std::string line;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"1,2,3,4,5", {"1", "2", "3", "4", "5"}},
      {"1,,2,3,4,5", {"1", "2", "3", "4", "5"}},    // doubled comma
      {"1,2,3,4,5,", {"1", "2", "3", "4", "5"}},    // comma at the end
      {",1,2", {"1", "2"}},                         // comma at the start
      {"1,2,3,4,5 \t", {"1", "2", "3", "4", "5"}},  // the last piece is trimmed
      {"1,2,3,4,5,  ", {"1", "2", "3", "4", "5"}},  // a blank last piece is no field
      {" 1 , 2 ,3", {" 1 ", " 2 ", "3"}},           // the others stand as they are
      {"a b,c d", {"a b", "c d"}},                  // only the separator splits
      {"", {}},
      {",,,", {}},
      {"   ", {}},
      {"single", {"single"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line, ','), c.want) << '"' << c.line << '"';
}

TEST(SplitFields, UsesTheGivenSeparatorOnly) {
  EXPECT_EQ(SplitFields("a;b,c;;d", ';'), (std::vector<std::string>{"a", "b,c", "d"}));
}

TEST(SplitAtEvery, KeepsEveryPieceEmptyOnesIncluded) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"RAX,RAX-232,1.0.3", {"RAX", "RAX-232", "1.0.3"}},
      {"RAX,,1.0", {"RAX", "", "1.0"}},  // an empty piece keeps its place
      {"RAX,", {"RAX", ""}},
      {",RAX", {"", "RAX"}},
      {",", {"", ""}},
      {"", {""}},
      {" a , b ", {" a ", " b "}},  // nothing is trimmed
      {"no separator", {"no separator"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitAtEvery(c.text, ','), c.want) << '"' << c.text << '"';
}

TEST(TrimBlanks, RemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(TrimBlanks(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimBlanks("\x80"), "\x80");  // bytes above 127 are text, not blanks
  EXPECT_EQ(TrimBlanks(""), "");
}

TEST(TrimChars, RemovesOnlyTheGivenCharactersAtTheChosenEnds) {
  struct Case {
    std::string text, chars, both, leading, trailing;
  };
  const Case cases[] = {
      {" \tkey = v \t", " \t", "key = v", "key = v \t", " \tkey = v"},
      {"\r\nline\r\n", "\r\n", "line", "line\r\n", "\r\nline"},
      {"\x01 x \x01", " \t", "\x01 x \x01", "\x01 x \x01", "\x01 x \x01"},  // others stay
      {"CW text\r\r", "\r", "CW text", "CW text\r\r", "CW text"},
      {"   ", " ", "", "", ""},  // nothing but trimmed characters
      {"", " ", "", "", ""},
      {"abc", "", "abc", "abc", "abc"},  // no characters to trim
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimChars(c.text, c.chars), c.both) << '"' << c.text << '"';
    EXPECT_EQ(TrimLeadingChars(c.text, c.chars), c.leading) << '"' << c.text << '"';
    EXPECT_EQ(TrimTrailingChars(c.text, c.chars), c.trailing) << '"' << c.text << '"';
  }
}

TEST(TrimChars, GivesAViewIntoTheText) {
  const std::string text = "  abc  ";
  const std::string_view trimmed = TrimChars(text, " ");
  EXPECT_EQ(trimmed.data(), text.data() + 2);
  EXPECT_EQ(TrimLeadingChars(text, " abc").data(), text.data() + text.size());  // empty, at the end
}

}  // namespace
}  // namespace kel
