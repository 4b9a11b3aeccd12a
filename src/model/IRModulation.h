// The IR modulation word of the router options table: the carrier, 1,000,000 / (word + 1) Hz, at
// which the router re-modulates the IR it passes through, and its three usual settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kel {

inline constexpr uint16_t kDefaultIRModulation = 26;  // 37,037 Hz
inline constexpr uint16_t kMaxIRModulation = 65534;

// The frequencies the installer picks from; anything else is a custom whole number of kHz.
enum class TIRCarrier { kHz37, kHz45, kHz50, Custom };

inline constexpr int kCustomCarrierMinHz = 1000;
inline constexpr int kCarrierMaxHz = 250000;

// A word outside 1..65534 stands for the default.
uint16_t ValidIRModulation(uint16_t word);

// The carrier of a word (made valid first) to the nearest hertz.
int IRModulationHz(uint16_t word);

// How the dialog shows a word: one of the three fixed carriers when the word's frequency is
// within 499 Hz of it, else Custom with the frequency in whole kHz.
struct TIRCarrierChoice {
  TIRCarrier Carrier = TIRCarrier::kHz37;
  int CustomKHz = 0;  // Custom only
};
TIRCarrierChoice IRCarrierOfWord(uint16_t word);

// The frequency a choice stands for, in hertz: 37,000, 45,000 or 50,000, or the custom text's
// whole number of kHz times 1,000 (-1,000 when the text is not a whole number).
long long IRCarrierHz(TIRCarrier carrier, std::string_view customText);

// The word for a frequency, or nothing when it cannot be used: a custom one below 1 kHz, or any
// one above 250 kHz. A word outside 0..65534 becomes the default.
std::optional<uint16_t> IRModulationOfHz(TIRCarrier carrier, long long hz);

}  // namespace kel
