// The serial port as the far end of a line.
#pragma once

#include <memory>
#include <string>

#include "line/LineEnd.h"
#include "serial/TkxSerial.h"

namespace kel {

class TPortEnd : public TLineEnd {
 public:
  // Opens the port by `name` ("COMn", a device path, a name under /dev); raises ESerialError.
  TPortEnd(const std::string& name, const TSerialTimeouts& timeouts);

  void Write(const char* data, int count) override { FPort->Write(data, count); }
  void SetOnData(TSerialDataEvent handler) override { FPort->SetOnData(std::move(handler)); }
  void SetOnLineLost(TSerialLineLostEvent handler) override;
  void SetCharDelay(int milliseconds) override { FPort->CharDelay = milliseconds; }
  bool Alive() const override { return FPort->Reading(); }
  const TkxSerial* Port() const override { return FPort.get(); }

 private:
  std::unique_ptr<TkxSerial> FPort;
};

}  // namespace kel
