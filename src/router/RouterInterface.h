// The one object through which the system talks to the router, and through it to the controllers
// and the expansion modules. It never owns the port: bytes leave through OnProtocolWrite and come
// back through ProcessReceivedData. One command is outstanding at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "router/RouterImage.h"
#include "router/RouterTypes.h"
#include "router/Services.h"
#include "serial/BHOM.h"

namespace kel {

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
using TSourceChangeEvent = std::function<void(TVOKID z, TSourceCode s)>;

class ERouterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readers of the reply value formats. Both reject empty text and anything before or after the
// number; out-of-range numbers are rejected too.
bool ParseReplyDecimal(std::string_view text, int32_t& value);  // optional sign, leading spaces
bool ParseReplyHex(std::string_view text, int32_t& value);      // at most 8 digits, any case

// Memory-read replies: one separator and two upper-case hexadecimal digits per byte, after the
// "RM" / "#RM" prefix. Zeroes Count bytes first; raises "Malformed RM String." on a bad pair.
void DecodeMemoryReply(std::string_view text, uint8_t* buffer, int count);
bool HexPairToByte(const char* chars, uint8_t& byte);  // 0-9 and A-F only

class TRouterInterface : public TRouterImage {
 public:
  static constexpr int kDefaultTimeout = 5000;  // ms
  static constexpr int kMaxLineLength = 255;    // longest reply line of the protocol

  // Production: real time, and a pump that just blocks (a GUI passes its own pump).
  TRouterInterface();
  TRouterInterface(TTiming& timing, TEventPump& pump);
  ~TRouterInterface();
  TRouterInterface(const TRouterInterface&) = delete;
  TRouterInterface& operator=(const TRouterInterface&) = delete;

  // --- Command channel ---
  void SendCommand(std::string_view text);
  void WriteProtocol(const char* buffer, int len);
  // Starts a transaction: resets the result (value := resetValue, text := empty), then publishes
  // the state. In this order a stray reply can never land in the fresh result.
  void BeginCommand(int32_t state, int32_t resetValue = -1);
  // Waits until the state has left `state`; true when it was completed (0). Timeout in ms, -1 = 5
  // s.
  bool WaitForReply(int32_t state, int timeout = -1);
  // The reply time-out: a pending state becomes pcTimedOut, unless a reply has just completed it.
  void ReplyTimerExpired();
  // Receive entry, called on the serial reader thread with every chunk as read.
  void ProcessReceivedData(const uint8_t* data, int len);
  void ReportStatus(const std::string& msg);
  // A fixed pause that keeps the caller's events running.
  void Pause(int milliseconds);

  // --- Reading the system ---
  // Reads Count bytes of router memory from Address, 16 bytes a request. A failure is reported
  // through ReportStatus; the bytes not read keep what Buffer held.
  void ReadRouterMemory(uint8_t* buffer, int count, uint16_t address);

  // --- Reading a module's memory (RouterRAXReading.cpp) ---

  // --- Status, identification and live control (RouterStatus.cpp) ---
  std::string ReadRouterVersion();  // the whole reply line, empty after a time-out
  std::string ReadCommVersion();    // the version after ">V", empty after a time-out
  // Asks the module in Bay (1 = A .. 4 = D) who it is; empty TypeCode and Version when it is
  // silent (Name is then left as it was).
  void IdentifyModule(int bay, std::string& typeCode, std::string& version, std::string& name);

  // --- Expansion bay commands (RouterBay.cpp) ---

  // --- Configuration summary (RouterSummary.cpp) ---

  int32_t PendingCommand() const { return FPendingCommand.load(std::memory_order_acquire); }
  int32_t ReplyValue() const { return FReplyValue.load(std::memory_order_acquire); }
  std::string ReplyText() const;
  const std::string& LastStatus() const { return FLastStatus; }
  bool Flashing() const { return FFlashing.load(std::memory_order_acquire); }
  // Flashing mode: replies are matched on the raw byte stream instead of by lines.
  void SetFlashing(bool on) { FFlashing.store(on, std::memory_order_release); }
  int QueuedBytes() const { return FQueue ? FQueue->Used() : 0; }
  TTiming& Timing() const { return *FTiming; }

  bool NewRouterExperience = false;

  TProtocolWriteEvent OnProtocolWrite;
  TStatusMessageEvent OnStatusMessage;
  TFlashProgressEvent OnFlashProgress;
  TPTTChangeEvent OnPTTChange;  // fired on the reader thread
  TSelectDAPEvent OnSelectDAP;
  TSourceChangeEvent OnSourceChange;  // for clients; nothing here fires it

 protected:
  // Completes `expected` with a value and/or text unless the state has moved on (time-out).
  bool Complete(int32_t expected, int32_t value, const std::string* text, int32_t next = pcNone);

  std::unique_ptr<TBHOM> FQueue;
  TBHOMParser FLineParser;
  std::atomic<int32_t> FPendingCommand{pcNone};
  std::atomic<int32_t> FReplyValue{-1};
  std::atomic<bool> FFlashing{false};

 private:
  void DrainLines();
  void DiscardQueued();
  void MatchLine(std::string_view line);
  bool MatchPushToTalk(std::string_view rest);
  void MatchFlashing();
  void AppendReplyText(int32_t expected, std::string_view text);

  std::unique_ptr<TTiming> FOwnTiming;
  std::unique_ptr<TEventPump> FOwnPump;
  TTiming* FTiming;
  TEventPump* FPump;

  // Guards the reply text and every transition out of a pending state, so that a completion and
  // the time-out can never interleave.
  mutable std::mutex FReplyLock;
  std::string FReplyText;
  std::string FLastStatus;
  bool FDiscardingLine = false;  // reader thread: the rest of an over-long line is still to come
};

}  // namespace kel
