// The receive queue: a thread-safe byte ring that gives chunks back as raw bytes or as records.
#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>

namespace kel {

class EBHOMError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

// Where a record ends. All fields zero/false after construction.
struct TBHOMParser {
  char Delimiter = 0;           // byte that ends a record
  bool StripDelimiter = false;  // true: the delimiter is consumed but not copied out
  int MaxLength = 0;            // non-zero: a record also ends after this many bytes
  bool UseDelimiter = false;    // true: Delimiter ends records
};

constexpr int kBHOMPeek = 1;  // Flags bit 0: leave the bytes queued

class TBHOM {
 public:
  // Allocates the ring once; it never grows. Capacity() - 1 bytes fit.
  explicit TBHOM(int initialSize = 16384);
  TBHOM(const TBHOM&) = delete;
  TBHOM& operator=(const TBHOM&) = delete;

  int InitialSize() const { return FInitialSize; }
  // Published settings, kept for the owner; the ring ignores them.
  int GrowthIncrement = 5;
  int MaxSize = 0;
  char Delimeter = 0;

  int QueueHead() const;  // index of the oldest byte
  int QueueTail() const;  // index where the next byte goes
  int Capacity() const { return FCapacity; }
  int Used() const;
  int Available() const;  // Capacity - Used - 1

  // Appends all bytes, or raises "Can't grow heap, not done yet." and stores none.
  void Put(const void* source, int length);
  // Copies up to count of the oldest bytes; consumes them unless flags has kBHOMPeek.
  int Get(void* dest, int count, int flags);
  // Takes out one record: copies at most count bytes of it into dest and consumes the whole
  // record (unless peeking). Returns the bytes copied, or -1 when no complete record is queued.
  int Parse(void* dest, int count, int flags, const TBHOMParser* parser);
  [[noreturn]] void Grow(int increment);

 private:
  int UsedLocked() const;
  int AvailableLocked() const;
  int Advance(int index, int by) const {
    return static_cast<int>((static_cast<long long>(index) + by) % FCapacity);
  }
  void CopyOut(int from, void* dest, int count) const;

  const int FInitialSize;
  const int FCapacity;
  const std::unique_ptr<unsigned char[]> FBuffer;
  mutable std::mutex FLock;  // guards FHead, FTail and the bytes of FBuffer
  int FHead = 0;
  int FTail = 0;
};

}  // namespace kel
