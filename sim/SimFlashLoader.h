// The router's flash loader: takes the byte-level flash transfers after a load command, stores
// what they write (router memory tables, FPGA and router firmware, and, relayed to a bay's
// RAX-232, its firmware and command table) and answers like the device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimDevice.h"

namespace kelsim {

class TSimRouter;
class TSimBays;

enum class TSimFlashTarget {
  RouterOptions,      // "~LR": router memory at 0xC800
  VOKTable,           // "~LA".."~LD": Index 0..3
  SubZoneTable,       // "~LE".."~LH": Index 0..3
  FPGA,               // "~FLX", pass count "~p"
  CommController,     // "~FLM", pass count "~p", re-opened with "M"
  PrimaryController,  // "~LM", re-opened with "M"
  ModuleFirmware,     // "~E?LM", pass count "~b" + bay; Index is the bay 1..4
  CommandTable,       // "~E?LC", pass count "~b" + bay; stored at RAX-232 address 0x8000
};

enum class TSimFlashReply { Start, SectorOpen, Checksum, Next, Erased, Done };

// Faults of the flash loader, counted within each transfer (a load command starts one).
struct TSimFlashFaults {
  int BadChecksumFrom = 0;  // the nth checksum reply (from 1) and the ones after it are wrong
  int BadChecksumCount = 0;
  std::optional<TSimFlashReply> Drop;  // the DropAt-th reply of this kind never comes
  int DropAt = 1;
  std::optional<TSimFlashReply> GarbageBefore;  // Garbage goes out before every such reply
  std::string Garbage;
};

// One transfer as the loader saw it.
struct TSimFlashRecord {
  TSimFlashTarget Target = TSimFlashTarget::RouterOptions;
  int Index = 0;
  int PassCount = -1;        // announced; -1 when the transfer has none
  int Counted = 0;           // bytes after the pass count up to and including the last "D"
  int Sectors = 0;           // sectors opened with "F", repeats included
  int Erased = 0;            // sectors taken with "E"
  int Restarts = 0;          // "M" re-starts
  bool Done = false;         // ended with "D"
  bool CountUsedUp = false;  // the relay ended with the pass count, before the transfer's "D"
};

// Firmware stored since the last power cycle; it runs only after the next one.
struct TSimLoadedFirmware {
  bool CommController = false;
  bool PrimaryController = false;
  bool FPGA = false;
};

// Thread-safe. Handle and Feed run under the simulator's lock.
class TSimFlashLoader final : public TSimDevice {
 public:
  static constexpr size_t kSectorSize = 512;

  // `lineEnd` ends the text replies "FLASH START" and "FLASH DONE" sent from the raw stream.
  TSimFlashLoader(TSimRouter& router, TSimBays& bays, std::string lineEnd = "\r");

  // Claims the load commands; one the device takes opens the transfer and answers "FLASH START".
  TSimOutcome Handle(std::string_view command, std::vector<TSimReply>& replies) override;

  // True while raw transfer bytes are expected instead of commands.
  bool Active() const;
  // Takes transfer bytes; returns how many it used (fewer than `len` once the transfer has
  // ended). Raw replies, without line ends added, go to `replies`. A relayed transfer ends when
  // its pass count is used up, as the router relays exactly that many bytes: what follows is a
  // command again, and a transfer not closed by then is left unfinished (not stored).
  size_t Feed(const uint8_t* data, size_t len, std::vector<std::string>& replies);

  void SetFaults(TSimFlashFaults faults);
  std::vector<TSimFlashRecord> Transfers() const;
  // Bytes out of place in a transfer, one text each.
  std::vector<std::string> Errors() const;
  // The errors not taken before: the simulator adds them to its protocol errors.
  std::vector<std::string> TakeNewErrors();
  // What the last complete transfer of each kind stored, pad bytes included.
  std::vector<uint8_t> FPGAImage() const;
  std::vector<uint8_t> CommControllerImage() const;
  std::vector<uint8_t> PrimaryControllerImage() const;
  std::vector<uint8_t> ModuleFirmware(int bay) const;  // bay 1..4
  // The configuration the FPGA runs: the one stored before the last power cycle.
  std::vector<uint8_t> RunningFPGAImage() const;
  // Power lost: a transfer left open ends unfinished (nothing of it is stored); returns the
  // firmware stored since the last power cycle, which now starts to run.
  TSimLoadedFirmware PowerCycle();

 private:
  enum class TState { Idle, AwaitCount, Ready, InSector, SectorDone, AfterDone };

  void Start(TSimFlashTarget target, int index);
  bool Reply(TSimFlashReply kind, std::string text, std::vector<std::string>& replies);
  void Byte(uint8_t b, std::vector<std::string>& replies);
  void Commit();
  void ShortOfCount();
  bool Relayed() const;
  bool Restartable() const;

  TSimRouter& FRouter;
  TSimBays& FBays;
  const std::string FLineEnd;
  mutable std::mutex FLock;
  TState FState = TState::Idle;
  TSimFlashFaults FFaults;
  std::array<int, 6> FReplyCount{};
  int FChecksums = 0;
  std::string FCountText;
  size_t FSector = 0;    // index of the sector being written
  size_t FInSector = 0;  // bytes of it received
  unsigned FSum = 0;
  std::vector<uint8_t> FData;
  std::vector<TSimFlashRecord> FRecords;
  std::vector<std::string> FErrors;
  size_t FErrorsTaken = 0;
  std::vector<uint8_t> FFpga, FComm, FPrimary, FRunningFpga;
  TSimLoadedFirmware FLoaded;
  std::array<std::vector<uint8_t>, 4> FModule;
};

}  // namespace kelsim
