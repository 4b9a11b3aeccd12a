/*
 * Keeps received bytes in a fixed ring between FHead, the oldest byte, and FTail, the next free
 * slot. Put copies in at the tail; Get and Parse copy out from the head and then move it, unless
 * peeking. Each public method here takes FLock once and works through the helpers that expect it
 * held. Equal indexes mean empty, so one slot stays free to tell a full ring from an empty one.
 */
#include "serial/BHOM.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kel {

namespace {

int CheckedSize(int initialSize) {
  if (initialSize < 1) throw EBHOMError("Unable to allocate initial heap.");
  return initialSize;
}

std::unique_ptr<unsigned char[]> AllocateRing(int size) {
  try {
    return std::make_unique<unsigned char[]>(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    // Turned into EBHOMError, so a bad size and a lack of memory reach the constructor's caller as
    // one type.
    throw EBHOMError("Unable to allocate initial heap.");
  }
}

}  // namespace

TBHOM::TBHOM(int initialSize)
    : FInitialSize(initialSize),
      FCapacity(CheckedSize(initialSize)),
      FBuffer(AllocateRing(FCapacity)) {}

int TBHOM::QueueHead() const {
  std::lock_guard lock(FLock);
  return FHead;
}

int TBHOM::QueueTail() const {
  std::lock_guard lock(FLock);
  return FTail;
}

int TBHOM::Used() const {
  std::lock_guard lock(FLock);
  return UsedLocked();
}

int TBHOM::Available() const {
  std::lock_guard lock(FLock);
  return AvailableLocked();
}

// The caller holds FLock, which is not recursive, so locked code must use this and not Used().
// With capacity 8, head 6 and tail 2, the sum is 2 - 6 + 8 = 4 bytes.
int TBHOM::UsedLocked() const {
  return FHead <= FTail ? FTail - FHead : FTail - FHead + FCapacity;
}

int TBHOM::AvailableLocked() const {
  return FCapacity - UsedLocked() - 1;
}

// Copies in two pieces when the range wraps: 4 bytes from index 6 of 8 are 2 from the end, then 2
// from index 0. Needs FLock held and count within the used bytes.
void TBHOM::CopyOut(int from, void* dest, int count) const {
  auto* out = static_cast<unsigned char*>(dest);
  const int first = std::min(count, FCapacity - from);
  std::memcpy(out, FBuffer.get() + from, static_cast<size_t>(first));
  std::memcpy(out + first, FBuffer.get(), static_cast<size_t>(count - first));
}

void TBHOM::Put(const void* source, int length) {
  std::lock_guard lock(FLock);
  // Grow throws before a byte or FTail has changed, which makes Put all or nothing.
  if (length > AvailableLocked()) Grow(GrowthIncrement);
  if (length <= 0) return;
  const auto* in = static_cast<const unsigned char*>(source);
  const int first = std::min(length, FCapacity - FTail);
  std::memcpy(FBuffer.get() + FTail, in, static_cast<size_t>(first));
  std::memcpy(FBuffer.get(), in + first, static_cast<size_t>(length - first));
  FTail = Advance(FTail, length);
}

int TBHOM::Get(void* dest, int count, int flags) {
  std::lock_guard lock(FLock);
  const int n = std::clamp(count, 0, UsedLocked());
  if (n == 0) return 0;
  CopyOut(FHead, dest, n);
  if ((flags & kBHOMPeek) == 0) FHead = Advance(FHead, n);
  return n;
}

int TBHOM::Parse(void* dest, int count, int flags, const TBHOMParser* parser) {
  if (parser == nullptr) throw EBHOMError("No Delimiter provided to Parse.");
  std::lock_guard lock(FLock);
  const int used = UsedLocked();
  // Scan for the record's length and how many bytes it takes out of the queue.
  int length = -1;
  int consumed = 0;
  for (int scanned = 0; scanned < used; ++scanned) {
    const char c = static_cast<char>(FBuffer[static_cast<size_t>(Advance(FHead, scanned))]);
    // Tested before MaxLength, so a delimiter right behind a record of full length is consumed
    // with it.
    if (parser->UseDelimiter && c == parser->Delimiter) {
      length = parser->StripDelimiter ? scanned : scanned + 1;
      consumed = scanned + 1;
      break;
    }
    if (parser->MaxLength != 0 && scanned == parser->MaxLength) {
      length = consumed = scanned;
      break;
    }
  }
  // Nothing was consumed, so the next call scans again from the same head.
  if (length < 0) return -1;
  // The caller's buffer bounds the copy; the rest of an over-long record is dropped with it.
  const int copied = std::clamp(count, 0, length);
  if (copied > 0) CopyOut(FHead, dest, copied);
  if ((flags & kBHOMPeek) == 0) FHead = Advance(FHead, consumed);
  return copied;
}

void TBHOM::Grow(int /*increment*/) {
  throw EBHOMError("Can't grow heap, not done yet.");
}

}  // namespace kel
