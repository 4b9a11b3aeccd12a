#include "sim/Simulator.h"

#include <cstring>

namespace kelsim {

namespace {

std::string Quoted(std::string_view text) {
  return "\"" + EscapeForLog(text) + "\"";
}

}  // namespace

TSimulator::TSimulator(TSimOptions options) : options_(std::move(options)) {
  auto router = std::make_unique<TSimRouter>(options_.RouterKind);
  if (!options_.RouterVersion.empty()) router->SetVersion(options_.RouterVersion);
  if (!options_.CommVersion.empty()) router->SetCommVersion(options_.CommVersion);
  router->SetCommSilent(options_.CommSilent);
  router->SetCommReply(options_.CommReply);
  router_ = router.get();
  devices_.push_back(std::move(router));
  auto controllers = std::make_unique<TSimControllers>(
      options_.RouterKind, DefaultControllers(options_.Controllers, options_.SubZones));
  controllers_ = controllers.get();
  controllers_->AttachRouter(router_);
  devices_.push_back(std::move(controllers));
  auto bays = std::make_unique<TSimBays>(options_.Bays);
  bays_ = bays.get();
  devices_.push_back(std::move(bays));
  // First in line: its load commands would otherwise reach the bays as module commands.
  auto flash = std::make_unique<TSimFlashLoader>(*router_, *bays_, LineEnd());
  flash_ = flash.get();
  devices_.insert(devices_.begin(), std::move(flash));
}

TSimulator::~TSimulator() {
  output_.SetSink({});
}

void TSimulator::SetOutput(TSimSink out) {
  output_.SetSink(std::move(out));
}

void TSimulator::Receive(std::string_view bytes) {
  Receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void TSimulator::Receive(const uint8_t* data, size_t len) {
  {
    std::lock_guard lk(mu_);
    if (hungUp_) return;
    // A load command turns the line over to the flash loader; its raw transfer bytes never reach
    // the splitter, so commands are split one CR at a time.
    std::vector<std::string> raw;
    size_t at = 0;
    while (at < len) {
      if (controllers_->PassActive()) {  // bytes the router passes through to a controller
        at += controllers_->Pass(data + at, len - at);
        continue;
      }
      if (flash_->Active()) {
        raw.clear();
        at += flash_->Feed(data + at, len - at, raw);
        for (auto& r : raw)
          if (!EmitRaw(std::move(r))) break;
        if (hungUp_) break;
        continue;
      }
      const auto* cr = static_cast<const uint8_t*>(std::memchr(data + at, '\r', len - at));
      const size_t n = cr ? static_cast<size_t>(cr - (data + at)) + 1 : len - at;
      Split(data + at, n);
      at += n;
      if (hungUp_) break;
    }
    for (auto& e : controllers_->TakeErrors()) errors_.push_back(std::move(e));
    for (auto& e : flash_->TakeNewErrors()) errors_.push_back("flash transfer: " + std::move(e));
  }
  output_.Deliver();
}

void TSimulator::Split(const uint8_t* data, size_t len) {
  {
    events_.clear();
    splitter_.Feed(data, len, events_);
    for (const auto& e : events_) {
      switch (e.Kind) {
        case TSimLineEvent::TKind::Command:
          Dispatch(e.Text);
          break;
        case TSimLineEvent::TKind::OverLong:
          errors_.push_back("over-long command discarded: " + Quoted(e.Text) + "...");
          break;
        case TSimLineEvent::TKind::StrayText:
          errors_.push_back("text without \"~\" ignored: " + Quoted(e.Text));
          break;
      }
    }
  }
}

void TSimulator::PushPTT(int mask) {
  if (HungUp()) return;
  output_.Post("P" + std::to_string(mask) + LineEnd(), output_.Now());
  output_.Deliver();
}

void TSimulator::PowerCycle() {
  std::lock_guard lk(mu_);
  PowerCycleLocked();
}

void TSimulator::PowerCycleLocked() {
  const TSimLoadedFirmware loaded = flash_->PowerCycle();
  controllers_->PowerCycle();
  splitter_ = TSimLineSplitter();
  if (loaded.PrimaryController && !options_.LoadedRouterVersion.empty())
    router_->SetVersion(options_.LoadedRouterVersion);
  if (loaded.CommController && !options_.LoadedCommVersion.empty())
    router_->SetCommVersion(options_.LoadedCommVersion);
}

void TSimulator::Dispatch(const std::string& command) {
  std::vector<TSimReply> replies;
  for (auto& device : devices_) {
    const TSimOutcome outcome = device->Handle(command, replies);
    switch (outcome.Verdict) {
      case TSimVerdict::NotMine:
        continue;
      case TSimVerdict::Malformed:
        errors_.push_back("malformed command " + Quoted(command) + ": " + outcome.Error);
        return;
      case TSimVerdict::Handled:
        commands_.push_back(command);
        lastCommand_ = command;
        for (const auto& r : replies)
          if (!Emit(r)) break;
        return;
    }
  }
  errors_.push_back("unknown command " + Quoted(command));
}

bool TSimulator::Emit(const TSimReply& reply) {
  return Send(reply.Line, LineEnd(), reply.After);
}

bool TSimulator::EmitRaw(std::string bytes) {
  // A text reply of the loader carries its line end: a fault works on the text before it.
  const std::string end = LineEnd();
  std::string_view lineEnd;
  if (bytes.size() > end.size() && bytes.ends_with(end)) {
    bytes.resize(bytes.size() - end.size());
    lineEnd = end;
  }
  return Send(std::move(bytes), lineEnd, std::chrono::milliseconds{0});
}

bool TSimulator::Send(std::string line, std::string_view lineEnd, std::chrono::milliseconds after) {
  if (hungUp_) return false;
  TSimReplyPlan plan = faults_.TakeNext(lastCommand_);
  replyLog_.push_back(lastCommand_);
  std::string logged;
  if (!plan.Rules.empty()) {
    logged = "reply " + std::to_string(plan.Reply) + " (to " + Quoted(lastCommand_) + "): ";
    for (size_t i = 0; i < plan.Rules.size(); ++i) logged += (i ? ", " : "") + plan.Rules[i];
  }
  auto log = [&](const std::string& what) { faultLog_.push_back(logged + ": " + what); };
  if (plan.Hangup) {
    hungUp_ = true;
    output_.Cut();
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
  if (plan.Garble) sent = TSimFaults::Garble(std::move(sent), plan.GarbleKind);
  if (plan.GarbleDigit) sent = TSimFaults::GarbleDigit(std::move(sent), plan.GarbleDraw);
  if (plan.Cut) sent = TSimFaults::Garble(std::move(sent), TSimGarble::Cut);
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
  output_.Post(std::move(bytes), output_.Now() + after + plan.Delay);
  return true;
}

namespace {
std::vector<std::string> Tail(const std::vector<std::string>& log, size_t from) {
  if (from >= log.size()) return {};
  return {log.begin() + static_cast<std::ptrdiff_t>(from), log.end()};
}
}  // namespace

std::vector<std::string> TSimulator::ProtocolErrors(size_t from) const {
  std::lock_guard lk(mu_);
  return Tail(errors_, from);
}

std::vector<std::string> TSimulator::CommandsSeen(size_t from) const {
  std::lock_guard lk(mu_);
  return Tail(commands_, from);
}

std::vector<std::string> TSimulator::FaultsApplied(size_t from) const {
  std::lock_guard lk(mu_);
  return Tail(faultLog_, from);
}

std::vector<std::string> TSimulator::RepliesAnswered(size_t from) const {
  std::lock_guard lk(mu_);
  return Tail(replyLog_, from);
}

bool TSimulator::HungUp() const {
  std::lock_guard lk(mu_);
  return hungUp_;
}

void TSimulator::ClearLogs() {
  std::lock_guard lk(mu_);
  errors_.clear();
  commands_.clear();
  faultLog_.clear();
  replyLog_.clear();
}

}  // namespace kelsim
