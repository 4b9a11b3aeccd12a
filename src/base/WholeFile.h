// Reading a whole file into memory, the way every reader of the program's files starts: the
// readers then check lengths on bytes they hold and never read past the end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kel {

// The file could not be opened or read; the message is the operating system's text.
class EMappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the name is an existing regular file (following links); false on any error.
bool IsRegularFile(const std::string& fileName);

// The whole of a regular file, read-only. Raises EMappingError with the system's text.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);

}  // namespace kel
