// The regular-file test the flows check names with; reading goes through InputFile.h.
#pragma once

#include <string>

#include "base/InputFile.h"

namespace kel {

// Whether the name is an existing regular file (following links); false on any error.
bool IsRegularFile(const std::string& fileName);

}  // namespace kel
