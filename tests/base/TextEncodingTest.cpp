// The 8-bit text of the tables and files, and its conversions to and from UTF-8.
#include "base/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

TEST(TextEncoding, EveryByteComesBackAsItWas) {
  for (int b = 0; b < 256; ++b) {
    const std::string text(1, static_cast<char>(b));
    const auto back = TextFromUtf8(Utf8FromText(text));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, text) << b;
    EXPECT_EQ(EncodedByte(DecodedCharacter(static_cast<unsigned char>(b))), b);
  }
}

TEST(TextEncoding, ConvertsTheNamesInstallersType) {
  struct Case {
    const char* utf8;
    std::string text;
  };
  const Case cases[] = {
      {"K\xC3\xBC"
       "che",
       "K\xFC"
       "che"},
      {"Caf\xC3\xA9 Room DVD1", "Caf\xE9 Room DVD1"},
      {"SALLE \xC3\x80 MANGER", "SALLE \xC0 MANGER"},
      {"\xE2\x82\xAC 5", "\x80 5"},                    // the euro sign has a byte of its own
      {"\xC5\x92uvre \xE2\x80\x94", "\x8Cuvre \x97"},  // as do the ligature and the dash
      {"DVD#1", "DVD#1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextFromUtf8(c.utf8), c.text) << c.utf8;
    EXPECT_EQ(Utf8FromText(c.text), c.utf8) << c.utf8;
  }
  // One byte a character: "Café Room DVD1" is 14 long.
  EXPECT_EQ(TextFromUtf8("Caf\xC3\xA9 Room DVD1")->size(), 14u);
}

TEST(TextEncoding, RefusesWhatTheEncodingCannotHold) {
  const char* refused[] = {
      "\xE6\x97\xA5\xE6\x9C\xAC",  // Japanese
      "Salle \xC5\x81",            // Polish L with stroke
      "\xF0\x9F\x8E\xB5",          // a note outside the basic plane
      "K\xFC"
      "che",           // not UTF-8 at all
      "\xC0\xAF",      // an overlong slash
      "\xED\xA0\x80",  // a surrogate
      "\xC3",          // cut off
  };
  for (const char* text : refused) EXPECT_FALSE(TextFromUtf8(text).has_value()) << text;
  EXPECT_EQ(CharactersOutsideText("\xE6\x97\xA5 and \xE6\x97\xA5 K\xC3\xBC"
                                  "che \xC5\x81"),
            "\xE6\x97\xA5 \xC5\x81 ");
  EXPECT_EQ(CharactersOutsideText("Caf\xC3\xA9"), "");
}

TEST(TextEncoding, StoredBytesOfOlderBuildsAreTakenAsUtf8) {
  struct Case {
    std::string stored, text;
  };
  const Case cases[] = {
      {"K\xC3\xBC"
       "che",
       "K\xFC"
       "che"},  // UTF-8 from an older build
      {"K\xFC"
       "che",
       "K\xFC"
       "che"},                                 // already 8-bit
      {"DVD#1", "DVD#1"},                      // ASCII
      {"Caf\xC3\xA9 Gro\xC3", "Caf\xE9 Gro"},  // a fixed field cut the last character in two
      {"\xC3", "\xC3"},                        // a cut sequence alone proves nothing
      {"\xE6\x97\xA5", "\xE6\x97\xA5"},  // UTF-8 the encoding cannot hold: bytes kept, not lost
      {"\xC3\xA9\xFC", "\xC3\xA9\xFC"},  // mixed: not UTF-8, so 8-bit
  };
  for (const auto& c : cases) EXPECT_EQ(TextFromStoredBytes(c.stored), c.text) << c.stored;
}

TEST(TextEncoding, MessagesShowNamesAndFileNamesAlike) {
  // A message quoting an 8-bit name and a file name in UTF-8.
  EXPECT_EQ(DisplayUtf8("\"K\xFC"
                        "che\" in /home/j\xC3\xBCrgen/x.SCF"),
            "\"K\xC3\xBC"
            "che\" in /home/j\xC3\xBCrgen/x.SCF");
  EXPECT_EQ(DisplayUtf8("\x80\x81 ok"), "\xE2\x82\xAC\xC2\x81 ok");
  EXPECT_EQ(DisplayUtf8("plain"), "plain");
}

// Any bytes at all, as a damaged file or table may hold them: the conversions stay within their
// promises and never read past the end.
TEST(TextEncoding, AnyBytesConvertWithoutLoss) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>(seed >> 16);
  };
  for (int run = 0; run < 20000; ++run) {
    std::string bytes(static_cast<size_t>(run % 9), '\0');
    for (char& b : bytes) b = next();
    EXPECT_EQ(TextFromUtf8(Utf8FromText(bytes)), bytes);
    const std::string stored = TextFromStoredBytes(bytes);
    EXPECT_LE(stored.size(), bytes.size());
    // What was converted is UTF-8 read back: the same text again, nothing else.
    if (stored != bytes) {
      EXPECT_EQ(TextFromStoredBytes(Utf8FromText(stored)), stored);
    }
    // A message is well-formed UTF-8 whatever it quotes: no byte in it is left undecoded.
    if (bytes.find("\xEF\xBF\xBD") == std::string::npos) {
      EXPECT_EQ(CharactersOutsideText(DisplayUtf8(bytes)).find("\xEF\xBF\xBD"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kel
