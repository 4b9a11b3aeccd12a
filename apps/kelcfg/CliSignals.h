// SIGINT, SIGTERM and SIGHUP ask kelcfg to stop at the next point where stopping leaves the
// system as safe as the protocol allows (between tables, never inside a transfer the router or a
// controller must see through to its end); kelcfg then tells what was done and exits with status
// 1. A second signal ends it at once, but only once the line traffic log holds everything
// recorded up to it, with an "end" record that names the signal.
#pragma once

#include <memory>
#include <string>

namespace kel {

class TTrafficLog;

// The program's main, before any thread starts: the signals are blocked in every thread and one
// thread waits for them. The first marks the stop as asked; the second closes the log given to
// CloseLogOnStopSignal and lets the signal end the program (its exit status shows the signal).
void InstallStopSignals();

// The log to close on a stop signal (empty: none). Without InstallStopSignals it is never used.
void CloseLogOnStopSignal(std::weak_ptr<TTrafficLog> log);

// True once a stop signal came; the operation checks it at its safe points.
bool StopSignalled();
// "stopped by SIGINT" (the first signal's name), empty when none came.
std::string StopSignalText();

}  // namespace kel
