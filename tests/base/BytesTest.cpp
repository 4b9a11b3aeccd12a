// Whole-block byte tests on raw device memory.
#include "base/Bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace kel {
namespace {

TEST(AllBytesAre, EveryByteAndNoneOutside) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t count;
    uint8_t value;
    bool want;
  };
  // With a count of 0 the answer is true, although the one byte present, 0x00, is not the 0xFF
  // asked for.
  const Case cases[] = {
      {"all erased", std::vector<uint8_t>(512, 0xFF), 512, 0xFF, true},
      {"the last byte differs",
       [] {
         std::vector<uint8_t> v(512, 0xFF);
         // Only byte 511 of 512 differs, so a check that stopped one byte early would give true
         // and fail this case.
         v.back() = 0xFE;
         return v;
       }(),
       512, 0xFF, false},
      {"the first byte differs", {0x00, 0xFF, 0xFF}, 3, 0xFF, false},
      {"bytes past count are not looked at", {0xFF, 0xFF, 0x00}, 2, 0xFF, true},
      {"no bytes", {0x00}, 0, 0xFF, true},
      {"any value", {0x88, 0x88}, 2, 0x88, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AllBytesAre(c.bytes.data(), c.count, c.value), c.want) << c.name;
}

}  // namespace
}  // namespace kel
