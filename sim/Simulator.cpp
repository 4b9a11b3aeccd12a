/*
 * Turns the bytes arriving on a simulated serial line into commands, offers them to the devices,
 * and queues the replies with planned faults applied. Receive hands its bytes to the controller
 * pass-through, the flash loader or the line splitter, whichever mode is in force. Split passes
 * finished commands to Dispatch, whose replies reach Send through Emit, while the loader's replies
 * get there through EmitRaw. Devices, splitter and logs are used under FLock, and the sink is
 * served only after that lock is released.
 */
#include "sim/Simulator.h"

#include <cstring>

namespace kelsim {

namespace {

std::string Quoted(std::string_view text) {
  return "\"" + EscapeForLog(text) + "\"";
}

}  // namespace

// Ownership goes to FDevices while the raw pointers stay for direct access; moving a unique_ptr
// does not move its object, so they survive the insert at the front. The router and bays must be
// built before the flash loader, which is given references to both. The resulting order of offer
// is loader, router, controllers, bays.
TSimulator::TSimulator(TSimOptions options) : FOptions(std::move(options)) {
  auto router = std::make_unique<TSimRouter>(FOptions.RouterKind);
  if (!FOptions.RouterVersion.empty()) router->SetVersion(FOptions.RouterVersion);
  if (!FOptions.CommVersion.empty()) router->SetCommVersion(FOptions.CommVersion);
  router->SetCommSilent(FOptions.CommSilent);
  router->SetCommReply(FOptions.CommReply);
  FRouter = router.get();
  FDevices.push_back(std::move(router));
  auto controllers = std::make_unique<TSimControllers>(
      FOptions.RouterKind, DefaultControllers(FOptions.Controllers, FOptions.SubZones));
  FControllers = controllers.get();
  FControllers->AttachRouter(FRouter);
  FDevices.push_back(std::move(controllers));
  auto bays = std::make_unique<TSimBays>(FOptions.Bays);
  FBays = bays.get();
  FDevices.push_back(std::move(bays));
  // First in line: its load commands would otherwise reach the bays as module commands.
  auto flash = std::make_unique<TSimFlashLoader>(*FRouter, *FBays, LineEnd());
  FFlash = flash.get();
  FDevices.insert(FDevices.begin(), std::move(flash));
}

TSimulator::~TSimulator() {
  FOutput.SetSink({});
}

void TSimulator::SetOutput(TSimSink out) {
  FOutput.SetSink(std::move(out));
}

void TSimulator::Receive(std::string_view bytes) {
  Receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void TSimulator::Receive(const uint8_t* data, size_t len) {
  {
    std::lock_guard lk(FLock);
    if (FHungUp) return;
    // A load command turns the line over to the flash loader; its raw transfer bytes never reach
    // the splitter, so commands are split one CR at a time.
    std::vector<std::string> raw;
    size_t at = 0;
    while (at < len) {
      // The mode is asked for again on each pass, because the bytes just consumed may have opened
      // or closed a pass-through or a flash transfer in mid-buffer. Pass and Feed must consume
      // something or end their mode, or this loop would not finish.
      if (FControllers->PassActive()) {  // bytes the router passes through to a controller
        at += FControllers->Pass(data + at, len - at);
        continue;
      }
      if (FFlash->Active()) {
        raw.clear();
        at += FFlash->Feed(data + at, len - at, raw);
        for (auto& r : raw)
          if (!EmitRaw(std::move(r))) break;
        if (FHungUp) break;
        continue;
      }
      const auto* cr = static_cast<const uint8_t*>(std::memchr(data + at, '\r', len - at));
      // The CR counts as part of the piece: with "~FV\r~" left, n is 4 and the last "~" waits for
      // the next pass. Without a CR the whole rest goes to the splitter.
      const size_t n = cr ? static_cast<size_t>(cr - (data + at)) + 1 : len - at;
      Split(data + at, n);
      at += n;
      if (FHungUp) break;
    }
    // Collected even when a hang-up ended the loop early; these errors land behind those that
    // Split logged for the same bytes.
    for (auto& e : FControllers->TakeErrors()) FErrors.push_back(std::move(e));
    for (auto& e : FFlash->TakeNewErrors()) FErrors.push_back("flash transfer: " + std::move(e));
  }
  // Must stay outside the locked block: the sink may call Receive, and FLock is not recursive.
  FOutput.Deliver();
}

void TSimulator::Split(const uint8_t* data, size_t len) {
  {
    FEvents.clear();
    FSplitter.Feed(data, len, FEvents);
    for (const auto& e : FEvents) {
      switch (e.Kind) {
        case TSimLineEvent::TKind::Command:
          Dispatch(e.Text);
          break;
        case TSimLineEvent::TKind::OverLong:
          FErrors.push_back("over-long command discarded: " + Quoted(e.Text) + "...");
          break;
        case TSimLineEvent::TKind::StrayText:
          FErrors.push_back("text without \"~\" ignored: " + Quoted(e.Text));
          break;
      }
    }
  }
}

void TSimulator::PushPTT(int mask) {
  // HungUp takes FLock and releases it again, so the lock is not held while Deliver runs the sink.
  if (HungUp()) return;
  FOutput.Post("P" + std::to_string(mask) + LineEnd(), FOutput.Now());
  FOutput.Deliver();
}

void TSimulator::PowerCycle() {
  std::lock_guard lk(FLock);
  PowerCycleLocked();
}

// Needs FLock held by the caller. Send reaches this from within Receive, where locking a second
// time would deadlock. It can therefore run inside Split's loop, which walks FEvents and not the
// splitter, so replacing FSplitter does not disturb that loop.
void TSimulator::PowerCycleLocked() {
  const TSimLoadedFirmware loaded = FFlash->PowerCycle();
  FControllers->PowerCycle();
  FSplitter = TSimLineSplitter();
  if (loaded.PrimaryController && !FOptions.LoadedRouterVersion.empty())
    FRouter->SetVersion(FOptions.LoadedRouterVersion);
  if (loaded.CommController && !FOptions.LoadedCommVersion.empty())
    FRouter->SetCommVersion(FOptions.LoadedCommVersion);
}

// The first device that does not answer NotMine settles the command, so the order of FDevices
// decides between devices that would both accept it. A malformed command ends the search too, and
// its replies, if any, are not sent.
void TSimulator::Dispatch(const std::string& command) {
  std::vector<TSimReply> replies;
  for (auto& device : FDevices) {
    const TSimOutcome outcome = device->Handle(command, replies);
    switch (outcome.Verdict) {
      case TSimVerdict::NotMine:
        continue;
      case TSimVerdict::Malformed:
        FErrors.push_back("malformed command " + Quoted(command) + ": " + outcome.Error);
        return;
      case TSimVerdict::Handled:
        FCommands.push_back(command);
        // Set before the replies go out, since Send picks faults and logs replies by it. It keeps
        // its value afterwards, so raw replies of the flash loader still count as answers to the
        // load command.
        FLastCommand = command;
        for (const auto& r : replies)
          if (!Emit(r)) break;
        return;
    }
  }
  FErrors.push_back("unknown command " + Quoted(command));
}

bool TSimulator::Emit(const TSimReply& reply) {
  return Send(reply.Line, LineEnd(), reply.After);
}

bool TSimulator::EmitRaw(std::string bytes) {
  // A text reply of the loader carries its line end: a fault works on the text before it.
  const std::string end = LineEnd();
  std::string_view lineEnd;
  // Strictly longer, so a reply that is nothing but a line end stays the text itself and faults
  // can work on it. With CR LF, "AB\r\n" splits into "AB" and "\r\n".
  if (bytes.size() > end.size() && bytes.ends_with(end)) {
    bytes.resize(bytes.size() - end.size());
    lineEnd = end;
  }
  return Send(std::move(bytes), lineEnd, std::chrono::milliseconds{0});
}

bool TSimulator::Send(std::string line, std::string_view lineEnd, std::chrono::milliseconds after) {
  if (FHungUp) return false;
  // Taken for each reply, even one about to be dropped, and logged alongside, which keeps reply
  // numbers and FReplyLog in step.
  TSimReplyPlan plan = FFaults.TakeNext(FLastCommand);
  FReplyLog.push_back(FLastCommand);
  std::string logged;
  if (!plan.Rules.empty()) {
    logged = "reply " + std::to_string(plan.Reply) + " (to " + Quoted(FLastCommand) + "): ";
    for (size_t i = 0; i < plan.Rules.size(); ++i) logged += (i ? ", " : "") + plan.Rules[i];
  }
  auto log = [&](const std::string& what) { FFaultLog.push_back(logged + ": " + what); };
  // The first of these three that applies decides: hang-up, then restart, then drop. A drop
  // returns true because the line still works and the command's later replies must follow.
  if (plan.Hangup) {
    FHungUp = true;
    FOutput.Cut();
    log("the line is cut before " + Quoted(line));
    return false;
  }
  if (plan.PowerCycle) {
    PowerCycleLocked();
    log("the system restarts instead of sending " + Quoted(line));
    return false;
  }
  if (plan.Drop) {
    if (!logged.empty()) log("dropped " + Quoted(line));
    return true;
  }
  std::string sent = line;
  // The changes stack, each working on the result of the one before. The original stays in line
  // for the log, and lineEnd is added later, so a cut text still ends properly.
  if (plan.Garble) sent = TSimFaults::Garble(std::move(sent), plan.GarbleKind);
  if (plan.GarbleDigit) sent = TSimFaults::GarbleDigit(std::move(sent), plan.GarbleDraw);
  if (plan.Cut) sent = TSimFaults::Garble(std::move(sent), TSimGarble::Cut);
  // Garbage and the push-to-talk line travel in the same post as the reply, so they share its due
  // time: with mask 5 the sink gets the garbage, "P5", a line end, then the reply.
  std::string bytes = std::move(plan.Garbage);
  if (plan.PTT) bytes += "P" + std::to_string(plan.PTTMask) + LineEnd();
  if (!logged.empty()) {
    std::string what = Quoted(line);
    if (sent != line) what += " became " + Quoted(sent);
    if (!bytes.empty()) what += " after " + Quoted(bytes);
    if (plan.Delay.count() > 0) what += ", " + std::to_string(plan.Delay.count()) + " ms late";
    log(what);
  }
  bytes += sent;
  bytes += lineEnd;
  // The two waits add up: a reply set for 200 ms with a 300 ms fault delay falls due in 500 ms.
  FOutput.Post(std::move(bytes), FOutput.Now() + after + plan.Delay);
  return true;
}

namespace {
// Copies the entries from index from on: of 5 entries, from 3 gives the last two and from 5 gives
// none. After ClearLogs a remembered count must start again at 0, or new entries would be skipped.
std::vector<std::string> Tail(const std::vector<std::string>& log, size_t from) {
  if (from >= log.size()) return {};
  return {log.begin() + static_cast<std::ptrdiff_t>(from), log.end()};
}
}  // namespace

std::vector<std::string> TSimulator::ProtocolErrors(size_t from) const {
  std::lock_guard lk(FLock);
  return Tail(FErrors, from);
}

std::vector<std::string> TSimulator::CommandsSeen(size_t from) const {
  std::lock_guard lk(FLock);
  return Tail(FCommands, from);
}

std::vector<std::string> TSimulator::FaultsApplied(size_t from) const {
  std::lock_guard lk(FLock);
  return Tail(FFaultLog, from);
}

std::vector<std::string> TSimulator::RepliesAnswered(size_t from) const {
  std::lock_guard lk(FLock);
  return Tail(FReplyLog, from);
}

bool TSimulator::HungUp() const {
  std::lock_guard lk(FLock);
  return FHungUp;
}

void TSimulator::ClearLogs() {
  std::lock_guard lk(FLock);
  FErrors.clear();
  FCommands.clear();
  FFaultLog.clear();
  FReplyLog.clear();
}

}  // namespace kelsim
