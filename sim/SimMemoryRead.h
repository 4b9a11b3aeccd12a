// The memory read that the router ("~R") and the RAX-232 ("~EaR") both answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelsim {

struct TSimMemoryRead {
  uint32_t Address = 0;
  int Count = 0;
};

// The arguments: at least four upper-case hexadecimal digits of an address below 0x10000, one
// space, a count of 1 to 16 in plain decimal. Returns an empty text when they are well formed,
// else what is wrong with them.
std::string ParseMemoryRead(std::string_view args, TSimMemoryRead& read);

// The reply: the prefix, then a space and two upper-case hexadecimal digits per byte.
std::string MemoryReadReply(std::string_view prefix, const uint8_t* bytes, size_t count);

}  // namespace kelsim
