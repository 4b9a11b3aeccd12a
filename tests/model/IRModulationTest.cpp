// The IR modulation word: its carrier, how a word is shown as a choice, and the word a choice
// gives back.
#include "model/IRModulation.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

const char* Name(TIRCarrier carrier) {
  switch (carrier) {
    case TIRCarrier::kHz37:
      return "37kHz";
    case TIRCarrier::kHz45:
      return "45kHz";
    case TIRCarrier::kHz50:
      return "50kHz";
    case TIRCarrier::Custom:
      return "Custom";
  }
  return "?";
}

TEST(IRModulation, AWordIsShownAsTheNearestChoice) {
  const struct {
    uint16_t word;
    int hz;
    TIRCarrier carrier;
    int customKHz;
  } cases[] = {
      {26, 37037, TIRCarrier::kHz37, 0},
      {0, 37037, TIRCarrier::kHz37, 0},      // outside 1..65534: the default
      {65535, 37037, TIRCarrier::kHz37, 0},  // likewise
      {21, 45455, TIRCarrier::kHz45, 0},
      {19, 50000, TIRCarrier::kHz50, 0},
      {99, 10000, TIRCarrier::Custom, 10},
      {27, 35714, TIRCarrier::Custom, 36},
      {25, 38462, TIRCarrier::Custom, 38},  // 38,461.54 Hz: 462 past 37 kHz is too far
      {1, 500000, TIRCarrier::Custom, 500},
      {65534, 15, TIRCarrier::Custom, 0},  // 15.26 Hz
      {1999, 500, TIRCarrier::Custom, 0},  // exactly 0.5 kHz: the even neighbour
      {399, 2500, TIRCarrier::Custom, 2},  // 2.5 kHz: the even neighbour
      {285, 3497, TIRCarrier::Custom, 3},
      {3, 250000, TIRCarrier::Custom, 250},
      {7, 125000, TIRCarrier::Custom, 125},
      {14463, 69, TIRCarrier::Custom, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(IRModulationHz(c.word), c.hz);
    const TIRCarrierChoice choice = IRCarrierOfWord(c.word);
    EXPECT_STREQ(Name(choice.Carrier), Name(c.carrier));
    if (c.carrier == TIRCarrier::Custom) {
      EXPECT_EQ(choice.CustomKHz, c.customKHz);
    }
  }
}

TEST(IRModulation, TheFixedCarriersTakeFrequenciesWithin499Hz) {
  // The words next to each fixed carrier's own are more than 499 Hz away from it.
  const struct {
    uint16_t word;
    TIRCarrier carrier;
  } cases[] = {
      {26, TIRCarrier::kHz37},   // 37,037
      {27, TIRCarrier::Custom},  // 35,714
      {22, TIRCarrier::Custom},  // 43,478
      {20, TIRCarrier::Custom},  // 47,619
      {18, TIRCarrier::Custom},  // 52,632
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_STREQ(Name(IRCarrierOfWord(c.word).Carrier), Name(c.carrier));
  }
}

TEST(IRModulation, AChoiceGivesItsWord) {
  const struct {
    TIRCarrier carrier;
    const char* text;
    long long hz;
    int word;  // -1: refused
  } cases[] = {
      {TIRCarrier::kHz37, "999", 37000, 26},  // the custom text counts only for Custom
      {TIRCarrier::kHz45, "", 45000, 21},
      {TIRCarrier::kHz50, "", 50000, 19},
      {TIRCarrier::Custom, "40", 40000, 24},
      {TIRCarrier::Custom, "1", 1000, 999},
      {TIRCarrier::Custom, "250", 250000, 3},
      {TIRCarrier::Custom, " 38 ", 38000, 25},  // 26.32 - 1
      {TIRCarrier::Custom, "3", 3000, 332},     // 333.33 - 1
      {TIRCarrier::Custom, "251", 251000, -1},
      {TIRCarrier::Custom, "0", 0, -1},
      {TIRCarrier::Custom, "-40", -40000, -1},
      {TIRCarrier::Custom, "abc", -1000, -1},
      {TIRCarrier::Custom, "", -1000, -1},
      {TIRCarrier::Custom, "40.5", -1000, -1},
      {TIRCarrier::Custom, "40k", -1000, -1},
      {TIRCarrier::Custom, "99999999999999999999", -1000, -1},  // past any integer
      // 4,295,017 kHz times 1,000 would wrap to 49,704 Hz in 32 bits: still refused.
      {TIRCarrier::Custom, "4295017", 250001000, -1},
      {TIRCarrier::Custom, "9223372036854775807", 250001000, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Name(c.carrier)) + " '" + c.text + "'");
    const long long hz = IRCarrierHz(c.carrier, c.text);
    EXPECT_EQ(hz, c.hz);
    const auto word = IRModulationOfHz(c.carrier, hz);
    if (c.word < 0) {
      EXPECT_FALSE(word.has_value());
    } else {
      ASSERT_TRUE(word.has_value());
      EXPECT_EQ(*word, c.word);
    }
  }
}

}  // namespace
}  // namespace kel
