// Start-up and memory of the GUI, as an installer meets them:
//   bench_startup
// Offscreen, the main window is created the way kelconfig creates it and shown; the time from the
// process's start (the kernel's record of it, so loading the libraries counts) to the window's
// first paint is printed. Then the window's own start-up connects to a simulator in a child
// process (its wire modelled at 9600 baud) and reads the whole system; the resident memory after
// that read, and its peak, are printed.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "BenchSim.h"
#include "base/Prompts.h"
#include "base/Timing.h"
#include "flows/ProgramFolder.h"
#include "model/AppState.h"
#include "ui/shell/kser.h"

namespace {

// Seconds since boot, on the clock the kernel counts process start times with.
double BootSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// This process's start, seconds since boot (/proc/self/stat, field 22, in clock ticks).
double ProcessStartSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the command name may hold blanks
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int k = 3; k <= 22; ++k) fields >> field;
  return std::stod(field) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// "VmRSS" or "VmHWM" of /proc/self/status, in MiB.
double StatusMiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  }
  return -1;
}

class TDefaultPrompts : public kel::TUserPrompts {
 public:
  kel::TMsgResult Message(kel::TMsgType, const std::string& caption, const std::string& text,
                          kel::TMsgButtons buttons) override {
    std::fprintf(stderr, "bench_startup: [%s] %s\n", caption.c_str(), text.c_str());
    return buttons == kel::TMsgButtons::OK ? kel::TMsgResult::OK : kel::TMsgResult::No;
  }
  std::optional<std::string> OpenFileName(const std::string&, const std::string&,
                                          const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                          const std::string&) override {
    return std::nullopt;
  }
};

class TFirstPaint : public QObject {
 public:
  double At = -1;  // seconds since boot

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && At < 0) At = BootSeconds();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double started = ProcessStartSeconds();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("KEL Config bench");

  kelsim::TSimOptions simOptions;
  simOptions.Pace9600 = true;
  bench::TSimProcess sim(simOptions);

  kel::TRealTiming timing;
  kel::TAppState state;
  state.ProgramFolder =
      kel::LocateProgramFolder(QCoreApplication::applicationDirPath().toStdString()).Path;
  TDefaultPrompts prompts;
  kel::TForm1Options options;
  options.Arguments = QCoreApplication::arguments();
  options.Port = kel::TPortName::Device(sim.SlavePath());
  options.ConnectChoice = [first = true]() mutable -> std::optional<int> {
    if (!first) return 100;  // give up after a failed attempt
    first = false;
    return 1;
  };
  options.Terminate = [] { QCoreApplication::exit(1); };
  kel::TForm1* formPtr = nullptr;
  options.AfterStartup = [&] {
    std::printf("| resident memory after the full read | %.1f MiB |\n", StatusMiB("VmRSS"));
    std::printf("| peak resident memory | %.1f MiB |\n", StatusMiB("VmHWM"));
    QCoreApplication::exit(formPtr->Connected() ? 0 : 1);
  };

  TFirstPaint paint;
  kel::TForm1 form({prompts, timing, state}, std::move(options));
  formPtr = &form;
  form.installEventFilter(&paint);
  form.show();
  QTimer::singleShot(0, &app, [&] {
    // The first paint is delivered while showing; wait for it if it has not come yet.
    for (int k = 0; k < 1000 && paint.At < 0; ++k) QCoreApplication::processEvents();
    std::printf("| measure | value |\n|---|---|\n");
    std::printf("| process start to painted main window (offscreen) | %.0f ms |\n",
                (paint.At - started) * 1000.0);
    std::printf("| resident memory with the window painted | %.1f MiB |\n", StatusMiB("VmRSS"));
    std::fflush(stdout);
  });
  return app.exec();
}
