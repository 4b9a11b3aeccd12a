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
#include <optional>
#include <string>
#include <thread>

namespace kelsim {

using TSimSink = std::function<void(const uint8_t* data, size_t len)>;
// The time due pieces are measured by. Empty: the steady clock.
using TSimClock = std::function<std::chrono::steady_clock::time_point()>;

// Pieces that are due are delivered by the thread that calls Deliver; pieces due later by the
// queue's own thread (started on first need). A piece waits for every piece posted before it,
// so a late piece holds back the ones behind it. The sink is never called concurrently: Deliver
// first waits for a delivery running on another thread, so a sink must not block on a thread
// that calls into the queue. The sink may post and deliver again from inside; that piece goes
// out from the same loop right after the current one.
// On a clock of its own the queue has no thread: a piece due later goes out only when its owner
// calls Deliver once that clock has reached it (NextDue tells when), so the owner decides when
// time passes.
class TSimOutputQueue {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TSimOutputQueue(TSimClock clock = {}) : FClock(std::move(clock)) {}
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
  // When the first piece waiting falls due (it holds back those behind it); none when empty.
  std::optional<TClock::time_point> NextDue() const;
  TClock::time_point Now() const { return FClock ? FClock() : TClock::now(); }

 private:
  struct TPiece {
    std::string Bytes;
    TClock::time_point Due;
  };

  void DeliverLocked(std::unique_lock<std::mutex>& lk);
  void Run();

  const TSimClock FClock;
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
