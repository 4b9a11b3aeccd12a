// The far side of a line as the line sees it: the serial port, or a peer linked in the same
// process. The line sets the handlers once, before the first write.
#pragma once

#include <string>

#include "serial/TkxSerial.h"

namespace kel {

class TLineEnd {
 public:
  virtual ~TLineEnd() = default;

  virtual void Write(const char* data, int count) = 0;
  // Received chunks, on the end's own thread (the port's reader) or inside Write (a peer that
  // answers at once).
  virtual void SetOnData(TSerialDataEvent handler) = 0;
  // Fires once when the end has gone away for good.
  virtual void SetOnLineLost(TSerialLineLostEvent handler) = 0;
  // Pause after each byte written, in real milliseconds; only a port paces.
  virtual void SetCharDelay(int /*milliseconds*/) {}
  // False once the end has gone away: it never comes back.
  virtual bool Alive() const = 0;
  // The port behind the end; null for a peer in process.
  virtual const TkxSerial* Port() const { return nullptr; }
};

}  // namespace kel
