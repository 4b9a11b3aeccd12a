// kelsim: the simulated router on a pseudo-terminal, for running the configuration tool against.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/SimCommandLine.h"
#include "sim/SimPty.h"
#include "sim/SimReplayLog.h"
#include "sim/SimReplayPty.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(100);  // how often new log lines are shown

// A link left behind by an earlier run is replaced; any other file is not touched.
bool MakeLink(const std::string& link, const std::string& target) {
  // lstat looks at the link itself, so a link whose terminal is already gone still counts as
  // existing and gets replaced.
  struct stat st {};
  if (::lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      std::cerr << "kelsim: " << link << " exists and is not a symbolic link\n";
      return false;
    }
    ::unlink(link.c_str());
  }
  // symlink never overwrites, which is why the old link is unlinked first. If that unlink failed,
  // the error surfaces here.
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    std::cerr << "kelsim: cannot create " << link << ": " << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

// Removes the link only while it still points to this run's terminal, since a later run may have
// put its own link at the same path.
void RemoveLink(const std::string& link, const std::string& target) {
  // readlink cuts long targets silently and adds no terminator, so the buffer must be larger than
  // the target for a longer one to compare unequal. With "/dev/pts/3" (10 characters) the buffer
  // holds 12, and a link to "/dev/pts/35" reads as 11 characters and is left alone.
  std::vector<char> buf(target.size() + 2);
  const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
  if (n >= 0 && std::string(buf.data(), static_cast<size_t>(n)) == target) ::unlink(link.c_str());
}

void ArmFaults(kelsim::TSimFaults& faults, const kelsim::TKelsimArgs& a) {
  if (a.Drop > 0) faults.DropNext(a.Drop);
  if (a.DelayMs > 0) faults.DelayNext(std::chrono::milliseconds(a.DelayMs));
  // Tested for being set, not for being above zero as the others are, so a given value of 0 still
  // arms the fault.
  if (a.Garble) faults.GarbleNext(*a.Garble);
  if (a.Garbage > 0) faults.GarbageBeforeNext({a.Garbage, true, false});
}

// The caller fetches the lines from position shown onward and passes the same counter here to be
// advanced: 3 shown plus 2 fresh makes 5, the start of the next fetch. Each log needs its own
// counter.
void ShowNew(const std::vector<std::string>& fresh, size_t& shown, const char* label) {
  for (const auto& line : fresh) std::cerr << "kelsim: " << label << line << "\n";
  shown += fresh.size();
}

// --replay: 1 when the application differed from the recording or the log cannot be played.
int Replay(const kelsim::TKelsimArgs& args, const sigset_t& stopSignals) {
  std::string text, error;
  if (!kelsim::ReadReplayLogFile(args.ReplayFile, text, error)) {
    std::cerr << "kelsim: " << error << "\n";
    return 1;
  }
  kelsim::TReplayScript script = kelsim::ReadReplayScript(text);
  if (!script.Error.empty()) {
    std::cerr << "kelsim: " << args.ReplayFile << ": " << script.Error << "\n";
    return 1;
  }
  for (const auto& warning : script.Warnings)
    std::cerr << "kelsim: " << args.ReplayFile << ": " << warning << "\n";
  // The script is moved away here, so its error and warnings have to be read before this.
  kelsim::TSimReplay replay(std::move(script));
  kelsim::TReplayPty pty;
  if (!args.LinkPath.empty() && !MakeLink(args.LinkPath, pty.SlavePath())) return 1;
  // Standard output carries only the path, so a calling program can read it; endl flushes it at
  // once even into a pipe. The link already exists by then.
  std::cout << pty.SlavePath() << std::endl;
  std::cerr << "kelsim: replaying " << replay.CommandCount() << " command(s) from "
            << args.ReplayFile << std::endl;
  const int status = pty.Run(replay, stopSignals, args.Verbose, std::cerr);
  // Stopping early is only reported; the exit status stays 0.
  if (status == 0 && !replay.Complete())
    std::cerr << "kelsim: replay: stopped after " << replay.CommandsMatched() << " of "
              << replay.CommandCount() << " command(s)\n";
  if (!args.LinkPath.empty()) RemoveLink(args.LinkPath, pty.SlavePath());
  return status;
}

}  // namespace

// Exit status: 0 after help, version or a stop signal, 1 when running fails, 2 for bad arguments.
int main(int argc, char** argv) {
  const auto parsed = kelsim::ParseKelsimArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.Ok) {
    std::cerr << "kelsim: " << parsed.Error << "\nTry 'kelsim --help'.\n";
    return 2;
  }
  const kelsim::TKelsimArgs& args = parsed.Args;
  if (args.Help) {
    std::cout << kelsim::KelsimUsage();
    return 0;
  }
  if (args.Version) {
    std::cout << "kelsim " << KEL_VERSION << "\n";
    return 0;
  }

  // Block the stop signals before any thread starts, so only sigtimedwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);  // not a stop: a power cycle
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  int status = 0;
  try {
    if (!args.ReplayFile.empty()) return Replay(args, stopSignals);
    kelsim::TPtySimulator pty(args.Options);
    // Armed before the path is printed, so the faults are waiting when a program first connects.
    ArmFaults(pty.Sim().Faults(), args);
    if (!args.LinkPath.empty() && !MakeLink(args.LinkPath, pty.SlavePath())) return 1;
    std::cout << pty.SlavePath() << std::endl;

    const auto pttPeriod = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(args.PttEverySeconds));
    auto nextPtt = Clock::now() + pttPeriod;
    bool pttDown = true;
    size_t errorsShown = 0, commandsShown = 0, emissionsShown = 0;
    for (;;) {
      // The tick goes entirely into the nanoseconds field, which must stay below one second; a
      // longer kTick would make sigtimedwait fail at once and the loop spin.
      const timespec tick{0, std::chrono::nanoseconds(kTick).count()};
      // Returns -1 when the tick passes without a signal, and the pass goes on to the work below.
      const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
      if (sig == SIGINT || sig == SIGTERM) break;
      if (sig == SIGHUP) {
        pty.Sim().PowerCycle();
        std::cerr << "kelsim: power cycled" << std::endl;
      }
      if (args.PttEverySeconds > 0 && Clock::now() >= nextPtt) {
        pty.Sim().PushPTT(pttDown ? args.PttMask : 0);
        pttDown = !pttDown;
        // Counted from the planned time, not from now, so tick delays don't add up. With 0.25 s
        // the press is due at 0.25 and the release at 0.5, each sent on the first pass after that.
        // A pass sends at most one change, so periods shorter than the tick fall behind.
        nextPtt += pttPeriod;
      }
      ShowNew(pty.Sim().ProtocolErrors(errorsShown), errorsShown, "protocol error: ");
      // What the modules would put out into the room: IR, serial strings, sounds, settings.
      ShowNew(pty.Sim().Bays().Emissions(emissionsShown), emissionsShown, "");
      if (args.Verbose) ShowNew(pty.Sim().CommandsSeen(commandsShown), commandsShown, "command: ");
    }
    if (!args.LinkPath.empty()) RemoveLink(args.LinkPath, pty.SlavePath());
  } catch (const std::exception& e) {
    std::cerr << "kelsim: " << e.what() << "\n";
    status = 1;
  }
  return status;
}
