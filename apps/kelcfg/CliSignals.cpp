#include "CliSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "router/TrafficLog.h"

namespace kel {

namespace {

// Signals are the process's; so is the one log they close.
std::mutex gLock;
std::weak_ptr<TTrafficLog> gLog;  // under gLock
std::atomic<int> gFirstSignal{0};

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
}

void WaitForStop() {
  const sigset_t set = StopSignals();
  int sig = 0;
  if (sigwait(&set, &sig) != 0) return;
  // The first asks; the operation stops at its next safe point and ends the program itself.
  gFirstSignal.store(sig);
  static constexpr char kNotice[] =
      "\nkelcfg: stopping at the next safe point (a second signal stops at once)\n";
  (void)!::write(STDERR_FILENO, kNotice, sizeof kNotice - 1);
  if (sigwait(&set, &sig) != 0) return;
  {
    std::lock_guard lock(gLock);
    if (const auto log = gLog.lock()) log->Close(std::string("stopped by ") + SignalName(sig));
  }
  // Now the signal's own action: the program ends as if it had never been blocked.
  ::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(sig);
}

}  // namespace

void InstallStopSignals() {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(WaitForStop).detach();
}

bool StopSignalled() {
  return gFirstSignal.load() != 0;
}

std::string StopSignalText() {
  const int sig = gFirstSignal.load();
  return sig == 0 ? "" : std::string("stopped by ") + SignalName(sig);
}

void CloseLogOnStopSignal(std::weak_ptr<TTrafficLog> log) {
  std::lock_guard lock(gLock);
  gLog = std::move(log);
}

}  // namespace kel
