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
      // Letters of the 8-bit text, never decoded as UTF-8; control bytes are replaced.
      {"CAF\xC9\t\xFF", "CAF\xC3\x89" + replacement + "\xC3\xBF"},
      {"K\xFC"
       "CHE \x80\x81\x9D",
       "K\xC3\xBC"
       "CHE \xE2\x82\xAC" +
           replacement + replacement},
      {"\xC3\xA9", "\xC3\x83\xC2\xA9"},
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
