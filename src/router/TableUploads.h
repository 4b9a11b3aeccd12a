// The configuration tables of an image into router flash.
#pragma once

#include <string>

#include "router/RouterImage.h"
#include "router/RouterService.h"

namespace kel {

class TTableUploads : public TRouterService {
 public:
  explicit TTableUploads(TRouterChannel& channel) : TRouterService(channel) {}

  // Each writes one table of the image given into router flash and reports progress through
  // OnFlashProgress. False (the failure in LastStatus) unless every reply was received; flashing
  // mode is off again when they return.
  bool FlashRouterOptionsTable(const TRouterImage& image);
  bool FlashSourceTable(const TRouterImage& image,
                        TVOKID controller);  // the VOK or sub-zone table of the controller
};

}  // namespace kel
