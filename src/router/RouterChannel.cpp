// The command channel: sending, waiting, and matching received lines against the pending state.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <optional>

#include "base/Hex.h"
#include "base/SplitFields.h"
#include "base/TextCase.h"
#include "router/RouterChannel.h"

namespace kel {

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;

std::string_view From(std::string_view s, size_t offset) {
  return offset >= s.size() ? std::string_view() : s.substr(offset);
}

// How a matched reply turns into a result.
enum class TValueKind {
  Text,      // text from +skip
  Hex,       // value: hexadecimal from +skip, -1 when not
  Decimal,   // value: decimal from +skip, -1 when not
  Fixed,     // value: a constant
  CharCode,  // value: the character code at +skip, 0 when the line ends before it
  Progress,  // value: decimal from +skip; a line that is not a number leaves the state pending
  Append,    // text from +skip appended; the state stays pending
  Finish,    // the state completes, nothing stored
  Block,     // a block confirmation: value a constant, matched to its block (NoteBlockReply)
};

struct TLineTest {
  std::string_view prefix;
  std::array<int32_t, 3> states;  // states this reply completes (0 = unused slot)
  TValueKind kind;
  int skip;            // characters from the start of the prefix to the value
  int32_t fixed = 0;   // value for TValueKind::Fixed
  bool digit = false;  // the prefix must be followed by a zone digit 1..4
};

// In the order the dispatcher tries them. The version replies and push-to-talk sit between "#RM"
// and ">Z" and are handled in code.
constexpr TLineTest kLeadingTests[] = {
    {"#FF", {pcTransferResult}, TValueKind::Block, 0, 0},
    {"#FS", {pcTransferResult}, TValueKind::Block, 0, 1},
    {"#p", {pcTransferProgress}, TValueKind::Progress, 4},
    {"#ZS", {pcStatusBlock}, TValueKind::Text, 5},
    {"#MP3L", {pcLevelWrite, pcLevelRead}, TValueKind::Decimal, 5},
    {"#MP3T", {pcTrigger}, TValueKind::Decimal, 5},
    {"#VW", {pcVoxWrite}, TValueKind::Fixed, 0, 0},
    {"#VR", {pcVoxRead}, TValueKind::CharCode, 4},
    {"#ID", {pcModuleId}, TValueKind::Text, 4},
    {"#IRUC", {pcLearnStart, pcIRSend, pcClearLearned}, TValueKind::Decimal, 6},
    {"#IRCD", {pcIRDelay}, TValueKind::Decimal, 5},
    {"#IRCS", {pcSerialSend}, TValueKind::Fixed, 0, 0},
    {"#IRCP", {pcIRReplyP}, TValueKind::Decimal, 5},
    {"#IRCA", {pcIRReplyA}, TValueKind::Decimal, 5},
    {"#IRUD", {pcLearnUpload}, TValueKind::Append, 6},
    {"#IRUF", {pcLearnUpload}, TValueKind::Finish, 0},
    {">XF START", {pcFPGAStart}, TValueKind::Fixed, 0, 1},
    {">XF DONE", {pcFPGADone}, TValueKind::Fixed, 0, 1},
    {">CS", {pcConnectStatus}, TValueKind::Text, 4},
};

constexpr TLineTest kMemoryTests[] = {
    {"RM", {pcRouterMemory}, TValueKind::Text, 2},
    {"#RM", {pcModuleMemory}, TValueKind::Text, 3},
};

constexpr TLineTest kControllerTests[] = {
    {">Z", {pcControllerVersion}, TValueKind::Text, 4, 0, true},
    {">Q", {pcControllerMode}, TValueKind::Hex, 4, 0, true},
    {">K", {pcChecksum}, TValueKind::Hex, 4, 0, true},
    {">D", {pcSubZoneVersion}, TValueKind::Hex, 4, 0, true},
};

bool PrefixMatches(const TLineTest& test, std::string_view rest) {
  if (!StartsWithIgnoringCase(rest, test.prefix)) return false;
  if (!test.digit) return true;
  const size_t at = test.prefix.size();
  return at < rest.size() && rest[at] >= '1' && rest[at] <= '4';
}

}  // namespace

bool ParseReplyDecimal(std::string_view text, int32_t& value) {
  std::string_view s = TrimLeadingChars(text, " ");
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return false;
  }
  if (s.empty() || s[0] == '+') return false;
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = v;
  return true;
}

bool ParseReplyHex(std::string_view text, int32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  for (char c : text) {
    const int d = HexDigitValue(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  value = static_cast<int32_t>(v);
  return true;
}

TRouterChannel::TRouterChannel()
    : FOwnTiming(std::make_unique<TRealTiming>()), FOwnPump(std::make_unique<TBlockingPump>()) {
  FTiming = FOwnTiming.get();
  FPump = FOwnPump.get();
  FQueue = std::make_unique<TBHOM>();
  FLineParser.Delimiter = kCR;
  FLineParser.StripDelimiter = true;
  FLineParser.UseDelimiter = true;
  FLineParser.MaxLength = 0;
}

TRouterChannel::TRouterChannel(TTiming& timing, TEventPump& pump) : TRouterChannel() {
  FTiming = &timing;
  FPump = &pump;
}

TRouterChannel::~TRouterChannel() = default;

void TRouterChannel::SendCommand(std::string_view text) {
  WriteProtocol(text.data(), static_cast<int>(text.size()));
}

void TRouterChannel::WriteProtocol(const char* buffer, int len) {
  RefuseWhileWaiting();
  if (!OnProtocolWrite) return;
  // Logged before the write: a reply can arrive while the bytes are still going out.
  Trace(TTrafficKind::Sent, std::string_view(buffer, len > 0 ? static_cast<size_t>(len) : 0));
  try {
    OnProtocolWrite(buffer, len);
  } catch (const std::exception& e) {
    Trace(TTrafficKind::Note, std::string("the write failed: ") + e.what());
    throw;
  }
}

void TRouterChannel::RefuseWhileWaiting() const {
  // An event handled while a flow waits (a click, a timer) would otherwise put a second command
  // on the line, and the waiting flow could take that command's reply for its own.
  if (FPumping > 0) throw ERouterError(kCommandWhileWaiting);
}

void TRouterChannel::PumpUntil(TTiming::Clock::time_point deadline) {
  struct TPumping {
    int& depth;
    explicit TPumping(int& d) : depth(d) { ++depth; }
    ~TPumping() { --depth; }
  } pumping(FPumping);
  FPump->PumpUntil(deadline);
}

void TRouterChannel::PumpPendingEvents() {
  PumpUntil(FTiming->Now());
}

void TRouterChannel::BeginCommand(int32_t state, int32_t resetValue) {
  RefuseWhileWaiting();
  ++FTransactions;
  std::lock_guard lock(FReplyLock);
  FReplyValue.store(resetValue, std::memory_order_relaxed);
  FReplyText.clear();
  FPendingCommand.store(state, std::memory_order_release);
}

bool TRouterChannel::WaitForReply(int32_t state, int timeout) {
  if (timeout == kUseDefaultTimeout) timeout = kDefaultTimeout;
  const uint64_t transaction = FTransactions;
  const auto deadline = FTiming->DeadlineAfter(timeout);
  while (PendingCommand() == state) {
    if (FTiming->Now() >= deadline || LineIsLost()) {
      if (!LineIsLost())
        Trace(TTrafficKind::Timeout,
              "state " + std::to_string(state) + " after " + std::to_string(timeout) + " ms");
      ReplyTimerExpired();
      break;
    }
    PumpUntil(deadline);
  }
  // Only a reply to this transaction completes it.
  const bool completed = PendingCommand() == pcNone && FTransactions == transaction;
  if (!completed) ReportLineLost();
  return completed;
}

void TRouterChannel::LineLost(const std::string& text) {
  Trace(TTrafficKind::LineLost, text);
  {
    std::lock_guard lock(FReplyLock);
    FLostText = text;
    FLineLost.store(true, std::memory_order_release);
    // No reply can come any more: the wait ends now rather than at its time-out.
    if (FPendingCommand.load(std::memory_order_relaxed) != pcNone)
      FPendingCommand.store(pcTimedOut, std::memory_order_release);
  }
  FPump->Wake();
}

void TRouterChannel::LineOpened() {
  FLateReplyPossible = false;  // nothing of the old line can arrive on the new one
  ++FLineOpenings;
  std::lock_guard lock(FReplyLock);
  FLineLost.store(false, std::memory_order_release);
  FLostText.clear();
  FLossReported = false;
}

std::string TRouterChannel::LostLineText() const {
  std::lock_guard lock(FReplyLock);
  return FLostText;
}

void TRouterChannel::ReportLineLost() {
  if (!LineIsLost() || FLossReported) return;
  FLossReported = true;
  std::string text;
  {
    std::lock_guard lock(FReplyLock);
    text = FLostText;
  }
  ReportStatus(text);
}

void TRouterChannel::ReplyTimerExpired() {
  std::lock_guard lock(FReplyLock);
  if (FPendingCommand.load(std::memory_order_relaxed) != pcNone)
    FPendingCommand.store(pcTimedOut, std::memory_order_release);
}

void TRouterChannel::ReportStatus(const std::string& msg) {
  Trace(TTrafficKind::Status, msg);
  FLastStatus = msg;
  if (OnStatusMessage) OnStatusMessage(msg);
}

void TRouterChannel::ExpectLateReply() {
  FLateReplyPossible = true;
  FLateReplyFrom = FTiming->Now();
}

void TRouterChannel::AwaitLateReplies() {
  if (!FLateReplyPossible) return;
  WaitOutLateReplies(FLateReplyFrom);
  FLateReplyPossible = false;
}

void TRouterChannel::WaitOutLateReplies(TTiming::Clock::time_point failedAt) {
  using Clock = TTiming::Clock;
  const auto windowEnd = failedAt + FTiming->Length(kLateReplyWindowMs);
  const auto latest = windowEnd + FTiming->Length(kLateReplyWindowMs);
  const auto silence = FTiming->Length(kLineSilenceMs);
  // Nothing is pending meanwhile (the failed request left its state behind), so whatever arrives
  // completes nothing; push-to-talk lines are still passed on.
  for (;;) {
    const Clock::time_point last{Clock::duration(FLastReceived.load(std::memory_order_acquire))};
    const auto until = std::min(latest, std::max(windowEnd, last + silence));
    if (FTiming->Now() >= until || LineIsLost()) break;
    PumpUntil(until);
  }
}

void TRouterChannel::Pause(int milliseconds) {
  const auto length = FTiming->Length(milliseconds);
  FPaused += length;
  const auto deadline = FTiming->Now() + length;
  while (FTiming->Now() < deadline) PumpUntil(deadline);
}

std::string TRouterChannel::ReplyText() const {
  std::lock_guard lock(FReplyLock);
  return FReplyText;
}

bool TRouterChannel::Complete(int32_t expected, int32_t value, const std::string* text,
                              int32_t next) {
  {
    std::lock_guard lock(FReplyLock);
    if (FPendingCommand.load(std::memory_order_relaxed) != expected) return false;
    if (text) FReplyText = *text;
    FReplyValue.store(value, std::memory_order_relaxed);
    FPendingCommand.store(next, std::memory_order_release);
  }
  FPump->Wake();
  return true;
}

void TRouterChannel::NoteProgress(int32_t step) {
  {
    std::lock_guard lock(FReplyLock);
    if (FProgressListening) FProgressStep = step;
    if (FPendingCommand.load(std::memory_order_relaxed) != pcTransferProgress) return;
    FReplyValue.store(step, std::memory_order_relaxed);
    FPendingCommand.store(pcNone, std::memory_order_release);
  }
  FPump->Wake();
}

void TRouterChannel::NoteBlockReply(int32_t value) {
  {
    std::lock_guard lock(FReplyLock);
    const bool pending = FPendingCommand.load(std::memory_order_relaxed) == pcTransferResult;
    if (FBlocks.Listening) {
      // The router answers the blocks in the order they were sent: this reply answers the
      // block of its number. Only that block's own wait may take it.
      const uint64_t number = ++FBlocks.Received;
      if (number > FBlocks.Sent) {  // more replies than blocks: nothing to answer
        FBlocks.Received = FBlocks.Sent;
        return;
      }
      if (number < FBlocks.Sent || !pending) {  // a block whose wait has timed out
        if (value == 0)
          FBlocks.LateRefusal = true;
        else
          ++FBlocks.LateConfirmations;
        return;
      }
    } else if (!pending) {
      return;
    }
    FReplyValue.store(value, std::memory_order_relaxed);
    FPendingCommand.store(pcNone, std::memory_order_release);
  }
  FPump->Wake();
}

void TRouterChannel::ListenForBlocks(bool on) {
  std::lock_guard lock(FReplyLock);
  FBlocks = TBlockReplies{};
  FBlocks.Listening = on;
}

uint64_t TRouterChannel::BeginBlock() {
  {
    std::lock_guard lock(FReplyLock);
    ++FBlocks.Sent;  // before the state is published: an older reply can never complete it
  }
  const uint64_t received = BlockRepliesSoFar().Received;
  BeginCommand(pcTransferResult);
  return received;
}

void TRouterChannel::BlockTimedOut(uint64_t receivedAtBegin) {
  std::lock_guard lock(FReplyLock);
  // Replies came during the wait, but not this block's: one was lost on the way, not late.
  // Counting on from here keeps the next blocks matched to their own replies.
  if (FBlocks.Received > receivedAtBegin && FBlocks.Received < FBlocks.Sent)
    FBlocks.Received = FBlocks.Sent;
}

TRouterChannel::TBlockReplies TRouterChannel::BlockRepliesSoFar() const {
  std::lock_guard lock(FReplyLock);
  return FBlocks;
}

void TRouterChannel::ListenForProgress(bool on) {
  std::lock_guard lock(FReplyLock);
  FProgressListening = on;
  FProgressStep = -1;
}

int32_t TRouterChannel::LatestProgress() const {
  std::lock_guard lock(FReplyLock);
  return FProgressStep;
}

void TRouterChannel::AppendReplyText(int32_t expected, std::string_view text) {
  std::lock_guard lock(FReplyLock);
  if (FPendingCommand.load(std::memory_order_relaxed) == expected) FReplyText.append(text);
}

void TRouterChannel::ProcessReceivedData(const uint8_t* data, int len) {
  if (!FQueue) throw ERouterError("No BHOM Assigned.");
  if (!data || len <= 0) return;
  Trace(TTrafficKind::Received,
        std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(len)));
  FLastReceived.store(FTiming->Now().time_since_epoch().count(), std::memory_order_release);
  // Bytes left over from flashing mode may fill the queue; lines are taken out first so that a
  // stale backlog can never block the line for good.
  if (!Flashing() && len > FQueue->Available()) DrainLines();
  if (len > FQueue->Available()) FQueue->Put(data, len);  // raises, and stores none of it
  // The raw replies are matched as each byte arrives, so that how the port happened to cut the
  // stream into chunks never changes what completes: a lone F is the acknowledgement even when
  // its CR comes in the same read, and a marker is found at the byte that completes it. Once
  // flashing mode ends, the rest of the chunk is lines.
  // A push-to-talk line among them is taken out before it can pass for a reply.
  bool badState = false;
  int i = 0;
  if (Flashing()) {
    const std::function<bool(std::string_view)> pushToTalk = [this](std::string_view line) {
      return MatchPushToTalk(line);
    };
    std::string pass;
    for (; i < len && Flashing(); ++i) {
      pass.clear();
      FPushToTalk.Take(static_cast<char>(data[i]), pass, pushToTalk);
      for (const char c : pass) {
        FQueue->Put(&c, 1);
        if (!badState) badState = !MatchFlashing();
      }
    }
  }
  if (!Flashing()) {
    const std::string held = FPushToTalk.Release();
    if (!held.empty())
      QueueLines(reinterpret_cast<const uint8_t*>(held.data()), static_cast<int>(held.size()));
    QueueLines(data + i, len - i);
  }
  if (badState) throw ERouterError("Bad pending command state in flashing mode");
}

void TRouterChannel::QueueLines(const uint8_t* data, int len) {
  // Bytes still queued from flashing mode are lines now: they are dealt with before what has
  // just come, as they would have been had it come a byte at a time.
  DrainLines();
  if (FDiscardingLine) {
    // The rest of an over-long line is dropped as it comes, never queued: what is queued, and
    // so what a later change of mode sees, does not depend on where the chunks ended.
    const auto* cr = static_cast<const uint8_t*>(std::memchr(data, kCR, static_cast<size_t>(len)));
    if (cr == nullptr) {
      len = 0;
    } else {
      FDiscardingLine = false;
      len -= static_cast<int>(cr + 1 - data);
      data = cr + 1;
    }
  }
  if (len > 0) FQueue->Put(data, len);
  DrainLines();
}

void TRouterChannel::DrainLines() {
  // One byte more than the longest line, so that an over-long line shows by its length.
  char line[kMaxLineLength + 1];
  for (;;) {
    const int n = FQueue->Parse(line, sizeof line, 0, &FLineParser);
    if (n < 0) break;
    if (n > kMaxLineLength) continue;  // outside the protocol: dropped whole
    MatchLine(std::string_view(line, static_cast<size_t>(n)));
  }
  // An unfinished line that is already too long can never match; drop what has come of it, and
  // its rest up to the next CR as it arrives, so that noise without line ends cannot fill the
  // queue.
  if (FQueue->Used() > kMaxLineLength) {
    DiscardQueued();
    FDiscardingLine = true;
  }
}

void TRouterChannel::DiscardQueued() {
  char scrap[256];
  while (FQueue->Get(scrap, sizeof scrap, 0) > 0) {
  }
}

void TRouterChannel::MatchLine(std::string_view line) {
  size_t cursor = 0;
  while (cursor < line.size()) {
    const auto c = static_cast<unsigned char>(line[cursor]);
    if (c >= 32 && c <= 127) break;
    ++cursor;
  }
  if (cursor >= line.size()) return;

  auto rest = [&] { return From(line, cursor); };

  // Applies one prefix test at the cursor; on completion the cursor moves to the value.
  auto apply = [&](const TLineTest& test) {
    const std::string_view r = rest();
    if (!PrefixMatches(test, r)) return;
    if (test.kind == TValueKind::Progress) {
      int32_t step = -1;
      if (ParseReplyDecimal(From(r, static_cast<size_t>(test.skip)), step)) NoteProgress(step);
      return;
    }
    if (test.kind == TValueKind::Block) {
      NoteBlockReply(test.fixed);
      return;
    }
    const int32_t state = PendingCommand();
    if (state == pcNone ||
        std::find(test.states.begin(), test.states.end(), state) == test.states.end())
      return;
    const std::string_view value = From(r, static_cast<size_t>(test.skip));
    int32_t v = -1;
    bool completed = false;
    switch (test.kind) {
      case TValueKind::Text: {
        const std::string text(value);
        completed = Complete(state, ReplyValue(), &text);
        break;
      }
      case TValueKind::Hex:
        if (!ParseReplyHex(value, v)) v = -1;
        completed = Complete(state, v, nullptr);
        break;
      case TValueKind::Decimal:
        if (!ParseReplyDecimal(value, v)) v = -1;
        completed = Complete(state, v, nullptr);
        break;
      case TValueKind::Fixed:
        completed = Complete(state, test.fixed, nullptr);
        break;
      case TValueKind::CharCode:
        v = value.empty() ? 0 : static_cast<unsigned char>(value[0]);
        completed = Complete(state, v, nullptr);
        break;
      case TValueKind::Progress:  // taken by NoteProgress
      case TValueKind::Block:     // taken by NoteBlockReply
        break;
      case TValueKind::Append:
        AppendReplyText(state, value);
        completed = true;
        break;
      case TValueKind::Finish:
        completed = Complete(state, ReplyValue(), nullptr);
        break;
    }
    if (completed) cursor = std::min(line.size(), cursor + static_cast<size_t>(test.skip));
  };

  for (const auto& test : kLeadingTests) apply(test);

  // Communications processor version.
  if (PendingCommand() == pcCommVersion) {
    const std::string_view r = rest();
    if (StartsWithIgnoringCase(r, ">V")) {
      const std::string text(From(r, 3));
      if (Complete(pcCommVersion, ReplyValue(), &text)) cursor = std::min(line.size(), cursor + 3);
    } else if (r.find("1.0.3") != std::string_view::npos) {
      const std::string text(r);
      Complete(pcCommVersion, ReplyValue(), &text);
    }
  }
  // Router (primary processor) version: the whole line.
  if (PendingCommand() == pcRouterVersion) {
    const std::string_view r = rest();
    if (r.starts_with("Hubmind") || r.starts_with("HQ") ||
        r.find("1.0") != std::string_view::npos) {
      const std::string text(r);
      Complete(pcRouterVersion, ReplyValue(), &text);
    }
  }

  for (const auto& test : kMemoryTests) apply(test);
  MatchPushToTalk(rest());
  for (const auto& test : kControllerTests) apply(test);
}

bool TRouterChannel::MatchPushToTalk(std::string_view rest) {
  if (rest.empty() || rest[0] != 'P') return false;
  int32_t mask = 0;
  if (!ParseReplyDecimal(rest.substr(1), mask)) return false;
  if (OnPTTChange) OnPTTChange(TVOKS::FromMask(static_cast<uint32_t>(mask) & 0x0F));
  return true;
}

bool TRouterChannel::MatchFlashing() {
  const int32_t state = PendingCommand();
  char peek[kMaxLineLength + 1];

  // The queued bytes the matches look at, as bytes: a zero byte (a line break reads as one) must
  // not hide a marker behind it.
  auto peekText = [&]() -> std::string_view {
    const int n = FQueue->Get(peek, kMaxLineLength, kBHOMPeek);
    return std::string_view(peek, static_cast<size_t>(std::max(n, 0)));
  };
  auto firstByte = [&](char& c) { return FQueue->Get(&c, 1, kBHOMPeek) == 1; };
  auto consume = [&](int count) {
    while (count > 0) count -= std::max(1, FQueue->Get(peek, std::min(count, kMaxLineLength), 0));
  };
  auto dropLineEnds = [&] {
    char c;
    while (firstByte(c) && (c == kCR || c == kLF)) consume(1);
  };
  // Consumes through the first occurrence of `marker`; false when it is not queued (yet).
  // Replies that nobody awaited (the sector replies of a relayed transfer) can fill more than one
  // peek in front of the marker: a window that does not hold it is dropped, all but its last
  // bytes, which may be the start of the marker.
  auto consumeThrough = [&](std::string_view marker) {
    for (;;) {
      const size_t at = peekText().find(marker);
      if (at != std::string_view::npos) {
        consume(static_cast<int>(at + marker.size()));
        return true;
      }
      if (FQueue->Used() <= kMaxLineLength) return false;
      consume(kMaxLineLength - static_cast<int>(marker.size()) + 1);
    }
  };

  // With CR LF line ends the LF of "FLASH START" can arrive after the marker was taken, even in a
  // later chunk; it would stand in front of an "E" that must be the very next byte.
  if (FLineFeedMayFollowStart) {
    char c;
    if (!firstByte(c)) return true;
    FLineFeedMayFollowStart = false;
    if (c == kLF) consume(1);
  }

  switch (state) {
    case pcNone:
      return true;
    case pcFlashStart:
      dropLineEnds();
      if (FQueue->Used() < 12) return true;
      if (consumeThrough("FLASH START\r")) {
        FLineFeedMayFollowStart = true;
        char c;
        if (firstByte(c)) {
          FLineFeedMayFollowStart = false;
          if (c == kLF) consume(1);
        }
        Complete(state, ReplyValue(), nullptr);
      }
      return true;
    case pcFlashAck: {
      // The acknowledgement is a lone F; complete lines (an "F" with its CR among them) are old.
      char scrap[kMaxLineLength + 1];
      while (FQueue->Parse(scrap, sizeof scrap, 0, &FLineParser) >= 0) {
      }
      dropLineEnds();
      char c;
      if (firstByte(c) && c == 'F') {
        consume(1);
        Complete(state, ReplyValue(), nullptr);
      }
      return true;
    }
    case pcFlashChecksum: {
      if (FQueue->Used() < 2) return true;
      char pair[2];
      FQueue->Get(pair, 2, 0);
      const int hi = HexDigitValue(pair[0]);
      const int lo = HexDigitValue(pair[1]);
      const int32_t v = (hi >= 0 && lo >= 0) ? hi * 16 + lo : 0;
      Complete(state, v, nullptr);
      return true;
    }
    case pcFlashNext:
    case pcFlashErased: {
      const char expected = state == pcFlashNext ? 'N' : 'E';
      char c;
      if (firstByte(c) && c == expected) {
        consume(1);
        Complete(state, ReplyValue(), nullptr);
      }
      return true;
    }
    case pcFlashDone:
      if (FQueue->Used() < 10) return true;
      if (consumeThrough("FLASH DONE")) Complete(state, ReplyValue(), nullptr);
      return true;
    default:
      return false;  // a line state, or a time-out left behind: nothing here can complete it
  }
}

}  // namespace kel
