// The zone controllers of the model: a main controller (TVOK) per zone and, on routers that have
// them, its sub-zone expansion controller (TVOK30).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "router/RouterTypes.h"

namespace kel {

class TController {
 public:
  virtual ~TController() = default;

  std::string Name = "CONTROLLER";  // for a main controller also its monitor input's name
  std::string ConnectionName = "CONNECTION";
  bool Connected = true;
  std::string Version = "Unknown";  // firmware version text, or "Not Connected"
  bool NeedsReboot = false;         // a download went in; refuse more until power-cycled
};

inline constexpr int kToneDefault = 24;  // bass, treble: 0..48, dB = value / 4 - 6
inline constexpr int kEQOff = 3;         // EQ presets 0 Rock, 1 Jazz, 2 Voice, 3 off

// A main controller, number 1..4 (0 is accepted and keeps the base defaults).
class TVOK : public TController {
 public:
  // Raises EModelError "Invalid VOK Controller Number." outside 0..4.
  explicit TVOK(int number);

  virtual bool IsSubZone() const { return false; }

  int Number = 0;
  TVOKID ID = TVOKID::VOKA;
  bool DenyMenu = false;
  bool AllowMonitor = false;
  bool DenyPages = false;
  int PageLevel = 0;  // dB, -30..+12
  int Bass = kToneDefault;
  int Treble = kToneDefault;
  int Balance = kToneDefault;  // 24 = centre
  int EQ = kEQOff;
};

// Sub-zone option flags.
inline constexpr uint32_t kOptionLocalIR = 1;
inline constexpr uint32_t kOptionPeakProtection = 2;
inline constexpr uint32_t kOptionAutoMellow = 4;
inline constexpr uint32_t kOptionFourOhm = 32;  // clear: 8 ohm speakers
inline constexpr uint32_t kDefaultSubZoneOptions = 7;

// The sub-zone expansion controller of main controller `number`. It has no monitoring of its
// own and takes its source restrictions from its main controller.
class TVOK30 : public TVOK {
 public:
  explicit TVOK30(int number);

  bool IsSubZone() const override { return true; }

  bool RepeatIR = true;
  uint32_t Options = kDefaultSubZoneOptions;
};

// Every controller of a list is a TVOK or a TVOK30.
using TControllerList = std::vector<std::unique_ptr<TVOK>>;

// The main controller a sub-zone belongs to (VOKAE -> VOKA); a main controller is its own.
constexpr TVOKID MainControllerOf(TVOKID id) {
  return static_cast<TVOKID>(Ord(id) % 4);
}

// Appends TVOK(n) and TVOK30(n) for n = 1..4, then marks each Connected when its ID is in
// `connected`. Does not clear the list.
void CreateDefaultControllers(TControllerList& controllers, TVOKS connected);
// Connected := ID in `connected`, for every controller.
void SetConnected(TControllerList& controllers, TVOKS connected);

// The controller of that ID, or nullptr when the list has none.
TVOK* FindController(const TControllerList& controllers, TVOKID id);
// The last connected sub-zone controller of main controller `number` (1..4) in list order, or
// nullptr.
const TVOK* LastConnectedSubZone(const TControllerList& controllers, int number);

}  // namespace kel
