// The simulator's outgoing byte stream: everything leaves in the order it was posted, each piece
// no earlier than its due time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kelsim {

using TSimSink = std::function<void(const uint8_t* data, size_t len)>;

// Pieces that are due are delivered by the thread that calls Deliver; pieces due later by the
// queue's own thread (started on first need). A piece waits for every piece posted before it,
// so a late piece holds back the ones behind it. The sink is never called concurrently: Deliver
// first waits for a delivery running on another thread, so a sink must not block on a thread
// that calls into the queue. The sink may post and deliver again from inside; that piece goes
// out from the same loop right after the current one.
class TSimOutputQueue {
 public:
  using TClock = std::chrono::steady_clock;

  TSimOutputQueue() = default;
  ~TSimOutputQueue();  // stops the thread; pieces not yet delivered are dropped
  TSimOutputQueue(const TSimOutputQueue&) = delete;
  TSimOutputQueue& operator=(const TSimOutputQueue&) = delete;

  // When it returns, the previous sink is not running on another thread and is never called
  // again. An empty sink drops what is delivered.
  void SetSink(TSimSink sink);

  void Post(std::string bytes, TClock::time_point due);
  // The line is cut: what is due still goes out, pieces due later are dropped and nothing posted
  // afterwards goes out.
  void Cut();
  // Delivers the due pieces on the calling thread (after any delivery running elsewhere).
  void Deliver();
  size_t Pending() const;

 private:
  struct TPiece {
    std::string Bytes;
    TClock::time_point Due;
  };

  void DeliverLocked(std::unique_lock<std::mutex>& lk);
  void Run();

  mutable std::mutex FLock;
  std::condition_variable FWake;
  std::deque<TPiece> FPieces;
  TSimSink FSink;
  bool FDelivering = false;
  std::thread::id FDeliverer;
  bool FStop = false;
  bool FCut = false;
  std::thread FThread;
};

}  // namespace kelsim
