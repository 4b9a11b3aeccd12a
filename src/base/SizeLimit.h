// A file refused before it is read when it is larger than any file of its kind can be, so a huge
// or endless file costs no memory.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace kel {

// The size of a regular file (following links); 0 for anything else, which the reading then
// refuses for what it is.
inline uint64_t RegularFileSize(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<uint64_t>(info.st_size);
}

}  // namespace kel
