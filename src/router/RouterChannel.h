// The command channel to the router: commands out, replies matched against the one pending state,
// waits, pauses, late replies, a lost line and the traffic log taps. It never owns the port: bytes
// leave through OnProtocolWrite and come back through ProcessReceivedData. One command is
// outstanding at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Timing.h"
#include "router/PushToTalkSieve.h"
#include "router/RouterTypes.h"
#include "router/TrafficLogFormat.h"
#include "serial/BHOM.h"

namespace kel {

class TTrafficLog;

// Pending-command states: what reply the waiting operation expects.
enum TPendingCommand : int32_t {
  pcNone = 0,
  pcTimedOut = 1,
  pcRouterVersion = 10,
  pcCommVersion = 11,
  pcControllerVersion = 13,
  pcConnectStatus = 14,
  pcControllerMode = 15,
  pcRouterMemory = 16,
  pcModuleId = 17,
  pcFPGAStart = 18,
  pcFPGADone = 19,
  pcModuleMemory = 20,
  pcChecksum = 21,
  pcSubZoneVersion = 22,
  pcFlashStart = 1000,
  pcFlashAck = 1001,
  pcFlashChecksum = 1002,
  pcFlashNext = 1003,
  pcFlashDone = 1004,
  pcFlashErased = 1006,
  pcLearnUpload = 2000,
  pcLearnStart = 2001,
  pcIRSend = 2002,
  pcIRDelay = 2003,
  pcSerialSend = 2004,
  pcIRReplyP = 2005,
  pcIRReplyA = 2006,
  pcClearLearned = 2007,
  pcVoxWrite = 3000,
  pcVoxRead = 3001,
  pcLevelWrite = 4000,
  pcLevelRead = 4001,
  pcTrigger = 4002,
  pcTransferResult = 5000,
  pcTransferProgress = 5001,
  pcStatusBlock = 5002,
};

using TProtocolWriteEvent = std::function<void(const char* pc, int len)>;
using TStatusMessageEvent = std::function<void(const std::string& msg)>;
using TFlashProgressEvent = std::function<void(int progress)>;
using TPTTChangeEvent = std::function<void(TVOKS z)>;
using TSelectDAPEvent = std::function<void(TDAPID dap)>;

class ERouterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readers of the reply value formats. Both reject empty text and anything before or after the
// number; out-of-range numbers are rejected too.
bool ParseReplyDecimal(std::string_view text, int32_t& value);  // optional sign, leading spaces
bool ParseReplyHex(std::string_view text, int32_t& value);      // at most 8 digits, any case

// Memory-read replies: one separator and two upper-case hexadecimal digits per byte, after the
// "RM" / "#RM" prefix. True when the text holds at least Count such pairs and nothing else (pairs
// beyond Count are ignored); only then are the Count bytes stored. A reply cut short or with any
// other character in it is a failed request: the protocol has no checksum, and a missing byte
// taken as 0 would pass for data.
bool DecodeMemoryReply(std::string_view text, uint8_t* buffer, int count);
bool HexPairToByte(const char* chars, uint8_t& byte);  // 0-9 and A-F only

class TRouterChannel {
 public:
  static constexpr int kDefaultTimeout = 5000;   // ms
  static constexpr int kUseDefaultTimeout = -1;  // WaitForReply: wait kDefaultTimeout
  static constexpr int kMaxLineLength = 255;     // longest reply line of the protocol
  // Replies carry no address: after a memory, version or status-block request timed out or was
  // answered malformed, the next such request goes only once this long has passed since, and the
  // line has then been silent for kLineSilenceMs (or another window has passed, should it never
  // fall silent). A late reply arriving meanwhile finds nothing pending and is dropped, so it can
  // never complete the repeat, whose own reply would then complete the request after it. Two
  // seconds take a reply up to 7 s after its request (40 % past the time-out); the wait is paid
  // only after a fault.
  static constexpr int kLateReplyWindowMs = 2000;
  static constexpr int kLineSilenceMs = 100;  // ten characters' time at 9600 baud, and more

  // Production: real time, and a pump that just blocks (a GUI passes its own pump).
  TRouterChannel();
  TRouterChannel(TTiming& timing, TEventPump& pump);
  ~TRouterChannel();
  TRouterChannel(const TRouterChannel&) = delete;
  TRouterChannel& operator=(const TRouterChannel&) = delete;

  // One command at a time: while a wait or a pause hands the thread to the event pump, whatever
  // the pumped events try to send or begin is refused with ERouterError (kCommandWhileWaiting),
  // and nothing is written.
  static constexpr const char* kCommandWhileWaiting =
      "Another router command is still waiting for its reply; only one command can be sent at a "
      "time.";
  void SendCommand(std::string_view text);
  void WriteProtocol(const char* buffer, int len);
  // Starts a transaction: resets the result (value := resetValue, text := empty), then publishes
  // the state. In this order a stray reply can never land in the fresh result.
  void BeginCommand(int32_t state, int32_t resetValue = -1);
  // Waits until the state has left `state`; true when it was completed (0) by a reply to the
  // transaction begun last. Timeout in ms; kUseDefaultTimeout waits kDefaultTimeout.
  bool WaitForReply(int32_t state, int timeout = kUseDefaultTimeout);
  // True while a wait or a pause is running the event pump (the caller's thread).
  bool Waiting() const { return FPumping > 0; }
  // Runs the events pending now under the same refusal: a window repainting for a status text
  // must not let a click put a command on the line meanwhile.
  void PumpPendingEvents();
  // The reply time-out: a pending state becomes pcTimedOut, unless a reply has just completed it.
  void ReplyTimerExpired();
  // Receive entry, called on the serial reader thread with every chunk as read.
  void ProcessReceivedData(const uint8_t* data, int len);
  // The line has gone away (any thread): the pending wait fails at once, and so does every wait
  // until LineOpened. The waiting thread reports `text` through ReportStatus.
  void LineLost(const std::string& text);
  // A fresh line replaces the lost one (the caller's thread, before the new port reads).
  void LineOpened();
  bool LineIsLost() const { return FLineLost.load(std::memory_order_acquire); }
  std::string LostLineText() const;  // what the port said when the line went (empty while up)
  // Reports the loss through ReportStatus, once per loss (the caller's thread); nothing while the
  // line is up.
  void ReportLineLost();
  void ReportStatus(const std::string& msg);
  // A fixed pause that keeps the caller's events running.
  void Pause(int milliseconds);

  // --- Line traffic log (RouterTraffic.cpp) ---
  // Every byte handed to OnProtocolWrite and every chunk given to ProcessReceivedData goes to the
  // log, with time-outs, status texts, a lost line and the operation in progress. Any thread, at
  // any time; nullptr stops recording. A record costs a copy under a short lock, nothing more.
  void SetTrafficLog(std::shared_ptr<TTrafficLog> log);
  std::shared_ptr<TTrafficLog> TrafficLog() const;
  // The operation in progress from now on (a flow's activity text), for the log.
  void NoteOperation(const std::string& text) { Trace(TTrafficKind::Operation, text); }
  // A status text shown elsewhere than through ReportStatus (a flow's own), for the log.
  void NoteStatus(const std::string& text) { Trace(TTrafficKind::Status, text); }

  // Late replies. A memory, version or status-block request that timed out or was answered
  // malformed marks the line; the next such request first waits out the late-reply window
  // (caller's thread). The reader thread stamps every chunk it hands over.
  void ExpectLateReply();
  void AwaitLateReplies();
  // The window itself: kLateReplyWindowMs from FailedAt, then kLineSilenceMs of silence.
  void WaitOutLateReplies(TTiming::Clock::time_point failedAt);
  // Counts the lines opened (LineOpened): what was noted of a line before is stale after.
  uint64_t LineOpenings() const { return FLineOpenings; }

  // Transfer progress ("#p" steps after "#FX"). Several steps can arrive in one chunk, and only
  // the first of them finds the wait pending: while a transfer listens every step is kept, and
  // the waiter takes the latest.
  void ListenForProgress(bool on);
  int32_t LatestProgress() const;
  // Block confirmations ("#FS" / "#FF") while a block transfer listens: the nth reply answers the
  // nth block sent, so a reply that comes after its block's time-out never completes a later
  // block's wait; a late refusal is kept for the transfer to see.
  struct TBlockReplies {
    bool Listening = false;
    uint64_t Sent = 0;      // blocks sent
    uint64_t Received = 0;  // replies counted
    bool LateRefusal = false;
    int LateConfirmations = 0;
  };
  void ListenForBlocks(bool on);
  uint64_t BeginBlock();  // counts the block, then begins its wait; the replies counted before it
  void BlockTimedOut(uint64_t receivedAtBegin);
  TBlockReplies BlockRepliesSoFar() const;

  int32_t PendingCommand() const { return FPendingCommand.load(std::memory_order_acquire); }
  int32_t ReplyValue() const { return FReplyValue.load(std::memory_order_acquire); }
  std::string ReplyText() const;
  const std::string& LastStatus() const { return FLastStatus; }
  bool Flashing() const { return FFlashing.load(std::memory_order_acquire); }
  // Flashing mode: replies are matched on the raw byte stream instead of by lines.
  void SetFlashing(bool on) { FFlashing.store(on, std::memory_order_release); }
  int QueuedBytes() const { return FQueue ? FQueue->Used() : 0; }
  TTiming& Timing() const { return *FTiming; }
  // The fixed pauses taken so far, at their real length (the caller's thread; for benchmarks).
  TTiming::Clock::duration Paused() const { return FPaused; }

  bool NewRouterExperience = false;

  TProtocolWriteEvent OnProtocolWrite;
  TStatusMessageEvent OnStatusMessage;
  TFlashProgressEvent OnFlashProgress;
  // Fired on the reader thread, which reads it without a lock: assign it before data flows.
  TPTTChangeEvent OnPTTChange;

 protected:
  // Completes `expected` with a value and/or text unless the state has moved on (time-out).
  bool Complete(int32_t expected, int32_t value, const std::string* text, int32_t next = pcNone);

  std::unique_ptr<TBHOM> FQueue;
  TBHOMParser FLineParser;
  std::atomic<int32_t> FPendingCommand{pcNone};
  std::atomic<int32_t> FReplyValue{-1};
  std::atomic<bool> FFlashing{false};

 private:
  void Trace(TTrafficKind kind, std::string_view data) {
    if (FTracing.load(std::memory_order_acquire)) TraceToLog(kind, data);
  }
  void TraceToLog(TTrafficKind kind, std::string_view data);
  mutable std::mutex FTrafficLock;
  std::shared_ptr<TTrafficLog> FTrafficLog;  // under FTrafficLock
  std::atomic<bool> FTracing{false};         // a log is set: the quick test before the lock

  void QueueLines(const uint8_t* data, int len);  // normal mode: whole lines go to MatchLine
  void DrainLines();
  void DiscardQueued();
  void MatchLine(std::string_view line);
  bool MatchPushToTalk(std::string_view rest);
  // Looks at the queued raw bytes once; false when the pending state has no flashing reply.
  bool MatchFlashing();
  void AppendReplyText(int32_t expected, std::string_view text);
  // Under FReplyLock, so a step is either seen by the waiter's next look or completes its wait.
  void NoteProgress(int32_t step);
  void NoteBlockReply(int32_t value);  // under FReplyLock
  TBlockReplies FBlocks;               // under FReplyLock
  bool FProgressListening = false;     // under FReplyLock
  int32_t FProgressStep = -1;          // under FReplyLock

  bool FLateReplyPossible = false;
  TTiming::Clock::time_point FLateReplyFrom{};
  uint64_t FLineOpenings = 0;
  std::atomic<TTiming::Clock::rep> FLastReceived{0};  // time_since_epoch of the last chunk

  std::unique_ptr<TTiming> FOwnTiming;
  std::unique_ptr<TEventPump> FOwnPump;
  TTiming* FTiming;
  TEventPump* FPump;
  // The caller's thread only: the pump runs inside a wait or a pause (nesting counted), and the
  // number of transactions begun, so a wait knows its transaction is still the one pending.
  void RefuseWhileWaiting() const;
  void PumpUntil(TTiming::Clock::time_point deadline);
  int FPumping = 0;
  uint64_t FTransactions = 0;
  TTiming::Clock::duration FPaused{};

  // Guards the reply text and every transition out of a pending state, so that a completion and
  // the time-out can never interleave.
  mutable std::mutex FReplyLock;
  std::string FReplyText;
  std::string FLostText;       // under FReplyLock
  bool FLossReported = false;  // the caller's thread
  std::atomic<bool> FLineLost{false};
  std::string FLastStatus;
  bool FDiscardingLine = false;  // reader thread: the rest of an over-long line is still to come
  // Reader thread: "FLASH START" CR was taken and the byte after it has not been seen yet.
  bool FLineFeedMayFollowStart = false;
  TPushToTalkSieve FPushToTalk;  // reader thread: push-to-talk lines among the flash replies
};

}  // namespace kel
