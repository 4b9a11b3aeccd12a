// A peer in the same process as the far end of a line (the simulator run inside a program or a
// test): what the line writes goes to `send`, what the peer answers comes back through Deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "line/LineEnd.h"

namespace kel {

class TLinkEnd : public TLineEnd {
 public:
  using TSend = std::function<void(const uint8_t* data, size_t count)>;

  explicit TLinkEnd(TSend send) : FSend(std::move(send)) {}

  void Write(const char* data, int count) override {
    FSend(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(count));
  }
  void SetOnData(TSerialDataEvent handler) override { FOnData = std::move(handler); }
  void SetOnLineLost(TSerialLineLostEvent) override {}  // a peer in process never goes away
  bool Alive() const override { return true; }

  // The peer's reply, on the peer's thread.
  void Deliver(const uint8_t* data, size_t count) {
    if (FOnData) FOnData(data, static_cast<int>(count));
  }

 private:
  TSend FSend;
  TSerialDataEvent FOnData;
};

}  // namespace kel
