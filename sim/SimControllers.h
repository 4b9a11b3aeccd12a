// The zone controllers behind the router and what the router reports of them: which are
// connected, their versions, their live status blocks, and the registers the update procedures
// read back ("~FC", "~FZn", "~FDn", "~F#Zn", "~FQn", "~FKn").
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimDevice.h"

namespace kelsim {

inline constexpr size_t kStatusBlockSize = 23;

// Defaults for a furnished house: four controllers; sub-zone controllers on A, B and D, the one
// on B reporting firmware number 118, which the tool shows as 119.
inline constexpr uint8_t kDefaultControllerMask = 0x0F;  // bit z: zone A..D connected
inline constexpr uint8_t kDefaultSubZoneMask = 0x0B;     // bit z: zone A..D has a sub-zone

// What a controller shows in its status block.
struct TSimLiveState {
  uint8_t Source = 1;   // source ordinal (Input1A)
  uint32_t Flags = 0;   // status flags; the top byte is the keypad state
  uint8_t Treble = 24;  // 0..48
  uint8_t Bass = 24;
  uint8_t Balance = 24;
  uint8_t EQ = 3;       // 0..3
  uint8_t Volume = 20;  // 0..63
};

struct TSimController {
  bool Connected = true;
  // "d.dd": its three digits travel as characters in the status block; the older router's
  // version reply carries the whole text.
  std::string Version = "2.05";
  // Follows the version in the older router's reply; its low four bits name the update
  // procedure (0 standard memory, 1 expanded memory).
  uint8_t HardwareCode = 0x01;
  bool SubZone = false;
  uint8_t SubZoneNumber = 119;  // firmware number of the sub-zone controller
  TSimLiveState Live;
  uint32_t ModeRegister = 0;     // "~FQn": bytes the controller expects in its update mode
  uint8_t ChecksumRegister = 0;  // "~FKn"
};

// The house's controllers as the options give them: `connected` and `subZones` are masks of
// zones A..D; a sub-zone of a controller that is not connected is not there either.
std::array<TSimController, 4> DefaultControllers(uint8_t connected = kDefaultControllerMask,
                                                 uint8_t subZones = kDefaultSubZoneMask);

// The 23-byte status block of a controller: '@' at byte 2 and "JQ" at 20 and 21.
std::array<uint8_t, kStatusBlockSize> StatusBlock(int zone, const TSimController& controller);

// A router of kind 1 reports four connect flags and knows no status blocks ("~F#Zn" is not its
// command); kind 2 reports eight flags (A..D, then their sub-zones). A controller that is not
// connected does not answer. Thread-safe.
class TSimControllers final : public TSimDevice {
 public:
  TSimControllers(int routerKind, std::array<TSimController, 4> controllers);

  TSimController Controller(int zone) const;  // zone 0..3; std::out_of_range otherwise
  // Replaces a controller; std::invalid_argument for a version that is not "d.dd" or a live
  // state out of its ranges.
  void SetController(int zone, TSimController controller);
  std::string ConnectFlags() const;  // the text after ">CS "

  TSimOutcome Handle(std::string_view command, std::vector<TSimReply>& replies) override;

 private:
  const int kind_;
  mutable std::mutex mu_;
  std::array<TSimController, 4> zones_;
};

}  // namespace kelsim
