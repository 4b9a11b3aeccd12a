/*
 * Checks the & marker both ways: taken out of a caption for reading, and put into a button's text,
 * after which the button's caption must still read as it does without the marker.
 */
#include "ui/common/Mnemonics.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "UiTestUtil.h"

namespace kel {
namespace {

TEST(Mnemonics, TheCaptionReadsWithoutItsMarker) {
  const struct {
    const char* Caption;
    const char* Reads;
  } cases[] = {
      {"&Save Master Source Table to Router", "Save Master Source Table to Router"},
      {"M&onitoring...", "Monitoring..."},
      {"Save", "Save"},
      {"Sound && Vision", "Sound & Vision"},
      {"&&Save", "&Save"},
      {"Trailing &", "Trailing "},
      {"", ""},
  };
  // A doubled & is a literal one and becomes a single &; a lone one is dropped, even at the end.
  for (const auto& c : cases) EXPECT_EQ(WithoutMnemonic(c.Caption), c.Reads) << c.Caption;
}

TEST(Mnemonics, TheFirstLetterIsUnderlinedOnce) {
  const struct {
    const char* Caption;
    char Letter;
    const char* Want;
  } cases[] = {
      {"Move Down", 'D', "Move &Down"},
      {"Monitoring...", 'o', "M&onitoring..."},
      {"Advanced...", 'x', "Advanced..."},  // no such letter: unchanged
      {"&Help", 'e', "&Help"},              // one mnemonic already
  };
  for (const auto& c : cases) {
    QPushButton button(c.Caption);
    // Only the first match is marked: "Monitoring..." has two o's and gets one &.
    SetMnemonic(button, QChar(c.Letter));
    EXPECT_EQ(button.text(), c.Want) << c.Caption;
    EXPECT_EQ(CaptionOf(button), WithoutMnemonic(c.Want));
  }
}

}  // namespace
}  // namespace kel
