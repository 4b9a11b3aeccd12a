// Running the built kelcfg as a separate program, and the other end of its serial line: kelsim
// as a program, or a simulator on a pseudo-terminal inside the test that the test can look into
// and that can damage bytes on their way to it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sim/Simulator.h"

extern char** environ;

namespace kel::clitest {

using Clock = std::chrono::steady_clock;

struct TRun {
  int Status = -1;  // exit status; -1 when killed or not started
  std::string Out;
  std::string Err;
};

// A child with its standard output and error on pipes (standard input /dev/null).
class TChild {
 public:
  TChild(const std::string& path, std::vector<std::string> args) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&FPid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    FOut = out[0];
    FErr = err[0];
  }
  ~TChild() {
    Kill();
    if (FOut >= 0) ::close(FOut);
    if (FErr >= 0) ::close(FErr);
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  bool Started() const { return FPid > 0; }
  pid_t Pid() const { return FPid; }
  void Signal(int sig) {
    if (FPid > 0) ::kill(FPid, sig);
  }
  // Waits for the end, reading all output: the signal that ended the child, 0 when it exited.
  int WaitForSignal(std::chrono::milliseconds timeout) {
    ReadUntil([] { return false; }, timeout);
    int status = 0;
    if (FPid <= 0 || ::waitpid(FPid, &status, 0) != FPid) return -1;
    FPid = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  void Kill() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }
  // Reads both pipes until `done` holds for what came so far, both are closed, or time is up.
  void ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!done() && (FOut >= 0 || FErr >= 0)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return;
      pollfd fds[2] = {{FOut, POLLIN, 0}, {FErr, POLLIN, 0}};
      if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
      Drain(fds[0], FOut, Out);
      Drain(fds[1], FErr, Err);
    }
  }
  // Waits for the exit, reading all output; kills the child after `timeout`.
  int Wait(std::chrono::milliseconds timeout) {
    ReadUntil([] { return false; }, timeout);
    if (FOut >= 0 || FErr >= 0) {
      Kill();
      return -1;
    }
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Out, Err;

 private:
  static void Drain(const pollfd& p, int& fd, std::string& into) {
    if (fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
    } else {
      ::close(fd);
      fd = -1;
    }
  }

  pid_t FPid = -1;
  int FOut = -1, FErr = -1;
};

// A whole file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs kelcfg to its end; a hung run is killed after a minute and reported as status -1.
inline TRun RunKelcfg(const std::vector<std::string>& args) {
  TChild child(KELCFG_PATH, args);
  TRun run;
  if (!child.Started()) return run;
  run.Status = child.Wait(std::chrono::seconds(60));
  run.Out = std::move(child.Out);
  run.Err = std::move(child.Err);
  return run;
}

// A run's status and both outputs, for a failed expectation.
inline std::string Describe(const TRun& run) {
  return "status " + std::to_string(run.Status) + "\n--- stdout\n" + run.Out + "--- stderr\n" +
         run.Err;
}

// The kelsim program on its own pseudo-terminal.
class TKelsim {
 public:
  explicit TKelsim(std::vector<std::string> args) : FChild(KELSIM_PATH, std::move(args)) {
    FChild.ReadUntil([this] { return FChild.Out.find('\n') != std::string::npos; },
                     std::chrono::seconds(10));
    FPath = FChild.Out.substr(0, FChild.Out.find('\n'));
  }
  const std::string& Path() const { return FPath; }  // empty when kelsim did not start
  void Kill() { FChild.Kill(); }                     // the line goes away under the program
  // SIGTERM, then its exit status (-1 when it had to be killed).
  int Stop() {
    FChild.Signal(SIGTERM);
    return FChild.Wait(std::chrono::seconds(10));
  }
  // Reads its output until `part` is in its standard error or time is up.
  bool LogShows(const std::string& part, std::chrono::milliseconds timeout) {
    FChild.ReadUntil([&] { return FChild.Err.find(part) != std::string::npos; }, timeout);
    return FChild.Err.find(part) != std::string::npos;
  }
  // kelsim's standard error so far (its protocol errors and, with --verbose, every command).
  std::string Log() {
    FChild.ReadUntil([] { return false; }, std::chrono::milliseconds(200));
    return FChild.Err;
  }

 private:
  TChild FChild;
  std::string FPath;
};

// A simulator on the master side of a pseudo-terminal, in this process. Bytes from kelcfg pass
// the filter (when set) before the simulator takes them.
class TTestLine {
 public:
  using TFilter = std::function<void(std::string& bytes)>;

  explicit TTestLine(kelsim::TSimOptions options = {}, TFilter filter = {})
      : FSim(std::move(options)), FFilter(std::move(filter)) {
    if (::openpty(&FMaster, &FSlave, nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    termios tio{};
    ::tcgetattr(FSlave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(FSlave, TCSANOW, &tio);
    char name[256];
    if (::ttyname_r(FSlave, name, sizeof name) != 0) throw std::runtime_error("ttyname_r failed");
    FPath = name;
    if (::pipe2(FWake, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    FSim.SetOutput([this](const uint8_t* data, size_t len) {
      while (len > 0) {
        const ssize_t n = ::write(FMaster, data, len);
        if (n <= 0) return;
        data += n;
        len -= static_cast<size_t>(n);
      }
    });
    FThread = std::thread([this] { Run(); });
  }
  ~TTestLine() {
    [[maybe_unused]] const ssize_t n = ::write(FWake[1], "x", 1);
    FThread.join();
    FSim.SetOutput({});
    for (int fd : {FMaster, FSlave, FWake[0], FWake[1]}) ::close(fd);
  }
  TTestLine(const TTestLine&) = delete;
  TTestLine& operator=(const TTestLine&) = delete;

  const std::string& Path() const { return FPath; }
  kelsim::TSimulator& Sim() { return FSim; }
  std::vector<uint8_t> Memory(uint32_t address, size_t count) {
    return FSim.Router().ReadMemory(address, count);
  }
  // Commands seen that start with `prefix`.
  size_t Seen(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& c : FSim.CommandsSeen()) n += c.starts_with(prefix) ? 1 : 0;
    return n;
  }

 private:
  void Run() {
    char buf[4096];
    for (;;) {
      pollfd fds[2] = {{FMaster, POLLIN, 0}, {FWake[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & POLLIN) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no reader on the slave
        continue;
      }
      const ssize_t n = ::read(FMaster, buf, sizeof buf);
      if (n <= 0) continue;
      std::string bytes(buf, static_cast<size_t>(n));
      if (FFilter) FFilter(bytes);
      FSim.Receive(bytes);
    }
  }

  kelsim::TSimulator FSim;
  TFilter FFilter;
  int FMaster = -1, FSlave = -1;
  int FWake[2] = {-1, -1};
  std::string FPath;
  std::thread FThread;
};

}  // namespace kel::clitest
