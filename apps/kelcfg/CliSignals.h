// SIGINT, SIGTERM and SIGHUP end kelcfg as they always did, but only once the line traffic log
// holds everything recorded up to the signal, with an "end" record that names it: the tail of a
// stopped session is what support needs most.
#pragma once

#include <memory>

namespace kel {

class TTrafficLog;

// The program's main, before any thread starts: the signals are blocked in every thread and one
// thread waits for them. On a signal it closes the log given to CloseLogOnStopSignal, then lets
// the signal end the program (its exit status shows the signal, as before).
void InstallStopSignals();

// The log to close on a stop signal (empty: none). Without InstallStopSignals it is never used.
void CloseLogOnStopSignal(std::weak_ptr<TTrafficLog> log);

}  // namespace kel
