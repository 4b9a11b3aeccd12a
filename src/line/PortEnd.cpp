/*
 * Opens the serial port during construction, so the timeouts and handlers are set on an already
 * open port.
 */
#include "line/PortEnd.h"

#include <utility>

namespace kel {

TPortEnd::TPortEnd(const std::string& name, const TSerialTimeouts& timeouts)
    : FPort(std::make_unique<TkxSerial>(name)) {
  FPort->SetTimeouts(timeouts);
}

void TPortEnd::SetOnLineLost(TSerialLineLostEvent handler) {
  FPort->SetOnLineLost(std::move(handler));
}

}  // namespace kel
