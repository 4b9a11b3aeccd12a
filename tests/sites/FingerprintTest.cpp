// The match on connect: names carry it, edits are tolerated, two alike homes are never guessed.
#include "sites/Fingerprint.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

// Exercises the fingerprint of a home in three steps: writing it to text and back, scoring two
// against each other, and picking one from a list of known homes. Home supplies samples that
// differ only in inputs and main firmware, so a test has to change controllers or modules itself
// when those should differ too. A match ends in an id, in nothing, or in a result marked
// ambiguous.
TSiteFingerprint Home(std::vector<std::string> inputs, std::string firmware = "HQ 2.0.3") {
  TSiteFingerprint f;
  f.Inputs = std::move(inputs);
  f.Controllers = {"KITCHEN", "LIVING", "BED 1", "BED 2"};
  f.Modules = {"RAX-232/RAX", "none", "none", "none"};
  f.Firmware = {std::move(firmware), "1.07"};
  return f;
}

TEST(FingerprintTest, TextKeepsEveryField) {
  TSiteFingerprint f = Home({"Küche", "TV\tLounge", ""});
  const TSiteFingerprint back = TSiteFingerprint::FromText(f.Text());
  // Compared with a written-out list because the tab comes back as a space, while the empty last
  // input must survive.
  EXPECT_EQ(back.Inputs, (std::vector<std::string>{"Küche", "TV Lounge", ""}));
  EXPECT_EQ(back.Controllers, f.Controllers);
  EXPECT_EQ(back.Modules, f.Modules);
  EXPECT_EQ(back.Firmware, f.Firmware);
}

TEST(FingerprintTest, SimilarityByCase) {
  const TSiteFingerprint base = Home({"CD", "TUNER", "TV", "SAT", "DVD", "AUX"});
  struct Case {
    const char* What;
    TSiteFingerprint Other;
    // Inclusive limits. An upper limit of 0.99 demands that a real edit lowers the score, while
    // the exact amount may vary within the band.
    double Low, High;
  } cases[] = {
      {"the same", base, 1.0, 1.0},
      {"case and blanks", Home({" cd", "Tuner ", "tv", "sat", "dvd", "aux"}), 1.0, 1.0},
      {"one input renamed", Home({"CD", "RADIO", "TV", "SAT", "DVD", "AUX"}), 0.9, 0.99},
      {"firmware upgraded", Home({"CD", "TUNER", "TV", "SAT", "DVD", "AUX"}, "HQ 2.1.0"), 0.9,
       0.99},
      {"an input added", Home({"CD", "TUNER", "TV", "SAT", "DVD", "AUX", "PHONO"}), 0.85, 0.99},
      // Only the controllers' names and the modules alike: below the match.
      {"another home", Home({"SONOS", "APPLE TV", "PS5", "RADIO", "CAMERA", "DOOR"}), 0.0,
       kSiteMatchThreshold - 0.01},
  };
  for (const auto& c : cases) {
    const double s = FingerprintSimilarity(base, c.Other);
    EXPECT_GE(s, c.Low) << c.What;
    EXPECT_LE(s, c.High) << c.What;
    EXPECT_DOUBLE_EQ(s, FingerprintSimilarity(c.Other, base)) << c.What << ": symmetric";
  }
}

TEST(FingerprintTest, MatchNamesTheHomeOrLeavesItToTheInstaller) {
  const TSiteFingerprint smith = Home({"CD", "TUNER", "TV", "SAT"});
  TSiteFingerprint jones = Home({"SONOS", "APPLE TV", "PS5", "RADIO"});
  jones.Controllers = {"OFFICE", "GYM", "POOL", "GARAGE"};
  // The third candidate has an empty fingerprint and must never win or disturb the others.
  const std::vector<TFingerprintCandidate> known = {{1, smith}, {2, jones}, {3, {}}};

  EXPECT_EQ(MatchFingerprint(known, smith).Id, 1);
  EXPECT_EQ(MatchFingerprint(known, jones).Id, 2);
  // Edited since: still Smith.
  EXPECT_EQ(MatchFingerprint(known, Home({"CD", "RADIO", "TV", "SAT"}, "HQ 2.1.0")).Id, 1);

  // The stranger still has the same firmware as the known homes, and that alone must not make a
  // match.
  TSiteFingerprint stranger = Home({"A1", "B2", "C3", "D4"});
  stranger.Controllers = {"W", "X", "Y", "Z"};
  stranger.Modules = {"none", "none", "none", "none"};
  const TFingerprintMatch unknown = MatchFingerprint(known, stranger);
  EXPECT_FALSE(unknown.Id);
  // Tells an unknown home apart from one that fits several.
  EXPECT_FALSE(unknown.Ambiguous);

  // Two homes the installer left with the same names: no guess.
  const TFingerprintMatch twins = MatchFingerprint({{1, smith}, {2, smith}}, smith);
  // Both candidates are identical to the home asked about, so even a perfect score gives no id
  // when it is shared.
  EXPECT_FALSE(twins.Id);
  EXPECT_TRUE(twins.Ambiguous);
  // An empty book knows nothing.
  EXPECT_FALSE(MatchFingerprint({}, smith).Id);
}

}  // namespace
}  // namespace kel
