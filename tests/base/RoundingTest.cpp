// Whole percentages rounded half to even, as every progress figure is given.
#include "base/Rounding.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(PercentHalfToEven, RoundsToTheNearestAndExactHalvesToEven) {
  struct Case {
    long long done, total;
    int want;
  };
  const Case cases[] = {
      {0, 28672, 0},                                // 0 %
      {28672, 28672, 100},                          // 100 %
      {143, 28672, 0},                              // 0.4987
      {144, 28672, 1},                              // 0.5022
      {3584, 28672, 12},                            // 12.5: down to the even 12
      {10752, 28672, 38},                           // 37.5: up to the even 38
      {25088, 28672, 88},                           // 87.5
      {1, 200, 0},                                  // 0.5
      {3, 200, 2},                                  // 1.5
      {5, 200, 2},                                  // 2.5
      {199, 200, 100},                              // 99.5
      {64, 512, 12},                                // the eighths of a sector: 12.5
      {192, 512, 38},                               // 37.5
      {320, 512, 62},                               // 62.5
      {448, 512, 88},                               // 87.5
      {128, 512, 25},                               // quarters are exact
      {1, 3, 33},                                   // 33.33
      {2, 3, 67},                                   // 66.67
      {22, 23, 96},                                 // 95.65
      {1, 1, 100},                                  // a one-step whole
      {3, 2, 150},                                  // past the whole: more than 100
      {5, 0, 0},                                    // no whole: 0
      {5, -4, 0},                                   // a negative whole: 0
      {-1, 2, -50},                                 // a negative part: the quotient cut toward zero
      {-500, 2300, -21},                            // -21.7
      {40448LL * 1000000, 40448LL * 1000000, 100},  // large values do not overflow
  };
  for (const auto& c : cases)
    EXPECT_EQ(PercentHalfToEven(c.done, c.total), c.want) << c.done << " of " << c.total;
}

TEST(PercentHalfToEven, IsAConstantExpression) {
  static_assert(PercentHalfToEven(3584, 28672) == 12);
  static_assert(PercentHalfToEven(10752, 28672) == 38);
}

}  // namespace
}  // namespace kel
