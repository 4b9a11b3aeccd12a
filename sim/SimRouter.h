// The simulated router: its version texts, its 64 KiB of memory, its FPGA and its live audio
// controls, and the commands it answers itself ("~V", "~FV", "~R", "~FXF", "~1".."~4", "~M",
// "~P", "~N", "~X", "~Y").
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/SimDevice.h"

namespace kelsim {

// Version texts a router of kind 1 or 2 reports unless told otherwise. The first three
// characters of the router version are the router's prefix.
std::string DefaultRouterVersion(int kind);  // "HQ 1.6.5", "HQ 2.0.3"
std::string DefaultCommVersion(int kind);    // "1.0.5", "2.0.1"

// How the communications processor words its "~FV" reply. Older firmware answers with a line
// that holds the version without the ">V " prefix.
enum class TSimCommReply {
  Prefixed,  // ">V " + version
  Bare,      // the version alone
  Labelled,  // "COMM " + version
};

// What the router does with a DAP's audio ("~N", "~P", "~M" after selecting it with "~n").
enum class TSimDapMode { Normal, Page, Mute };

// Memory reads stop at the end of memory: a read that runs past 0xFFFF answers with the bytes
// up to 0xFFFF only. Unwritten memory reads 0xFF. Thread-safe.
class TSimRouter final : public TSimDevice {
 public:
  static constexpr int kMaxReadCount = 16;

  explicit TSimRouter(int kind);  // 1 or 2; memory holds DefaultInstallation()

  int Kind() const { return FKind; }

  std::string Version() const;
  void SetVersion(std::string text);
  std::string CommVersion() const;
  void SetCommVersion(std::string text);
  bool CommSilent() const;
  void SetCommSilent(bool silent);  // the communications processor does not answer "~FV"
  void SetCommReply(TSimCommReply form);

  // Test and device access to memory; a range past 0xFFFF throws std::out_of_range.
  std::vector<uint8_t> ReadMemory(uint32_t address, size_t count) const;
  void WriteMemory(uint32_t address, std::span<const uint8_t> bytes);
  void EraseMemory();  // every byte 0xFF

  // "~FXF" answers ">XF START" at once and ">XF DONE" once the FPGA is programmed.
  std::chrono::milliseconds FpgaProgramTime() const;
  void SetFpgaProgramTime(std::chrono::milliseconds time);
  int FpgaStarts() const;  // how often programming was started

  // Live audio controls as last set over the line. Nothing is routed until a word arrives.
  int SelectedDap() const;  // 0..3 for DAP A..D; -1 before any "~n"
  TSimDapMode DapMode(int dap) const;
  int XSourceWord() const;  // -1 before any "~X"
  int YSourceWord() const;  // -1 before any "~Y"
  // The source words and the modes sent to each DAP (nothing for a DAP no mode was sent to), as
  // the controllers show them in their status blocks.
  struct TLiveControls {
    int XWord = -1;
    int YWord = -1;
    std::array<std::optional<TSimDapMode>, 4> Modes;
  };
  TLiveControls LiveControls() const;

  TSimOutcome Handle(std::string_view command, std::vector<TSimReply>& replies) override;

 private:
  TSimOutcome HandleRead(std::string_view args, std::vector<TSimReply>& replies);
  TSimOutcome HandleLiveControl(std::string_view command);

  const int FKind;
  mutable std::mutex FLock;
  std::string FVersion;
  std::string FCommVersion;
  bool FCommSilent = false;
  TSimCommReply FCommReply = TSimCommReply::Prefixed;
  std::vector<uint8_t> FMemory;
  std::chrono::milliseconds FFpgaTime{250};
  int FFpgaStarts = 0;
  int FSelectedDap = -1;
  std::array<TSimDapMode, 4> FDapModes{};
  std::array<bool, 4> FDapModeSent{};
  int FXWord = -1;
  int FYWord = -1;
};

}  // namespace kelsim
