// One run measures every long operation against the line's own limit, for both router kinds, and
// prints a table (Markdown) for README's Performance section:
//   bench_speed [--only NAME]
// Each operation runs against a fresh simulator in a child process, on a pseudo-terminal whose
// wire is modelled at 9600 baud both ways, through the real serial port with the character delay
// the router kind gets. Its bound is what the protocol itself needs: every byte both ways at
// 9600 8N1 (10 bits a byte), the character delay after every byte sent, and the fixed pauses the
// operation takes (as TRouterInterface counts them), plus the time the simulated controller
// spends programming, where it does. The processor share is this process's (the simulator runs
// in its own), over the operation's wall time.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchSim.h"
#include "line/Line.h"
#include "line/PortEnd.h"
#include "router/RouterInterface.h"
#include "serial/TkxSerial.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr double kByteSeconds = 10.0 / 9600.0;  // 8N1
// The simulated controller reports 13 programming steps 100 ms apart after "#FX".
constexpr double kBlockProgrammingSeconds = 1.3;

// The image the table operations read into and send from.
kel::TRouterImage& BenchImage() {
  static kel::TRouterImage image;
  return image;
}

struct TOperation {
  const char* name;
  double deviceSeconds;  // the simulated device's own working time on the way
  std::function<bool(kel::TRouterInterface&)> run;
};

// The serial port as the line's far end, counting the bytes both ways.
class TCountingEnd : public kel::TLineEnd {
 public:
  explicit TCountingEnd(const std::string& path) : FPort(path, {}) {}
  void Write(const char* data, int count) override {
    Sent += count;
    FPort.Write(data, count);
  }
  void SetOnData(kel::TSerialDataEvent handler) override {
    FPort.SetOnData([this, handler](const uint8_t* data, int count) {
      Received += count;
      handler(data, count);
    });
  }
  void SetOnLineLost(kel::TSerialLineLostEvent handler) override {
    FPort.SetOnLineLost(std::move(handler));
  }
  void SetCharDelay(int milliseconds) override { FPort.SetCharDelay(milliseconds); }
  bool Alive() const override { return FPort.Alive(); }
  const kel::TkxSerial* Port() const override { return FPort.Port(); }

  std::atomic<int64_t> Sent{0}, Received{0};

 private:
  kel::TPortEnd FPort;
};

double ProcessCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::string FirmwareFile(size_t size) {
  const std::string path = "/tmp/bench_speed_firmware_" + std::to_string(::getpid()) + ".vok";
  std::vector<char> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 29 + i / 300) % 251);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  return path;
}

void Measure(const TOperation& op, int kind) {
  kelsim::TSimOptions options;
  options.RouterKind = kind;
  options.Pace9600 = true;
  bench::TSimProcess sim(options);

  kel::TRealTiming timing;
  kel::TBlockingPump pump;
  kel::TRouterInterface router(timing, pump);
  router.NewRouterExperience = kind == 2;
  for (size_t i = 0; i < BenchImage().RAXImage.size(); ++i)
    BenchImage().RAXImage[i] = static_cast<uint8_t>(i % 251);  // no blank sector
  kel::TLine line(router);
  line.SetCharDelay(kind == 2 ? 1 : 5);  // as the connect sequence sets it
  auto counting = std::make_unique<TCountingEnd>(sim.SlavePath());
  const TCountingEnd& port = *counting;
  line.Attach(std::move(counting));

  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = Clock::now();
  const bool ok = op.run(router);
  const double wall = Seconds(Clock::now() - t0).count();
  const double cpu = ProcessCpuSeconds() - cpu0;
  const int64_t sent = port.Sent.load(), received = port.Received.load();
  const double delay =
      std::max(port.Port()->CharDelay, kel::TkxSerial::MinimumTimerPeriod()) / 1000.0;
  line.Release();

  const double paused = Seconds(router.Channel().Paused()).count();
  const double bound = static_cast<double>(sent + received) * kByteSeconds +
                       static_cast<double>(sent) * delay + paused + op.deviceSeconds;
  std::printf("| %s | %d | %lld | %lld | %.2f | %.2f | %.2f | %.3f | %.2f %% |%s\n", op.name, kind,
              static_cast<long long>(sent), static_cast<long long>(received),
              paused + op.deviceSeconds, bound, wall, wall / bound, 100.0 * cpu / wall,
              ok ? "" : (" FAILED: " + router.Channel().LastStatus()).c_str());
  std::fflush(stdout);
}

// What tcdrain costs after each single-byte write on a pseudo-terminal. A pty has no transmitter:
// its drain returns as soon as the byte is in the other side's buffer, so this is the call's own
// cost, not the time a UART takes to send the byte (that takes hardware to measure).
void MeasureDrain() {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::cfsetospeed(&tio, B9600);
  ::tcsetattr(slave, TCSANOW, &tio);
  constexpr int kBytes = 2000;
  double total = 0, worst = 0;
  char sink[256];
  for (int i = 0; i < kBytes; ++i) {
    const char b = 'x';
    if (::write(slave, &b, 1) != 1) break;
    const auto t0 = Clock::now();
    ::tcdrain(slave);
    const double took = Seconds(Clock::now() - t0).count();
    total += took;
    worst = std::max(worst, took);
    if (i % 200 == 199) [[maybe_unused]]
      auto n = ::read(master, sink, sizeof sink);
  }
  std::printf("\ntcdrain after a 1-byte write on a pty: %.1f us mean, %.1f us worst (%d bytes)\n",
              1e6 * total / kBytes, 1e6 * worst, kBytes);
  ::close(master);
  ::close(slave);
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  const std::string only = argc == 3 && std::strcmp(argv[1], "--only") == 0 ? argv[2] : "";
  const std::string firmware = FirmwareFile(15360);
  const std::vector<TOperation> operations = {
      {"full system read", 0,
       [](kel::TRouterInterface& r) {
         r.Reading().ReadControllerTables(BenchImage());
         r.Reading().ReadSubZoneTables(BenchImage());
         return r.Reading().ReadRouterOptionsTable(BenchImage());
       }},
      // Every table read until two reads agree, as kelcfg read --verify and every backup do.
      {"full system read, verified", 0,
       [](kel::TRouterInterface& r) {
         r.Reading().VerifyTableReads = true;
         r.Reading().ReadControllerTables(BenchImage());
         r.Reading().ReadSubZoneTables(BenchImage());
         const bool read = r.Reading().ReadRouterOptionsTable(BenchImage());
         r.Reading().VerifyTableReads = false;
         return read;
       }},
      {"router options table", 0,
       [](kel::TRouterInterface& r) { return r.Uploads().FlashRouterOptionsTable(BenchImage()); }},
      {"controller table", 0,
       [](kel::TRouterInterface& r) {
         return r.Uploads().FlashSourceTable(BenchImage(), kel::TVOKID::VOKA);
       }},
      {"RAX-232 command table", 0,
       [](kel::TRouterInterface& r) {
         return r.FirmwareLoading().LoadRAXCommandTable(BenchImage(), 1);
       }},
      // Zone B has standard memory: the older router streams its 15,360 bytes; the newer one
      // sends the file's 240 blocks (the erased rest is skipped).
      {"controller firmware", 0,
       [&firmware](kel::TRouterInterface& r) {
         return r.ControllerFirmware().UpdateControllerFirmware(kel::TVOKID::VOKB, firmware);
       }},
  };
  std::printf(
      "| operation | router | bytes sent | bytes received | pauses s | bound s | wall s | "
      "wall / bound | processor |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const int kind : {2, 1}) {
    for (TOperation op : operations) {
      if (!only.empty() && only != op.name) continue;
      if (kind == 2 && std::strcmp(op.name, "controller firmware") == 0)
        op.deviceSeconds = kBlockProgrammingSeconds;
      Measure(op, kind);
    }
  }
  ::unlink(firmware.c_str());
  if (only.empty() || only == "tcdrain") MeasureDrain();
  return 0;
}
