// Failures of the IR subsystem carry the text the user is shown.
#pragma once

#include <stdexcept>

namespace kel {

class EIRError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kel
