#include "sim/SimOutput.h"

namespace kelsim {

TSimOutputQueue::~TSimOutputQueue() {
  {
    std::lock_guard lk(FLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TSimOutputQueue::SetSink(TSimSink sink) {
  std::unique_lock lk(FLock);
  FWake.wait(lk, [&] { return !FDelivering || FDeliverer == std::this_thread::get_id(); });
  FSink = std::move(sink);
}

void TSimOutputQueue::Post(std::string bytes, TClock::time_point due) {
  std::lock_guard lk(FLock);
  if (FStop || FCut) return;
  FPieces.push_back({std::move(bytes), due});
  if (!FClock && due > TClock::now() && !FThread.joinable())
    FThread = std::thread([this] { Run(); });
  FWake.notify_all();
}

void TSimOutputQueue::Cut() {
  std::lock_guard lk(FLock);
  FCut = true;
  // What is due is already on the line; a late piece and everything held behind it is not.
  const auto now = Now();
  auto late = FPieces.begin();
  while (late != FPieces.end() && late->Due <= now) ++late;
  FPieces.erase(late, FPieces.end());
  FWake.notify_all();
}

void TSimOutputQueue::Deliver() {
  std::unique_lock lk(FLock);
  if (FDelivering && FDeliverer == std::this_thread::get_id()) return;  // the outer loop sends it
  // Wait out a delivery on another thread, so what is due now leaves before this call returns.
  FWake.wait(lk, [&] { return !FDelivering; });
  DeliverLocked(lk);
}

size_t TSimOutputQueue::Pending() const {
  std::lock_guard lk(FLock);
  return FPieces.size();
}

std::optional<TSimOutputQueue::TClock::time_point> TSimOutputQueue::NextDue() const {
  std::lock_guard lk(FLock);
  if (FPieces.empty()) return std::nullopt;
  return FPieces.front().Due;
}

void TSimOutputQueue::DeliverLocked(std::unique_lock<std::mutex>& lk) {
  FDelivering = true;
  FDeliverer = std::this_thread::get_id();
  while (!FStop && !FPieces.empty() && FPieces.front().Due <= Now()) {
    TPiece piece = std::move(FPieces.front());
    FPieces.pop_front();
    TSimSink sink = FSink;
    lk.unlock();
    if (sink) sink(reinterpret_cast<const uint8_t*>(piece.Bytes.data()), piece.Bytes.size());
    lk.lock();
  }
  FDelivering = false;
  FDeliverer = {};
  FWake.notify_all();
}

void TSimOutputQueue::Run() {
  std::unique_lock lk(FLock);
  while (!FStop) {
    if (FPieces.empty() || FDelivering) {
      FWake.wait(lk);
    } else if (FPieces.front().Due > TClock::now()) {
      const auto due = FPieces.front().Due;
      FWake.wait_until(lk, due);
    } else {
      DeliverLocked(lk);
    }
  }
}

}  // namespace kelsim
