// The zone controllers behind the router and what the router reports of them: which are
// connected, their versions, their live status blocks, and the registers the update procedures
// read back ("~FC", "~FZn", "~FDn", "~F#Zn", "~FQn", "~FKn"). They also take the updates: update
// modes ("~Fn" + direction + C/A/X/F), sector commands ("~Fqn" + F/E/N/D), data the router passes
// through ("~Fx5" / "~Fx2" / "~Fx3", then "~p" + count and the raw bytes), settings from the
// router's tables ("~SA".."~SH"), and the newer router's block transfer ("~F#FE", "#FI", "#FS",
// "#FX", each with its checksum) with its programming progress ("#p").
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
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

// What one controller (main or sub-zone) took in its update modes.
struct TSimUpdate {
  char Mode = 0;                // 'C', 'A', 'X' or 'F' while in an update mode; 0 otherwise
  bool Streamed = false;        // the mode takes a stream ("~Fn>X", "~Fn>F") instead of sectors
  int Sector = 0;               // current sector, from 0
  int SectorsWritten = 0;       // data passes into a sector, repeats included
  int SectorsErased = 0;        // "E" commands taken
  std::vector<uint8_t> Memory;  // the transfer in progress, by sectors of 512 or as streamed
  // What completed transfers ("D", the end of a stream, or the newer router's programming) left.
  std::vector<uint8_t> VolumeTable;
  std::vector<uint8_t> Firmware;
  std::vector<uint8_t> IRData;
  std::vector<uint8_t> Settings;  // the router's table for the controller, as last applied
  int SettingsUpdates = 0;
  // Where the sector transfer stands, to catch commands out of order.
  bool SectorOpen = false;    // "F" taken; the sector's data has not come yet
  bool SectorFilled = false;  // the current sector holds data of this transfer
  bool JustMoved = false;     // the last thing taken was an "N"
};

// Faults of the update peers, on request.
struct TSimUpdateFaults {
  int WrongChecksumSector = 0;  // the data checksum of this sector (from 1) reads wrong ...
  int WrongChecksumTimes = 0;   // ... for this many passes into it
  char WithholdAck = 0;         // this sector command letter is taken but not acknowledged ...
  int WithholdAckTimes = 0;     // ... this many times
  bool RefuseModes = false;     // the mode register stays 0: no update mode is entered
  int RejectBlock = -1;         // the newer router answers "#FF" to this block number
  int DelayBlock = -1;          // and answers this block number only after DelayBlockBy
  std::chrono::milliseconds DelayBlockBy{0};
  bool SilentProgress = false;  // no "#p" steps after "#FX"
};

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

  // Settings updates ("~SA".."~SH") copy the controller's table from this router's memory.
  void AttachRouter(const class TSimRouter* router);
  // Controller 0..7: VOKA..VOKD, then their sub-zone controllers; std::out_of_range otherwise.
  TSimUpdate Update(int controller) const;
  void SetUpdateFaults(TSimUpdateFaults faults);
  // Raw bytes the router passes through to a controller after "~p" + count.
  bool PassActive() const;
  size_t Pass(const uint8_t* data, size_t len);  // returns the bytes it took
  // Time between two programming steps the newer router reports after "#FX" (default 100 ms).
  void SetProgressStep(std::chrono::milliseconds step);
  // Protocol mistakes seen outside a command (sector data without "F"), oldest first; taking
  // them empties the list. Mistakes in commands are reported as malformed commands.
  std::vector<std::string> TakeErrors();
  // Power lost: every update mode, pass-through and block transfer ends unfinished.
  void PowerCycle();

 private:
  TSimOutcome HandleUpdate(std::string_view command, std::vector<TSimReply>& replies);
  TSimOutcome HandleBlock(std::string_view command, std::vector<TSimReply>& replies);
  // Status blocks show the router's live controls (sources routed, DAP modes): SimLiveControl.
  TSimController LiveView(int zone, const TSimController& controller) const;
  void EndPass();
  void Commit(TSimUpdate& u);

  const int FKind;
  mutable std::mutex FLock;
  std::array<TSimController, 4> FZones;
  const TSimRouter* FRouter = nullptr;
  std::array<TSimUpdate, 8> FUpdates;
  std::array<int, 4> FActive{-1, -1, -1, -1};  // per zone: the controller in an update mode
  std::array<bool, 4> FSettingsArmed{};        // "~Fx1" seen (older router)
  TSimUpdateFaults FFaults;
  // The pass-through: its target (controller 0..7), kind ('5' sector, '2'/'3' stream), bytes.
  int FPassTarget = -1;
  char FPassKind = 0;
  int FPassZone = -1;
  bool FPassArmed = false;  // "~p" may follow
  bool FPassFresh = false;  // "~Fx5" came since the last pass: the next one carries sector data
  bool FPassData = false;   // the pass under way carries sector data (not recovery filler)
  size_t FPassLeft = 0;
  size_t FPassDone = 0;
  size_t FPassExcess = 0;  // stream bytes past the size the controller asked for
  unsigned FPassSum = 0;
  // The newer router's block transfer.
  std::vector<uint8_t> FBlocks;
  int FBlockKind = 0;
  int FBlockMask = 0;
  bool FBlockAnnounced = false;
  std::chrono::milliseconds FProgressStep{100};
  std::vector<std::string> FErrors;
};

}  // namespace kelsim
