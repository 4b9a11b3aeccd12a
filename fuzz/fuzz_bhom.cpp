// Random sequences of Put, Get and Parse against a small ring: nothing may be read or written
// outside the caller's buffers or the ring, and the byte count must add up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "serial/BHOM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::TBHOM queue(64);
  kel::TBHOMParser parser;
  parser.Delimiter = 13;
  parser.UseDelimiter = true;
  size_t i = 0;
  while (i + 2 <= size) {
    const uint8_t op = data[i++];
    const int n = data[i++] % 80;
    parser.StripDelimiter = (op & 0x10) != 0;
    parser.MaxLength = (op & 0x20) ? n % 9 : 0;
    std::vector<uint8_t> out(static_cast<size_t>(n));
    const int before = queue.Used();
    switch (op % 3) {
      case 0: {
        const int len = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), size - i));
        try {
          queue.Put(data + i, len);
          if (queue.Used() != before + len) std::abort();
        } catch (const kel::EBHOMError&) {
          if (queue.Used() != before) std::abort();  // nothing stored
        }
        i += static_cast<size_t>(len);
        break;
      }
      case 1: {
        const int got = queue.Get(out.data(), n, op & kel::kBHOMPeek);
        if (got < 0 || got > n || got > before) std::abort();
        break;
      }
      case 2: {
        const int got = queue.Parse(out.data(), n, op & kel::kBHOMPeek, &parser);
        if (got > n) std::abort();
        break;
      }
    }
    if (queue.Used() > queue.Capacity() - 1) std::abort();
  }
  return 0;
}
