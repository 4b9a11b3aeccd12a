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
#include <vector>

#include "router/Maker.h"
#include "router/PushToTalkSieve.h"
#include "router/RouterImage.h"
#include "router/RouterTypes.h"
#include "router/Services.h"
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

class TRouterInterface {
 public:
  static constexpr int kDefaultTimeout = 5000;   // ms
  static constexpr int kUseDefaultTimeout = -1;  // WaitForReply: wait kDefaultTimeout
  static constexpr int kMaxLineLength = 255;     // longest reply line of the protocol
  static constexpr int kMaxReadPiece = 16;       // bytes one memory read request may ask for
  // A router memory request whose reply is malformed is asked this often in all before the read
  // fails: one disturbed reply is the usual fault, a second in a row is still a noisy line, a
  // third means the line needs looking at (a time-out still fails the read at once).
  static constexpr int kMemoryReadAttempts = 3;
  static constexpr const char* kMalformedRouterMemory =
      "Unable to read memory from main processor: its replies were incomplete or malformed.";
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
  TRouterInterface();
  TRouterInterface(TTiming& timing, TEventPump& pump);
  ~TRouterInterface();
  TRouterInterface(const TRouterInterface&) = delete;
  TRouterInterface& operator=(const TRouterInterface&) = delete;

  // --- Command channel ---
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

  // --- Reading the system ---
  // Reads Count bytes of router memory from Address, 16 bytes a request. A malformed reply is asked
  // again (kMemoryReadAttempts in all); a time-out ends the read. A failure is reported through
  // ReportStatus and gives false; the bytes not read keep what Buffer held.
  bool ReadRouterMemory(uint8_t* buffer, int count, uint16_t address);
  // The four VOKTables, A to D, each repaired by CheckControllerDefaults once read; a table that
  // fails does not stop the next.
  void ReadControllerTables(TRouterImage& image);
  // One of them (zone 0 = A .. 3 = D); false when it was not wholly read.
  bool ReadControllerTable(TRouterImage& image, int zone);
  // The four SubZoneTables, AE to DE, likewise (only routers above version 160 hold them).
  void ReadSubZoneTables(TRouterImage& image);
  bool ReadSubZoneTable(TRouterImage& image, int zone);
  // The RouterOptionsTable; its signature is left for the caller to check.
  bool ReadRouterOptionsTable(TRouterImage& image);
  // Each of these table reads is checked against what the tables can hold
  // (TablePlausibility.h): a table with a finding is read again until two reads agree,
  // at most kTableReadsInDoubt reads; with VerifyTableReads every table is read so, even without
  // a finding. A table that reads alike twice is believed; its findings are reported and kept in
  // TableFindings(). Reads that never agree fail the table ("... read differently each time").
  bool VerifyTableReads = false;
  static constexpr int kTableReadsInDoubt = 3;
  const std::vector<std::string>& TableFindings() const { return FTableFindings; }

  // --- Reading a module's memory (RouterRAXReading.cpp) ---
  // Reads Count bytes of the memory of the module in Bay (1 = A .. 4 = D) from Address, 16 bytes a
  // request, each after a 5 ms pause that lets the router relay to the bay. A call tolerates 29
  // time-outs in all (each repeats its request); the 30th ends it. A malformed reply counts as a
  // time-out. False when it ended early or Bay is out of range (then nothing is sent).
  bool ReadModuleMemory(uint8_t* buffer, int count, int bay, uint16_t address);
  // Fills the image's RAXImage from the RAX-232 in Bay: each table is erased to 0xFF and read entry
  // by entry up to its first free (all 0xFF) entry, so a lightly configured module reads quickly.
  // Progress goes to OnFlashProgress; the first failed entry ends the read. True when every table
  // was read. With VerifyTableReads the whole block is read until two of its reads agree (at most
  // kTableReadsInDoubt reads), else the read fails ("... read differently each time").
  bool ReadRAXTables(TRouterImage& image, int bay);

  // --- Status, identification and live control (RouterStatus.cpp) ---
  // Both wait out a late reply first when a request before them failed (kLateReplyWindowMs): a
  // late "HQ 1.0.3" would pass for the communications processor's version, a late ">V 1.0.5" for
  // the router's.
  std::string ReadRouterVersion();  // the whole reply line, empty after a time-out
  std::string ReadCommVersion();    // the version after ">V", empty after a time-out
  // Asks the module in Bay (1 = A .. 4 = D) who it is; empty TypeCode and Version when it is
  // silent (Name is then left as it was). A reply short of type, name and version is asked again
  // and believed once two in a row agree; replies that never agree are reported
  // (kIncompleteModuleId) and taken as silence. A reply names no bay: an answer that follows
  // another bay's time-out may be that bay's late reply, so the window is waited out and the bay
  // asked again, and only that answer counts.
  static constexpr const char* kIncompleteModuleId = "Incomplete module identification reply.";
  void IdentifyModule(int bay, std::string& typeCode, std::string& version, std::string& name);
  // Connected controllers. A version 2 router reports all eight; an older one the four main
  // controllers, and each connected one is asked for its sub-zone.
  TVOKS ReadConnectStatus();
  // The controller's 23-byte live status block (version 2 routers); 23 zeros on an older router
  // (nothing sent) or without a reply. A reply that is not 46 upper-case hexadecimal digits is
  // asked again (kStatusBlockAttempts in all), then reported as incomplete and read as zeros.
  // Decode with DecodeVOKState.
  static constexpr int kStatusBlockAttempts = 3;
  static constexpr const char* kIncompleteStatusBlock = "Incomplete VOK status block reply.";
  void ReadControllerStatusBlock(TVOKID id, std::array<uint8_t, kStatusBlockSize>& block);
  // Firmware number of the sub-zone controller of zone N (0..3 = A..D); 0 or -1: none.
  int ReadSubZoneVersion(int n);
  // Version text of a controller (empty when unknown). Older router, main controller: Number :=
  // the hardware code after the version in the reply (-1 when missing); a sub-zone without a
  // controller gives Number 1. Otherwise Number is left alone.
  void ReadControllerVersion(TVOKID id, int& number, std::string& text);
  int ReadControllerMode(TVOKID id);      // bytes the controller expects; -1 without a reply
  int ReadControllerChecksum(TVOKID id);  // the checksum register; -1 without a reply
  // Starts the FPGA's programming from the stored configuration and waits up to 30 s for it.
  bool ConfigureFPGA();
  void SelectDAP(TDAPID dap);  // no reply; fires OnSelectDAP
  // Each DAP's mode (mute before page before normal), then the remembered DAP again.
  void SendDAPModes();

  // Live audio routing. Each setter stores its value and tells the router at once:
  // sources A..C travel in the X source word, D and the page source in the Y source word,
  // the page and mute sets through SendDAPModes.
  TSourceCode SourceA() const { return FSourceA; }
  TSourceCode SourceB() const { return FSourceB; }
  TSourceCode SourceC() const { return FSourceC; }
  TSourceCode SourceD() const { return FSourceD; }
  TPageCode PageSource() const { return FPageSource; }
  TDAPS PageMode() const { return FPageMode; }
  TDAPS MuteMode() const { return FMuteMode; }
  TDAPID SelectedDAP() const { return FSelectedDAP; }
  void SetSourceA(TSourceCode source);
  void SetSourceB(TSourceCode source);
  void SetSourceC(TSourceCode source);
  void SetSourceD(TSourceCode source);
  void SetPageSource(TPageCode page);
  void SetPageMode(TDAPS daps);
  void SetMuteMode(TDAPS daps);

  // --- Expansion bay commands (RouterBay.cpp) ---
  // Every operation takes the bay, 1 = A .. 4 = D. For any other bay nothing is sent, but the
  // operation still waits and so returns its time-out result. Time-out results: -1, false or an
  // empty text. Module error numbers ("#IRUC" values other than 0) are passed on as they come.

  // RAX-232. StartLearnKey: the module learns a key from its IR input and stores it under Id.
  int StartLearnKey(uint16_t id, int bay);    // 0 = learned and stored
  std::string ReadLearnedKeyUpload(int bay);  // the "#IRUD" data as received, joined
  int SendIRKey(uint16_t keyId, int bay);     // a learned key; 0 = sent
  // A library key; 0 = sent.
  int SendIRCode(const std::string& deviceType, const std::string& deviceCode, int bay,
                 const std::string& keyCode);
  int ExecuteDelay(int milliseconds, int bay);  // waits up to the delay + 2 s (at most INT_MAX ms)
  int SendSerialString(const std::string& text, int bay);  // 0 = sent
  // A script's wait-for-serial step does nothing when run live.
  int WaitForSerialString(const std::string& text, int bay);  // 0, at once
  bool ClearLearnedKeys(int bay);

  // PGX-11. The VOX delay travels in steps of 256 ms as one character: step s is code s + 31.
  int ReadVoxDelay(int bay);  // milliseconds
  bool WriteVoxDelay(int delay, int bay);

  // BLX3. The level is an attenuation, 0 to 30 dB below full level.
  int ReadPlaybackLevel(int bay);
  bool WritePlaybackLevel(int level, int bay);
  bool TriggerPlayback(int n, int bay);  // sound 1..5; any other N: false, nothing sent

  // --- Flash transfer and table uploads (RouterFlash.cpp) ---
  // Each writes one table of the image given into router flash and reports progress through
  // OnFlashProgress. False (the failure in LastStatus) unless every reply was received; flashing
  // mode is off again when they return.
  bool FlashRouterOptionsTable(const TRouterImage& image);
  bool FlashSourceTable(const TRouterImage& image,
                        TVOKID controller);  // the VOK or sub-zone table of the controller

  // --- Controller transfers and table updates (RouterControllerTransfers.cpp) ---
  // The controller's update modes. The controller reports the size it now expects through
  // ReadControllerMode; a mode is entered when that size is the mode's own.
  enum class TControllerUpdateMode {
    Settings,          // "~Fn>C" / "~Fn<C": 512
    VolumeTable,       // "~Fn}A" / "~Fn{A": 128
    IRDataStreamed,    // "~Fn>X" (main only): 12,288
    IRDataSectors,     // "~Fn}X" / "~Fn{X": 12,288
    FirmwareStreamed,  // "~Fn>F" (main only): 15,360 or more
    FirmwareSectors,   // "~Fn}F" / "~Fn{F": more than 15,360
  };
  static constexpr int kFillerByte = 0x0D;  // recovery filler and short-transfer tail
  static constexpr int kMaxSectorAttempts = 6;
  static constexpr char kVolumeTableFile[] = "default.vtb";
  static constexpr int kVolumeTableSize = 512;
  // Only the first 512 bytes are sent; a longer file is read up to this bound.
  static constexpr uint64_t kVolumeTableFileLimit = 64 * 1024;

  // Three attempts, each the mode command, the mode's pause and a mode reading. On failure the
  // mode's "Unable to place VOK in ... update mode." is reported. ExpectedSize receives the last
  // size read (-1 without a reply). A streamed mode of a sub-zone controller does not exist: false,
  // nothing sent.
  bool EnterControllerUpdateMode(TVOKID id, TControllerUpdateMode mode,
                                 int* expectedSize = nullptr);
  // "~Fqn" + Letter, confirmed in the low byte of the checksum register (a second reading after 1 s
  // when the first is wrong); up to four sends. An "N" is never sent twice: an unconfirmed "N"
  // reports 'Was about to retry an "N"' and returns false without a resend.
  bool SendControllerSectorCommand(TVOKID id, char letter);
  // Sends Length bytes to a controller already in a by-sectors mode: all-0xFF 512-byte blocks are
  // erased, the others written and (unless NoVerify) verified with up to six attempts each. The
  // transfer always runs to its "D"; the result is true only when every sector command was
  // confirmed and every sector's checksum matched.
  bool FlashControllerSectors(TVOKID id, const uint8_t* data, int length, bool noVerify);
  // The recovery after a sector failed twice: "~p512", then 512 CR filler bytes 1 ms apart.
  void Resqflow();
  // Makes the router send its stored settings to the controller (older routers first put the
  // controller into the settings mode).
  bool UpdateControllerSettings(TVOKID id);
  // The first 512 bytes of the file, unverified, through the volume table mode. A file shorter
  // than 512 bytes is sent with zero bytes for the rest. Raises EMappingError with the system's
  // text when the file cannot be read (nothing is sent then).
  bool SendVolumeTable(TVOKID id, const std::string& fileName);

  // --- Controller firmware and IR data updates (RouterControllerFirmware.cpp) ---
  static constexpr int kBlockSize = 64;
  static constexpr int kIRDataSize = 12288;             // 192 blocks
  static constexpr int kFirmwareBlockCount = 632;       // 40,448 bytes
  static constexpr int kStandardFirmwareLimit = 15360;  // largest standard-memory file
  // The largest controller firmware file: the 632 blocks of the newer router's transfer.
  static constexpr uint64_t kControllerFirmwareFileLimit = kFirmwareBlockCount * kBlockSize;
  static constexpr uint64_t kIRDataFileLimit = kIRDataSize;  // a controller command file, exactly
  static constexpr int kBlockReplyTimeout = 10000;           // ms
  static constexpr int kProgressReplyTimeout = 15000;        // ms

  void SendChecksummedCommand(std::string_view text);  // ChecksummedCommand(text)
  // Controller firmware (.VOK) to one controller, by the newer router's block transfer, a stream or
  // sectors as the router and controller require. Raises EMappingError when the file cannot be
  // read; a file that does not fit (router/TransferFiles.h: for the newer router exactly 632
  // blocks) is refused, with the reason as the status, before anything is sent. Missing bytes of
  // a file shorter than a stream reads are sent as 0xFF (erased flash).
  bool UpdateControllerFirmware(TVOKID id, const std::string& fileName);
  // The 12,288-byte IR data image (VOKIRImage) to one controller, likewise; a file of any other
  // size is refused.
  bool SendRAXDataToController(TVOKID id, const std::string& fileName);
  // Reports a file's problem as the status: true when there was one.
  bool Refused(const std::string& problem);
  // The newer router's block transfer of Data (Blocks x 64 bytes, already padded) to the
  // controllers in Mask; Kind 0x20 IR data, 0x04 / 0x08 firmware.
  bool BlockTransfer(const uint8_t* data, int blocks, int kind, int mask);
  // The older router's stream of Count bytes; progress against Base. True only when the
  // controller's checksum register ("~FKn", read after the stream) holds the stream's byte sum.
  bool StreamTransfer(TVOKID id, char kind, const uint8_t* data, int count, int base);

  // --- Router, FPGA and module firmware loading (RouterFirmwareLoading.cpp) ---
  // Each opens its file first: a file that cannot be used (bad version, bad format, an image
  // reaching past its end, unreadable) fails with a status naming it before anything is sent.
  bool LoadFPGAFirmware(const std::string& fileName);
  // Bays 1 = A .. 4 = D. Sector checksums are compared and a bad sector is sent again; the 11th
  // checksum failure of a transfer ends it.
  bool LoadRAXModuleFirmware(const std::string& fileName, int bay);
  // The image's RAXImage into the module's command table; blank (all 0xFF) sectors are only erased.
  bool LoadRAXCommandTable(const TRouterImage& image, int bay);
  // Both processors; the legacy layouts skip the second 256 bytes of every 512 after sector 1.
  bool LoadRouterFirmware(const std::string& fileName, bool legacyLayoutPart1,
                          bool legacyLayoutPart2);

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
  TSelectDAPEvent OnSelectDAP;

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

  // Reads one table into `table` as described at VerifyTableReads; `name` as the texts give it.
  bool ReadCheckedTable(const std::string& name, uint8_t* table, int size, uint16_t address,
                        const std::function<std::vector<std::string>(const uint8_t*)>& check);
  std::vector<std::string> FTableFindings;  // the caller's thread
  bool ReadRAXTablesOnce(TRouterImage& image,
                         int bay);  // one read of the module's block, as ReadRAXTables

  void QueueLines(const uint8_t* data, int len);  // normal mode: whole lines go to MatchLine
  void DrainLines();
  void DiscardQueued();
  void MatchLine(std::string_view line);
  bool MatchPushToTalk(std::string_view rest);
  // Looks at the queued raw bytes once; false when the pending state has no flashing reply.
  bool MatchFlashing();
  void AppendReplyText(int32_t expected, std::string_view text);
  // Transfer progress ("#p" steps after "#FX"). Several steps can arrive in one chunk, and only
  // the first of them finds the wait pending: while a transfer listens every step is kept, and
  // the waiter takes the latest. Under FReplyLock, so a step is either seen by the waiter's next
  // look or completes its wait.
  void NoteProgress(int32_t step);
  // Block confirmations ("#FS" / "#FF") while a block transfer listens: the nth reply answers the
  // nth block sent, so a reply that comes after its block's time-out never completes a later
  // block's wait; a late refusal is kept for the transfer to see. Under FReplyLock.
  struct TBlockReplies {
    bool Listening = false;
    uint64_t Sent = 0;      // blocks sent
    uint64_t Received = 0;  // replies counted
    bool LateRefusal = false;
    int LateConfirmations = 0;
  };
  void NoteBlockReply(int32_t value);
  void ListenForBlocks(bool on);
  uint64_t BeginBlock();  // counts the block, then begins its wait; the replies counted before it
  void BlockTimedOut(uint64_t receivedAtBegin);
  TBlockReplies BlockRepliesSoFar() const;
  TBlockReplies FBlocks;  // under FReplyLock
  void ListenForProgress(bool on);
  int32_t LatestProgress() const;
  bool FProgressListening = false;  // under FReplyLock
  int32_t FProgressStep = -1;       // under FReplyLock

  // Late replies (RouterChannel.cpp). A memory, version or status-block request that timed out or
  // was answered malformed marks the line; the next such request first waits out the late-reply
  // window (caller's thread). The reader thread stamps every chunk it hands over.
  void ExpectLateReply();
  void AwaitLateReplies();
  // The window itself: kLateReplyWindowMs from FailedAt, then kLineSilenceMs of silence.
  void WaitOutLateReplies(TTiming::Clock::time_point failedAt);
  bool FLateReplyPossible = false;
  TTiming::Clock::time_point FLateReplyFrom{};
  // Identification: the bay whose last request timed out (0: none) and when. Only another bay's
  // answer waits the window out (IdentifyModule), so empty bays cost no more than their time-outs.
  int FModuleIdTimedOutBay = 0;
  TTiming::Clock::time_point FModuleIdTimedOutAt{};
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

  // Live-control state (GUI thread). The defaults are what the setters would leave at
  // construction, where nothing can be sent yet.
  void SendSourceWord(char letter, uint16_t word);
  TSourceCode FSourceA = TSourceCode::Input1A;
  TSourceCode FSourceB = TSourceCode::Input1A;
  TSourceCode FSourceC = TSourceCode::Input1A;
  TSourceCode FSourceD = TSourceCode::Input1A;
  TPageCode FPageSource = TPageCode::ExternalPage;
  TDAPS FPageMode;
  TDAPS FMuteMode;
  TDAPID FSelectedDAP = TDAPID::DAPA;
};

// VerifyTableReads set for a scope, and put back as it was however the scope ends.
class TVerifiedReads {
 public:
  TVerifiedReads(TRouterInterface& router, bool verify)
      : FRouter(router), FWas(router.VerifyTableReads) {
    router.VerifyTableReads = verify;
  }
  ~TVerifiedReads() { FRouter.VerifyTableReads = FWas; }
  TVerifiedReads(const TVerifiedReads&) = delete;
  TVerifiedReads& operator=(const TVerifiedReads&) = delete;

 private:
  TRouterInterface& FRouter;
  bool FWas;
};

}  // namespace kel
