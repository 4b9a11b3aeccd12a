/*
 * Resolves data file names against ProgramFolder on each call, storing nothing.
 */
#include "model/AppState.h"

#include "base/Paths.h"

namespace kel {

std::string TAppState::ProgramFile(const std::string& name) const {
  return JoinPath(ProgramFolder, name);
}

}  // namespace kel
