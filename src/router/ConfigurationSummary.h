// The configuration summary: a plain-text report of what an image holds, for the installer's
// records. It reads the image only; nothing goes over the line.
#pragma once

#include <string>

#include "router/RouterImage.h"

namespace kel {

// Writes the report of the page options, the master source table and the four main controllers
// straight from the image (CR LF line ends), stamped with the current date and time in the
// user's locale. The file is replaced whole or not at all: a failed write throws
// std::system_error and leaves any earlier file as it was.
void WriteConfigurationSummary(const TRouterImage& image, const std::string& fileName);
// The same with the text of the "GENERATED ON" line given.
void WriteConfigurationSummary(const TRouterImage& image, const std::string& fileName,
                               const std::string& generatedOn);

}  // namespace kel
