/*
 * Opens a pseudo-terminal pair and plays a TSimReplay on its master side in one single-threaded
 * loop. Each pass looks for a stop signal, writes the reply bytes that have fallen due, and then
 * polls for input, which goes to the replay for comparison. The object owns both descriptors until
 * it is destroyed.
 */
#include "sim/SimReplayPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "sim/SimPty.h"

namespace kelsim {

namespace {

using Clock = TSimReplay::Clock;
// How often stop signals are looked at, and a hung-up master is tried again.
constexpr auto kTick = std::chrono::milliseconds(50);

// Reads errno itself, so it must be called directly after the call that failed.
[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

TReplayPty::TReplayPty() {
  try {
    if (::openpty(&FMaster, &FSlave, nullptr, nullptr, nullptr) != 0) ThrowErrno("openpty");
    const int flags = ::fcntl(FMaster, F_GETFL);
    // Non-blocking, so that a write cannot stall the loop when the application does not read.
    if (flags < 0 || ::fcntl(FMaster, F_SETFL, flags | O_NONBLOCK) != 0) ThrowErrno("fcntl");
    ::fcntl(FMaster, F_SETFD, FD_CLOEXEC);
    ::fcntl(FSlave, F_SETFD, FD_CLOEXEC);
    MakeRawSerial(FSlave);
    char name[256];
    // ttyname_r returns its error number instead of setting errno, so ThrowErrno does not fit
    // here.
    if (const int rc = ::ttyname_r(FSlave, name, sizeof name); rc != 0)
      throw std::system_error(rc, std::generic_category(), "ttyname_r");
    FSlavePath = name;
  } catch (...) {
    // The destructor does not run when a constructor throws, so the descriptors are closed here.
    if (FMaster >= 0) ::close(FMaster);
    if (FSlave >= 0) ::close(FSlave);
    throw;
  }
}

TReplayPty::~TReplayPty() {
  ::close(FMaster);
  ::close(FSlave);
}

int TReplayPty::Run(TSimReplay& replay, const sigset_t& stopSignals, bool verbose,
                    std::ostream& log) {
  std::string out;  // due reply bytes the master has not taken yet
  bool toldComplete = false;
  size_t toldMatched = 0;
  replay.Start(Clock::now());
  for (;;) {
    const timespec none{0, 0};
    const int sig = sigtimedwait(&stopSignals, nullptr, &none);
    if (sig == SIGINT || sig == SIGTERM) return 0;

    const auto now = Clock::now();
    out += replay.TakeDue(now);
    if (!out.empty()) {
      // A partial write removes only what was taken; after a failed one everything stays in `out`
      // for the next pass.
      const ssize_t n = ::write(FMaster, out.data(), out.size());
      if (n > 0) out.erase(0, static_cast<size_t>(n));
    }
    if (verbose)
      for (; toldMatched < replay.CommandsMatched(); ++toldMatched)
        log << "kelsim: replay: " << replay.Describe(toldMatched + 1) << "\n";
    // Complete() knows only that the replay handed its bytes over, so `out` must be empty too. The
    // loop goes on afterwards, and a further command still reaches Receive.
    if (replay.Complete() && out.empty() && !toldComplete) {
      log << "kelsim: replay: all " << replay.CommandCount()
          << " command(s) came as recorded and were answered" << std::endl;
      toldComplete = true;
    }

    // Sleeps until the next reply is due, but at most one tick so stop signals are noticed.
    // Rounding up avoids waking early: 12.3 ms waits 13, 400 ms waits 50, an overdue reply 0.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kTick);
    if (const auto next = replay.NextDue())
      wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*next - now),
                        std::chrono::milliseconds(0), wait);
    if (!out.empty()) wait = std::chrono::milliseconds(1);
    pollfd fd{FMaster, POLLIN, 0};
    const int rc = ::poll(&fd, 1, static_cast<int>(wait.count()));
    if (rc <= 0) continue;
    if (fd.revents & POLLIN) {
      char buffer[256];
      const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
      if (n > 0 &&
          !replay.Receive(std::string_view(buffer, static_cast<size_t>(n)), Clock::now())) {
        log << "kelsim: replay: " << replay.Difference() << std::endl;
        return 1;
      }
    } else if (fd.revents & (POLLHUP | POLLERR)) {
      ::poll(nullptr, 0, static_cast<int>(kTick.count()));  // nobody on the line yet
    }
  }
}

}  // namespace kelsim
