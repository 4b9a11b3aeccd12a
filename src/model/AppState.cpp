#include "model/AppState.h"

namespace kel {

std::string TAppState::ProgramFile(const std::string& name) const {
  if (ProgramFolder.empty() || ProgramFolder.back() == '/') return ProgramFolder + name;
  return ProgramFolder + '/' + name;
}

}  // namespace kel
