// The whole simulated system behind the router's serial port, free of any transport.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimControllers.h"
#include "sim/SimDevice.h"
#include "sim/SimFaults.h"
#include "sim/SimFlashLoader.h"
#include "sim/SimLine.h"
#include "sim/SimModules.h"
#include "sim/SimOutput.h"
#include "sim/SimRouter.h"

namespace kelsim {

struct TSimOptions {
  int RouterKind = 2;         // 1 or 2; chooses the default version texts
  std::string RouterVersion;  // empty: the kind's default
  std::string CommVersion;    // empty: the kind's default
  // The versions router firmware loaded into the simulator reports once the system has been
  // power-cycled (primary and communications processor); empty: the version stays.
  std::string LoadedRouterVersion;
  std::string LoadedCommVersion;
  bool CommSilent = false;  // the communications processor does not answer
  TSimCommReply CommReply = TSimCommReply::Prefixed;  // the form of its "~FV" reply
  bool Pace9600 = false;  // pty runner: the line runs at 9600 baud both ways
  bool CrLf = false;      // end every line with CR LF instead of CR, the flash loader's too
  // Bits 0..3 for zones A..D: controllers connected, and those with a sub-zone controller.
  uint8_t Controllers = kDefaultControllerMask;
  uint8_t SubZones = kDefaultSubZoneMask;
  // The module in each expansion bay, A..D.
  TSimBayKinds Bays = {TSimModuleKind::RAX232, TSimModuleKind::None, TSimModuleKind::None,
                       TSimModuleKind::None};
  // The clock replies fall due by. Empty: the steady clock, and a delayed reply goes out from the
  // simulator's own thread. Given: nothing goes out on its own; the owner calls DeliverDue once
  // the clock has moved (NextOutputDue says when).
  TSimClock Clock;
};

// Commands go in through Receive; replies come out through the output sink. Replies that are
// due at once are delivered before Receive (or PushPTT) returns, on the calling thread; delayed
// ones from the simulator's own thread (on a clock of the options, by DeliverDue); everything keeps
// its order, and a reply held back by a delayed one goes out with it. The sink is never called
// concurrently; it may call Receive, but must not wait for another thread that is calling into the
// simulator. Every public member is thread-safe.
class TSimulator {
 public:
  explicit TSimulator(TSimOptions options = {});
  ~TSimulator();  // undelivered output is dropped; the sink is not called afterwards
  TSimulator(const TSimulator&) = delete;
  TSimulator& operator=(const TSimulator&) = delete;

  // When it returns, the previous sink is not running and is never called again. Do not call
  // it from inside the sink.
  void SetOutput(TSimSink out);

  void Receive(const uint8_t* data, size_t len);
  void Receive(std::string_view bytes);
  // The unsolicited push-to-talk line "P" + mask in decimal; never subject to faults.
  void PushPTT(int mask);
  // Switches the system off and on: a flash transfer or controller update left open ends
  // unfinished, a half-received command is lost, and firmware loaded into the router or its FPGA
  // since the last power cycle starts to run (the router's version replies change only now).
  void PowerCycle();

  TSimRouter& Router() { return *FRouter; }
  TSimControllers& Controllers() { return *FControllers; }
  TSimBays& Bays() { return *FBays; }
  TSimFaults& Faults() { return FFaults; }
  TSimFlashLoader& FlashLoader() { return *FFlash; }
  const TSimOptions& Options() const { return FOptions; }

  // Framing and protocol mistakes seen, one text each, oldest first: over-long commands, text
  // without "~", unknown and malformed commands. None of these got a reply. `from` skips the
  // entries a caller has already seen.
  std::vector<std::string> ProtocolErrors(size_t from = 0) const;
  // Every well-formed command (from "~", without its CR), in the order received.
  std::vector<std::string> CommandsSeen(size_t from = 0) const;
  // Every fault the plan applied, one text each: the reply's number, its command, the rule and
  // what the fault did (faults armed by DropNext and the like are not logged).
  std::vector<std::string> FaultsApplied(size_t from = 0) const;
  // The command each reply answered, in order: reply N answered entry N - 1 (in flashing mode,
  // the load command). Counts replies lost to faults too.
  std::vector<std::string> RepliesAnswered(size_t from = 0) const;
  // A hang-up fault cut the line: nothing is heard or sent any more.
  bool HungUp() const;
  void ClearLogs();
  // Output posted but not yet handed to the sink (delayed replies and what waits behind them).
  size_t PendingOutput() const { return FOutput.Pending(); }
  // When the next reply held back falls due, on the options' clock; none when nothing waits.
  std::optional<std::chrono::steady_clock::time_point> NextOutputDue() const {
    return FOutput.NextDue();
  }
  // Hands the sink what is due by now (on the calling thread).
  void DeliverDue() { FOutput.Deliver(); }

 private:
  void Dispatch(const std::string& command);
  // Both under FLock; false when a fault ended the command's answer (the line was cut or the system
  // restarted), so the replies still to come are lost.
  bool Emit(const TSimReply& reply);
  bool EmitRaw(std::string bytes);  // a flash reply, its line end (if any) included
  bool Send(std::string line, std::string_view lineEnd, std::chrono::milliseconds after);
  void PowerCycleLocked();
  void Split(const uint8_t* data, size_t len);  // under FLock
  std::string LineEnd() const { return FOptions.CrLf ? "\r\n" : "\r"; }

  const TSimOptions FOptions;
  TSimFaults FFaults;
  TSimBays* FBays = nullptr;                          // owned by FDevices
  TSimRouter* FRouter = nullptr;                      // owned by FDevices
  TSimControllers* FControllers = nullptr;            // owned by FDevices
  TSimFlashLoader* FFlash = nullptr;                  // owned by FDevices
  std::vector<std::unique_ptr<TSimDevice>> FDevices;  // offered each command in turn

  mutable std::mutex FLock;  // splitter, devices, logs
  TSimLineSplitter FSplitter;
  std::vector<TSimLineEvent> FEvents;
  std::vector<std::string> FErrors;
  std::vector<std::string> FCommands;
  std::vector<std::string> FFaultLog;
  std::vector<std::string> FReplyLog;
  std::string FLastCommand;  // the command replies answer; in flashing mode the load command
  bool FHungUp = false;

  TSimOutputQueue FOutput{FOptions.Clock};  // declared last: stopped first
};

}  // namespace kelsim
