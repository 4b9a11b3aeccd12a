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

TEST(TrimBlanks, RemovesBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(TrimBlanks(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimBlanks("\x80"), "\x80");  // bytes above 127 are text, not blanks
  EXPECT_EQ(TrimBlanks(""), "");
}

}  // namespace
}  // namespace kel
