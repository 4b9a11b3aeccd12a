// Points the user's data folder (XDG_DATA_HOME, where backups go) at a test's own folder for the
// life of the object, and puts the previous value back afterwards.
#pragma once

#include <stdlib.h>

#include <string>

namespace kel {

class TScopedDataHome {
 public:
  explicit TScopedDataHome(const std::string& folder) {
    const char* previous = ::getenv("XDG_DATA_HOME");
    FHad = previous != nullptr;
    if (FHad) FPrevious = previous;
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~TScopedDataHome() {
    if (FHad)
      ::setenv("XDG_DATA_HOME", FPrevious.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  TScopedDataHome(const TScopedDataHome&) = delete;
  TScopedDataHome& operator=(const TScopedDataHome&) = delete;

 private:
  bool FHad = false;
  std::string FPrevious;
};

}  // namespace kel
