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
        for (auto& r : raw) EmitRaw(std::move(r));
        continue;
      }
      const auto* cr = static_cast<const uint8_t*>(std::memchr(data + at, '\r', len - at));
      const size_t n = cr ? static_cast<size_t>(cr - (data + at)) + 1 : len - at;
      Split(data + at, n);
      at += n;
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
  output_.Post("P" + std::to_string(mask) + LineEnd(), TSimOutputQueue::TClock::now());
  output_.Deliver();
}

void TSimulator::PowerCycle() {
  std::lock_guard lk(mu_);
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
        for (const auto& r : replies) Emit(r);
        return;
    }
  }
  errors_.push_back("unknown command " + Quoted(command));
}

void TSimulator::Emit(const TSimReply& reply) {
  TSimReplyPlan plan = faults_.TakeNext();
  if (plan.Drop) return;
  std::string bytes = std::move(plan.Garbage);
  bytes += plan.Garble ? TSimFaults::Garble(reply.Line, plan.GarbleKind) : reply.Line;
  bytes += LineEnd();
  output_.Post(std::move(bytes), TSimOutputQueue::TClock::now() + reply.After + plan.Delay);
}

void TSimulator::EmitRaw(std::string bytes) {
  TSimReplyPlan plan = faults_.TakeNext();
  if (plan.Drop) return;
  std::string out = std::move(plan.Garbage);
  out += plan.Garble ? TSimFaults::Garble(std::move(bytes), plan.GarbleKind) : bytes;
  output_.Post(std::move(out), TSimOutputQueue::TClock::now() + plan.Delay);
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

void TSimulator::ClearLogs() {
  std::lock_guard lk(mu_);
  errors_.clear();
  commands_.clear();
}

}  // namespace kelsim
