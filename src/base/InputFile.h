// The one way the programs read a file they are given: a regular file only, never more than the
// limit its kind allows, read in one piece. A directory, FIFO, device or socket is refused by what
// it is without ever blocking, so a FIFO or /dev/zero in place of a data file cannot hang the
// program or fill its memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kel {

// The file could not be opened or read.
class EMappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint64_t kMiB = 1024 * 1024;
// Text data files (tables, lists, settings): far beyond any real one, small enough to hold.
inline constexpr uint64_t kTextFileLimit = 16 * kMiB;

enum class TInputFault {
  Missing,     // no such file (or a folder on the way is missing)
  NotRegular,  // a directory, FIFO, device or socket
  Permission,  // no right to read it
  TooLarge,    // larger than the limit for its kind
  Changed,     // cut short or grown while it was read
  Other,       // another error of the system (a symbolic link loop, an I/O error, ...)
};

// What is wrong with an input file. The message names the file and the reason; a missing file
// reads "The file "<name>" does not exist.".
class EInputFileError : public EMappingError {
 public:
  EInputFileError(const std::string& fileName, TInputFault fault, const std::string& reason);
  const std::string& FileName() const { return FFileName; }
  TInputFault Fault() const { return FFault; }
  const std::string& Reason() const { return FReason; }  // e.g. "it is a directory"

 private:
  std::string FFileName;
  TInputFault FFault;
  std::string FReason;
};

// The whole of a regular file of at most maxBytes. Raises EInputFileError.
std::vector<uint8_t> ReadInputFile(const std::string& fileName, uint64_t maxBytes);
// The same, as text (bytes unchanged).
std::string ReadInputText(const std::string& fileName, uint64_t maxBytes = kTextFileLimit);
// Raises what ReadInputFile would for the file's kind, size and rights, without reading it: for
// the checks that refuse a file before a transfer starts.
void CheckInputFile(const std::string& fileName, uint64_t maxBytes);

// Why the file cannot be read, or "" when it can: `missingText` for a missing file (a caller's
// own text for that cause), the reader's message for every other cause.
std::string InputFileRefusal(const std::string& fileName, uint64_t maxBytes,
                             const std::string& missingText);

// The limit as a message gives it: "16 MiB", "40448 bytes".
std::string LimitText(uint64_t bytes);

// The size of a regular file (following links); 0 for anything else, which the reading then
// refuses for what it is. For checks that name a file larger than its kind can be without
// reading it.
uint64_t RegularFileSize(const std::string& fileName);

}  // namespace kel
