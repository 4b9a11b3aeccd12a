/*
 * Asks stat whether a name leads to a regular file.
 */
#include "base/WholeFile.h"

#include <sys/stat.h>

namespace kel {

bool IsRegularFile(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace kel
