// The configuration summary as the summary window shows it.
#include "flows/Summary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kel {
namespace {

TEST(SummaryDisplay, LineEndsAreOneAndOtherBytesShowAsReplacements) {
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"A\r\nB\r\n", "A\nB\n"},
      {"A\nB\rC", "A\nB\nC"},  // a lone LF or CR ends a line too
      {"A\r\r\nB", "A\n\nB"},
      {"     CD\x01PLAYER\x7F", "     CD" + replacement + "PLAYER" + replacement},
      {std::string("N\0ME", 4), "N" + replacement + "ME"},
      {"CAF\xC9\t\xFF", "CAF" + replacement + replacement + replacement},  // never decoded as UTF-8
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(SummaryForDisplay(c.bytes), c.shown);
  }
}

TEST(SummaryDisplay, AFileThatCannotBeReadIsNamed) {
  const std::string missing = ::testing::TempDir() + "/no-such-summary.txt";
  try {
    ReadSummaryForDisplay(missing);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "The file \"" + missing + "\" does not exist.");
  }
}

}  // namespace
}  // namespace kel
