// Messages name files, controllers and the router's status between double quotes.
#pragma once

#include <string>

namespace kel {

inline std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace kel
