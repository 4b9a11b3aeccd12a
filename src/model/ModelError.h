// Exceptions of the system model. Their texts are shown to the user as they stand.
#pragma once

#include <stdexcept>

namespace kel {

class EModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that should have been a number was not one.
class EConvertError : public EModelError {
 public:
  using EModelError::EModelError;
};

}  // namespace kel
