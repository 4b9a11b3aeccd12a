// Progress figures and other quotients rounded to whole numbers, halves to the even one.
#pragma once

namespace kel {

// done * 100 / total to the nearest whole number, an exact half to the even one (12.5 gives 12,
// 37.5 gives 38); 0 when total is not positive. For 0 <= done <= total the result is 0..100; a
// done past total gives more than 100, a negative done its quotient cut toward zero.
constexpr int PercentHalfToEven(long long done, long long total) {
  if (total <= 0) return 0;
  const long long scaled = done * 100;
  long long quotient = scaled / total;
  const long long twiceRest = 2 * (scaled % total);
  if (twiceRest > total || (twiceRest == total && quotient % 2 != 0)) ++quotient;
  return static_cast<int>(quotient);
}

// num / den to the nearest whole number, an exact half to the even one (27.5 gives 28, 0.5 gives
// 0), for num >= 0 and den > 0.
constexpr long long QuotientHalfToEven(long long num, long long den) {
  long long quotient = num / den;
  const long long twiceRest = 2 * (num % den);
  if (twiceRest > den || (twiceRest == den && quotient % 2 != 0)) ++quotient;
  return quotient;
}

}  // namespace kel
