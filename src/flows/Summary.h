// The configuration summary report of the system as an image holds it.
#pragma once

#include <string>
#include <string_view>

#include "router/RouterImage.h"

namespace kel {

// The report into `fileName`, replaced whole or not at all.
void SaveSummary(const TRouterImage& image, const std::string& fileName);

// The report as text: written through a file of its own in a fresh temporary folder, which is
// removed afterwards whatever happens.
std::string SummaryText(const TRouterImage& image);

// The report in `fileName` as text to show, in UTF-8: lines end in '\n', a name's letters beyond
// ASCII are those of the 8-bit text, and any other byte that is neither printable nor a line end
// (a name field the router holds may carry any) is shown as U+FFFD.
// Raises, naming the file, when it cannot be read.
std::string ReadSummaryForDisplay(const std::string& fileName);
std::string SummaryForDisplay(std::string_view bytes);

}  // namespace kel
