// kelconfig: the installer's configuration tool.
//   kelconfig [--port COMn|DEVICE] [--connect] [--data-dir DIR] [--log FILE]
//             [--screenshot FILE] [--quit-after-connect] [DEMO] [NOUPGRADE] [NOSUCK]
//   kelconfig --help | --version
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "base/ProgramVersion.h"
#include "base/Timing.h"
#include "flows/ProgramFolder.h"
#include "flows/SystemConnect.h"
#include "flows/UserFolderMigration.h"
#include "model/AppState.h"
#include "serial/PortName.h"
#include "serial/SerialPorts.h"
#include "ui/common/QtPrompts.h"
#include "ui/common/Translation.h"
#include "ui/common/UserSettings.h"
#include "ui/shell/kser.h"

namespace {

constexpr int kUnattendedLimitMs = 180'000;  // an unattended run that hangs ends with an error

// Unattended runs have nobody to answer: every box is printed, questions get the cautious
// answer (No, or Cancel where offered) and file choosers are cancelled.
class TConsolePrompts : public kel::TUserPrompts {
 public:
  kel::TMsgResult Message(kel::TMsgType, const std::string& caption, const std::string& text,
                          kel::TMsgButtons buttons) override {
    std::fprintf(stderr, "kelconfig: [%s] %s\n", caption.c_str(), text.c_str());
    switch (buttons) {
      case kel::TMsgButtons::OK:
        return kel::TMsgResult::OK;
      case kel::TMsgButtons::OKCancel:
      case kel::TMsgButtons::YesNoCancel:
        return kel::TMsgResult::Cancel;
      case kel::TMsgButtons::YesNo:
      case kel::TMsgButtons::YesNoDefaultNo:
        break;
    }
    return kel::TMsgResult::No;
  }
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string&,
                                          const std::string&) override {
    std::fprintf(stderr, "kelconfig: [%s] no file chosen\n", caption.c_str());
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                          const std::string& dir) override {
    return OpenFileName(caption, filter, dir);
  }
};

// The command line: kelconfig's own options and the switches. Qt's own options (-platform,
// -style ...) are taken by QApplication before these are read.
struct TCommandLine {
  QCommandLineParser Args;
  // Qt's own version option prints the name only; this one names the data folder as well.
  QCommandLineOption Version{"version", "Show the version and the data folder in use."};
  QCommandLineOption Port{"port", "Serial port to connect to: COMn or a device path.", "port"};
  QCommandLineOption ConnectNow{"connect",
                                "Connect at start-up without asking how (needs nobody at the "
                                "connection dialog)."};
  QCommandLineOption DataDir{"data-dir", "Folder of the program's data files.", "dir"};
  QCommandLineOption Shot{"screenshot", "Save a picture of the window after start-up.", "file"};
  QCommandLineOption Quit{"quit-after-connect",
                          "Exit after start-up (and the picture); questions are answered "
                          "cautiously and printed."};
  QCommandLineOption Log{"log",
                         "Record every byte sent and received, with the operation in progress, "
                         "in this file (created, or emptied when it is a file); for support: "
                         "kelcfg log show summarises it, kelsim replays it.",
                         "file"};

  explicit TCommandLine(const std::string& programDir) {
    Args.setApplicationDescription(
        "Configuration tool for the KEL multi-zone audio system.\n"
        "Switches: DEMO (go on without a router's reply), NOUPGRADE (skip the forced router\n"
        "firmware upgrades), NOSUCK (do not read the router's tables).\n"
        "Data folder without --data-dir: " +
        QString::fromStdString(kel::DescribeProgramFolder(kel::LocateProgramFolder(programDir))));
    Args.addHelpOption();
    Args.addOptions({Port, ConnectNow, DataDir, Log, Shot, Quit, Version});
    Args.addPositionalArgument("file",
                               "A configuration file (.SCF) to open, as \"Load data from an "
                               "existing System Configuration File\" does.",
                               "[FILE.SCF]");
    Args.addPositionalArgument("switches", "DEMO, NOUPGRADE, NOSUCK", "[switches...]");
  }
};

// Help and the version need no display: they are answered before the GUI is set up, so they work
// over SSH, on a server and in scripts.
bool AsksOnlyForText(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all" || arg == "--version")
      return true;
  }
  return false;
}

void SetApplicationNames() {
  QCoreApplication::setApplicationName("KEL Config");
  QCoreApplication::setOrganizationName("KEL Audio");
  QCoreApplication::setApplicationVersion(kel::ProgramVersion());
}

// --version's text.
void PrintVersion(const kel::TProgramFolder& folder) {
  std::printf("kelconfig %s\ndata-folder: %s\n", kel::ProgramVersion(),
              kel::DescribeProgramFolder(folder).c_str());
}

int AnswerWithoutDisplay(int argc, char** argv) {
  QCoreApplication core(argc, argv);
  SetApplicationNames();
  const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
  TCommandLine line(programDir);
  line.Args.process(core);  // --help prints and exits; a wrong option is told and exits
  PrintVersion(kel::LocateProgramFolder(programDir, line.Args.value(line.DataDir).toStdString()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksOnlyForText(argc, argv)) return AnswerWithoutDisplay(argc, argv);
  QApplication app(argc, argv);
  SetApplicationNames();
  // The window speaks the desktop's language where it has a translation (LANG=de_DE.UTF-8).
  kel::InstallTranslation(app, QLocale::system());
  const std::string programDir = QCoreApplication::applicationDirPath().toStdString();

  TCommandLine line(programDir);
  QCommandLineParser& args = line.Args;
  const QCommandLineOption &port = line.Port, &connectNow = line.ConnectNow,
                           &dataDir = line.DataDir, &shot = line.Shot, &quit = line.Quit,
                           &log = line.Log;
  args.process(app);
  const kel::TProgramFolder folder =
      kel::LocateProgramFolder(programDir, args.value(dataDir).toStdString());
  // What is not a switch is the configuration file to open; one at most.
  QStringList files;
  for (const QString& arg : args.positionalArguments())
    if (!kel::IsStartupSwitch(arg.toStdString())) files << arg;
  if (files.size() > 1) {
    std::fprintf(stderr, "kelconfig: one configuration file at a time, not %s\n",
                 qPrintable(files.join(", ")));
    return 1;
  }

  // Before any setting is read: what earlier versions kept under other names moves over once.
  const std::vector<std::string> moved = kel::MoveOldUserFolders(kel::UserFoldersFromEnvironment());
  for (const std::string& line : moved) std::fprintf(stderr, "kelconfig: %s\n", line.c_str());
  const kel::TUserSettings settings;

  const bool unattended = args.isSet(quit);
  kel::TRealTiming timing;
  kel::TAppState state;
  state.ProgramFolder = folder.Path;
  std::unique_ptr<kel::TUserPrompts> prompts;
  if (unattended)
    prompts = std::make_unique<TConsolePrompts>();
  else
    prompts = std::make_unique<kel::TQtPrompts>();

  kel::TForm1Options options;
  options.Arguments = QCoreApplication::arguments();
  // Unattended, the application ends early only without a connection: a failure.
  options.Terminate = [unattended] { QCoreApplication::exit(unattended ? 1 : 0); };
  options.Unattended = unattended;
  options.StartupNotes = moved;
  if (!files.isEmpty())
    options.ConfigFile = QFileInfo(files.front()).absoluteFilePath().toStdString();
  // The port that last connected is tried first, unless one is named; on the first run the only
  // USB adapter present (or the only port that is not the console); otherwise the port dialog
  // asks, never COM1 on a guess.
  const QString lastPort = settings.LastPort();
  if (args.isSet(port) || !lastPort.isEmpty()) {
    const QString value = args.isSet(port) ? args.value(port) : lastPort;
    options.Port = kel::TPortName::Parse(value.toStdString());
  } else if (const auto found = kel::FirstRunPort(kel::ListSerialPorts())) {
    options.Port = kel::TPortName::Device(*found);
  } else {
    options.PortUnknown = true;
  }
  if (args.isSet(connectNow)) {
    // The first round connects; after a failed attempt an unattended run gives up.
    options.ConnectChoice = [first = true, unattended]() mutable -> std::optional<int> {
      if (first) {
        first = false;
        return 1;
      }
      if (unattended) return 100;
      return std::nullopt;
    };
  }

  options.ConnectedOnPort = [](const kel::TPortName& port) {
    kel::TUserSettings().SetLastPort(QString::fromStdString(port.Text()));
  };

  kel::TForm1* formPtr = nullptr;
  options.AfterStartup = [&] {
    if (args.isSet(shot)) {
      const QString file = args.value(shot);
      if (formPtr->grab().save(file))
        std::printf("screenshot: %s\n", qPrintable(file));
      else
        std::fprintf(stderr, "kelconfig: could not save %s\n", qPrintable(file));
      std::fflush(stdout);
    }
    if (unattended) QCoreApplication::exit(formPtr->Connected() ? 0 : 1);
  };

  kel::TForm1 form({*prompts, timing, state}, std::move(options));
  formPtr = &form;
  // Before the start-up timer connects, so the log holds the whole session.
  if (args.isSet(log) && !form.StartTrafficLog(args.value(log).toStdString())) {
    std::fprintf(stderr, "kelconfig: %s\n", qPrintable(form.PanelText(1)));
    return 1;
  }
  form.show();
  if (unattended) {
    QTimer::singleShot(kUnattendedLimitMs, &app, [] {
      std::fprintf(stderr, "kelconfig: start-up did not finish in time\n");
      QCoreApplication::exit(2);
    });
  }
  return app.exec();
}
