#include "sim/SimOutput.h"

namespace kelsim {

TSimOutputQueue::~TSimOutputQueue() {
  {
    std::lock_guard lk(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TSimOutputQueue::SetSink(TSimSink sink) {
  std::unique_lock lk(mu_);
  cv_.wait(lk, [&] { return !delivering_ || deliverer_ == std::this_thread::get_id(); });
  sink_ = std::move(sink);
}

void TSimOutputQueue::Post(std::string bytes, TClock::time_point due) {
  std::lock_guard lk(mu_);
  if (stop_ || cut_) return;
  pieces_.push_back({std::move(bytes), due});
  if (!clock_ && due > TClock::now() && !thread_.joinable())
    thread_ = std::thread([this] { Run(); });
  cv_.notify_all();
}

void TSimOutputQueue::Cut() {
  std::lock_guard lk(mu_);
  cut_ = true;
  // What is due is already on the line; a late piece and everything held behind it is not.
  const auto now = Now();
  auto late = pieces_.begin();
  while (late != pieces_.end() && late->Due <= now) ++late;
  pieces_.erase(late, pieces_.end());
  cv_.notify_all();
}

void TSimOutputQueue::Deliver() {
  std::unique_lock lk(mu_);
  if (delivering_ && deliverer_ == std::this_thread::get_id()) return;  // the outer loop sends it
  // Wait out a delivery on another thread, so what is due now leaves before this call returns.
  cv_.wait(lk, [&] { return !delivering_; });
  DeliverLocked(lk);
}

size_t TSimOutputQueue::Pending() const {
  std::lock_guard lk(mu_);
  return pieces_.size();
}

std::optional<TSimOutputQueue::TClock::time_point> TSimOutputQueue::NextDue() const {
  std::lock_guard lk(mu_);
  if (pieces_.empty()) return std::nullopt;
  return pieces_.front().Due;
}

void TSimOutputQueue::DeliverLocked(std::unique_lock<std::mutex>& lk) {
  delivering_ = true;
  deliverer_ = std::this_thread::get_id();
  while (!stop_ && !pieces_.empty() && pieces_.front().Due <= Now()) {
    TPiece piece = std::move(pieces_.front());
    pieces_.pop_front();
    TSimSink sink = sink_;
    lk.unlock();
    if (sink) sink(reinterpret_cast<const uint8_t*>(piece.Bytes.data()), piece.Bytes.size());
    lk.lock();
  }
  delivering_ = false;
  deliverer_ = {};
  cv_.notify_all();
}

void TSimOutputQueue::Run() {
  std::unique_lock lk(mu_);
  while (!stop_) {
    if (pieces_.empty() || delivering_) {
      cv_.wait(lk);
    } else if (pieces_.front().Due > TClock::now()) {
      const auto due = pieces_.front().Due;
      cv_.wait_until(lk, due);
    } else {
      DeliverLocked(lk);
    }
  }
}

}  // namespace kelsim
