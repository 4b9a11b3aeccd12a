/*
 * Converts between the router's modulation word and a carrier frequency, in both directions.
 * Reading a word gives a fixed carrier or a custom kHz value; the way back goes through
 * IRCarrierHz and then IRModulationOfHz, which does the range check.
 */
#include "model/IRModulation.h"

#include <algorithm>
#include <charconv>

#include "base/Rounding.h"
#include "base/SplitFields.h"

namespace kel {

namespace {

constexpr long long kMicrosecondsHz = 1000000;  // the carrier's period is (word + 1) us
constexpr int kNearHz = 499;

constexpr int FixedHz(TIRCarrier carrier) {
  switch (carrier) {
    case TIRCarrier::kHz37:
      return 37000;
    case TIRCarrier::kHz45:
      return 45000;
    case TIRCarrier::kHz50:
      return 50000;
    case TIRCarrier::Custom:
      break;
  }
  return 0;
}

}  // namespace

uint16_t ValidIRModulation(uint16_t word) {
  return word >= 1 && word <= kMaxIRModulation ? word : kDefaultIRModulation;
}

int IRModulationHz(uint16_t word) {
  // A word of 26 means a period of 27 us, hence 37037 Hz.
  return static_cast<int>(QuotientHalfToEven(kMicrosecondsHz, ValidIRModulation(word) + 1LL));
}

TIRCarrierChoice IRCarrierOfWord(uint16_t word) {
  const int hz = IRModulationHz(word);
  for (TIRCarrier fixed : {TIRCarrier::kHz37, TIRCarrier::kHz45, TIRCarrier::kHz50}) {
    // Whole periods rarely hit a fixed carrier exactly, so a near value counts: 37037 is 37 Hz off
    // and is taken as kHz37.
    const int off = hz - FixedHz(fixed);
    if (off >= -kNearHz && off <= kNearHz) return {fixed, 0};
  }
  return {TIRCarrier::Custom, static_cast<int>(QuotientHalfToEven(hz, 1000))};
}

long long IRCarrierHz(TIRCarrier carrier, std::string_view customText) {
  if (carrier != TIRCarrier::Custom) return FixedHz(carrier);
  const std::string_view text = TrimBlanks(customText);
  long long kHz = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), kHz);
  // The whole text must be a number: "38k", "+38" and an empty text all give -1000.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return -1000;
  // However large the number, it must stay out of range: nothing may wrap into it.
  return std::clamp(kHz, -kCarrierMaxHz - 1LL, kCarrierMaxHz + 1LL) * 1000;
}

std::optional<uint16_t> IRModulationOfHz(TIRCarrier carrier, long long hz) {
  if ((carrier == TIRCarrier::Custom && hz < kCustomCarrierMinHz) || hz > kCarrierMaxHz)
    return std::nullopt;
  if (hz <= 0) return kDefaultIRModulation;  // a fixed carrier never is; no division by it
  // Inverse of IRModulationHz: 37000 Hz gives 27.03, rounded to 27, so the word is 26.
  const long long word = QuotientHalfToEven(kMicrosecondsHz, hz) - 1;
  return word >= 0 && word <= kMaxIRModulation ? static_cast<uint16_t>(word) : kDefaultIRModulation;
}

}  // namespace kel
