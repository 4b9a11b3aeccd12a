// The line below the front ends: it owns the far end (the serial port, or a peer in process),
// carries the router interface's bytes to it and its bytes back, records the traffic, handles a
// line that went away, and sends nothing while the program is bound to a file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "line/LineEnd.h"
#include "router/RouterInterface.h"
#include "router/TrafficLog.h"
#include "serial/TkxSerial.h"

namespace kel {

class TLine {
 public:
  // Takes over the router's OnProtocolWrite for the line's whole life.
  explicit TLine(TRouterInterface& router);
  // The end stops (its reader first) before the router it feeds may go; a traffic log is
  // detached, not closed: its owner closes it with its own last word.
  ~TLine();
  TLine(const TLine&) = delete;
  TLine& operator=(const TLine&) = delete;

  // Opens the serial port `name`, unless it is open under that name and alive: a port whose line
  // has gone (the device closed under it, an adapter re-plugged) never comes back, so the name is
  // opened afresh. True when a port was opened now. Raises ESerialError, and then no port is open.
  bool OpenPort(const std::string& name, const TSerialTimeouts& timeouts = {});
  // Any other end (a peer in process) in place of what was open.
  void Attach(std::unique_ptr<TLineEnd> end);
  void Release();
  // Releases an end whose line has gone; true when it did.
  bool ReleaseIfLost();
  bool IsOpen() const { return FEnd != nullptr; }
  // The serial port while one is open.
  const TkxSerial* Port() const { return FEnd ? FEnd->Port() : nullptr; }

  // Bound to a file, nothing written reaches a router, even through a port opened earlier.
  void SetBoundToFile(bool bound) { FBoundToFile = bound; }
  bool BoundToFile() const { return FBoundToFile; }
  // What the router interface sends (its OnProtocolWrite); a hook that watches the writes passes
  // them on here.
  void Write(const char* data, int count);

  // The pause after each byte, in real milliseconds: the end gets it under the router's time
  // scale (a test running at a tenth of the time pays a tenth of it), now and at every open.
  void SetCharDelay(int milliseconds);
  int CharDelay() const { return FCharDelay; }  // as set, before the time scale
  static int ScaledDelay(const TTiming& timing, int milliseconds);

  // After the router has been told that the line went (its wait fails at once), on the end's
  // thread: a front end with an event loop reports the loss from there. Set before the first open.
  std::function<void()> OnLineLost;

  // The line traffic log: every byte the router interface sends and receives.
  // Records into `log` (null: stops recording, the log left open).
  void RecordTraffic(std::shared_ptr<TTrafficLog> log);
  // Stops a log already running, then records into a new one. Raises ETrafficLogError.
  void StartTrafficLog(const std::string& fileName, const std::string& program);
  // Detaches and closes the log; null when none ran.
  std::shared_ptr<TTrafficLog> StopTrafficLog();
  bool RecordingTraffic() const { return FTrafficLog != nullptr; }

  TRouterInterface& Router() { return FRouter; }

 private:
  void Wire(TLineEnd& end);

  TRouterInterface& FRouter;
  std::shared_ptr<TTrafficLog> FTrafficLog;
  std::unique_ptr<TLineEnd> FEnd;
  std::string FPortName;       // the name the open port was opened by
  bool FLockNoteTold = false;  // a port held without a lock file is told once
  bool FBoundToFile = false;
  int FCharDelay = 0;
};

}  // namespace kel
