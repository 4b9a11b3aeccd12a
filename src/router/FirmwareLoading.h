// Router, FPGA and module firmware, and the RAX-232 command table, through the router flash
// transfer.
#pragma once

#include <string>

#include "router/RouterImage.h"
#include "router/RouterService.h"

namespace kel {

class TFirmwareLoading : public TRouterService {
 public:
  explicit TFirmwareLoading(TRouterChannel& channel) : TRouterService(channel) {}

  // Each opens its file first: a file that cannot be used (bad version, bad format, an image
  // reaching past its end, unreadable) fails with a status naming it before anything is sent.
  bool LoadFPGAFirmware(const std::string& fileName);
  // Bays 1 = A .. 4 = D. Sector checksums are compared and a bad sector is sent again; the 11th
  // checksum failure of a transfer ends it.
  bool LoadRAXModuleFirmware(const std::string& fileName, int bay);
  // The image's RAXImage into the module's command table; blank (all 0xFF) sectors are only erased.
  bool LoadRAXCommandTable(const TRouterImage& image, int bay);
  // Both processors; the legacy layouts skip the second 256 bytes of every 512 after sector 1.
  bool LoadRouterFirmware(const std::string& fileName, bool legacyLayoutPart1,
                          bool legacyLayoutPart2);
};

}  // namespace kel
