// What the firmware hub shows of the connected system, as the main window read it when connecting.
#pragma once

#include <array>
#include <string>

#include "router/RouterImage.h"
#include "router/RouterTypes.h"

namespace kel {

// Both version texts, the router label and one label per controller (by TVOKID ordinal).
struct TFirmwareLabels {
  std::string PrimaryVersion;
  std::string CommVersion;
  std::string RouterLabel;                                     // "V " + primary + "/" + comm
  std::array<std::string, kControllerCount> ControllerLabels;  // "A: 1.23", "B-Sub: ..."
};

// A controller's label: "A: " .. "D: ", "A-Sub: " .. "D-Sub: ", then `text` (its version, or
// "Needs Reboot").
inline std::string ControllerFirmwareLabel(TVOKID id, const std::string& text) {
  static constexpr const char* kPrefix[kControllerCount] = {
      "A: ", "B: ", "C: ", "D: ", "A-Sub: ", "B-Sub: ", "C-Sub: ", "D-Sub: "};
  return kPrefix[Ord(id)] + text;
}

}  // namespace kel
