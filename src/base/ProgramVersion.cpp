/*
 * Returns the KEL_VERSION macro, which the build must define as a string.
 */
#include "base/ProgramVersion.h"

namespace kel {

const char* ProgramVersion() {
  return KEL_VERSION;
}

}  // namespace kel
