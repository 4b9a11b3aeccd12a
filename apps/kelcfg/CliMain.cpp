#include "CliMain.h"

#include <memory>
#include <stdexcept>

#include "CliArgs.h"
#include "CliCommands.h"
#include "CliConsole.h"
#include "CliLine.h"
#ifdef KEL_WITH_REPORT
#include "CliReport.h"
#endif
#include "CliSafety.h"
#include "CliSession.h"
#include "CliSignals.h"
#include "CliSites.h"
#include "base/InputFile.h"
#include "base/ProgramVersion.h"
#include "flows/ProgramFolder.h"
#include "flows/UserFolderMigration.h"
#include "router/TrafficLog.h"
#include "router/TrafficLogSummary.h"
#include "serial/SerialPorts.h"

namespace kel {

namespace {

int UsageError(const TCliEnvironment& env, const std::string& text) {
  env.Err << "kelcfg: " << text << "\nTry 'kelcfg --help'.\n";
  return kCliUsage;
}

// --help, COMMAND --help and "help [COMMAND]"; -1 when none was asked for.
int Help(const TCliCommandLine& line, const TCliEnvironment& env) {
  const auto& words = line.Words;
  const bool helpWord = !words.empty() && words[0] == "help";
  if (!line.Global.Help && !line.CommandHelp && !helpWord) return -1;
  // Both "help write" and "write --help" give the topic "write"; "help" alone or --help without a
  // command gives an empty one, which selects the general usage.
  const std::string topic =
      helpWord ? (words.size() > 1 ? words[1] : "") : (words.empty() ? "" : words[0]);
  if (topic.empty()) {
    env.Out << CliUsage() << "\nData folder: "
            << DescribeProgramFolder(LocateProgramFolder(env.ExecutableDir, line.Global.DataDir))
            << "\n";
    return kCliSuccess;
  }
  const std::string text = CliCommandUsage(topic);
  if (text.empty()) return UsageError(env, "unknown command: " + topic);
  env.Out << text;
  return kCliSuccess;
}

// `log show FILE`: the summary on standard output, whatever could be read of a damaged log.
int ShowTrafficLog(const std::string& fileName, const TCliEnvironment& env) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadInputFile(fileName, kTrafficLogFileLimit);
  } catch (const EMappingError& e) {
    env.Err << "kelcfg: " << e.what() << "\n";
    return kCliFailure;
  }
  const TTrafficLogRead log =
      ReadTrafficLog(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (log.ErrorLine == 1) {
    env.Err << "kelcfg: " << fileName << ": " << log.Error << "\n";
    return kCliFailure;
  }
  env.Out << TrafficSummaryText(fileName, log);
  if (log.Error.empty()) return kCliSuccess;
  env.Err << "kelcfg: " << fileName << ": " << log.Error << "\n";
  return kCliFailure;
}

// Closes the log once the line is quiet: "end" says how kelcfg ended. A log that could not be
// written whole is told, though the operation's own outcome stands.
void CloseTrafficLog(TTrafficLog& log, const std::string& failure, TCliConsole& console) {
  const std::string stopped = StopSignalText();
  log.Close(!stopped.empty() ? stopped : failure.empty() ? "" : "kelcfg failed: " + failure);
  CloseLogOnStopSignal({});  // after: a signal meanwhile finds the log closed, not gone
  if (const std::string error = log.WriteError(); !error.empty())
    console.Warning(error + " The log is incomplete.");
  else if (const uint64_t leftOut = log.LeftOut(); leftOut > 0)
    console.Warning("the traffic log " + log.FileName() + " left out " + std::to_string(leftOut) +
                    " record(s) it could not write in time; notes in the log mark where.");
}

}  // namespace

int RunKelcfg(const std::vector<std::string>& args, const TCliEnvironment& env) {
  TCliCommandLine line;
  TCliCommand command;
  try {
    line = ParseCliCommandLine(args);
    if (const int status = Help(line, env); status >= 0) return status;
    if (line.Global.Version) {
      env.Out << "kelcfg " << ProgramVersion() << "\ndata-folder: "
              << DescribeProgramFolder(LocateProgramFolder(env.ExecutableDir, line.Global.DataDir))
              << "\n";
      return kCliSuccess;
    }
    if (IsPortsCommand(line.Words)) {
      if (!line.Global.Port.empty() || line.Global.Sim || !line.Global.LogFile.empty())
        throw ECliUsage("ports needs no line and no --log");
      for (const auto& port : ListSerialPorts(env.DevDir, env.SysDir))
        env.Out << "port: " << port.Path << "\n  about: " << PortAboutText(port) << "\n";
      return kCliSuccess;
    }
    command = ParseCliCommand(line.Words);
    // Before backups are looked for: what earlier versions kept under other names moves over once.
    for (const std::string& moved : MoveOldUserFolders(UserFoldersFromEnvironment()))
      env.Err << "kelcfg: " << moved << "\n";
    // The backups folder of earlier versions goes into the site book once.
    ImportOldBackupsAtStart(env.Err);
    if (command.Kind == TCliCommandKind::LogShow) {
      if (!line.Global.Port.empty() || line.Global.Sim || !line.Global.LogFile.empty())
        throw ECliUsage("log show needs no line and no --log");
      return ShowTrafficLog(command.File, env);
    }
    if (!CommandNeedsLine(command)) {
      if (!line.Global.Port.empty() || line.Global.Sim || !line.Global.LogFile.empty())
        throw ECliUsage(command.Name + " of files needs no line and no --log");
      try {
        if (command.Kind == TCliCommandKind::Report)
#ifdef KEL_WITH_REPORT
          return RunOfflineReport(command, line.Global,
                                  FindProgramFolder(env.ExecutableDir, line.Global.DataDir),
                                  env.Out, env.Err);
#else
          throw std::runtime_error(kNoReportText);
#endif
        if (IsSiteBookCommand(command.Kind))
          return RunSiteCommand(command, line.Global, env.Out, env.Err);
        return RunOfflineSafetyCommand(command, line.Global, env.Out, env.Err);
      } catch (const std::exception& e) {
        env.Err << "kelcfg: " << e.what() << "\n";
        return command.Kind == TCliCommandKind::Diff ? kCliCouldNotCompare : kCliFailure;
      }
    }
    // The environment's port stands in for a LINE not given, only where a line is needed.
    if (line.Global.Port.empty() && !line.Global.Sim && !env.PortVariable.empty()) {
      if (env.PortVariable[0] == '-') throw ECliUsage("KELCFG_PORT needs a device");
      line.Global.Port = env.PortVariable;
    }
    if (line.Global.Port.empty() && !line.Global.Sim)
      throw ECliUsage("the command needs a line: --port DEVICE or --sim");
  } catch (const ECliUsage& e) {
    return UsageError(env, e.what());
  }

  TCliConsole console(env.Out, env.Err, line.Global.Quiet, env.ErrIsTerminal);
  // Declared before the line: whatever ends the run, the line stops before the log closes.
  std::shared_ptr<TTrafficLog> traffic;
  std::unique_ptr<TCliLine> cliLine;
  int status = kCliSuccess;
  std::string failure;
  bool threw = false;
  try {
    const std::string dataFolder = FindProgramFolder(env.ExecutableDir, line.Global.DataDir);
    if (line.Global.Sim) TCliLine::CheckSimulatorOptions(line.Global.SimArgs);
    CheckCliCommandFiles(command, dataFolder);
    if (command.Kind == TCliCommandKind::BackupRestore)
      CheckConfigurationFile(RequireBackupFile(command.Other));
    // Before the line opens, so a log that cannot be written stops the run before any traffic.
    if (!line.Global.LogFile.empty()) {
      traffic = std::make_shared<TTrafficLog>(line.Global.LogFile,
                                              std::string("kelcfg ") + ProgramVersion());
      CloseLogOnStopSignal(traffic);
    }
    cliLine = std::make_unique<TCliLine>(line.Global, console);
    // Cleared before the line goes, whichever way the run ends.
    console.KeepStepWhile([cli = cliLine.get()] { return !cli->Router().LineIsLost(); });
    if (traffic) {
      cliLine->Line().RecordTraffic(traffic);
      console.Status("Recording the line traffic in " + traffic->FileName() + ".");
    }
    TCliSession session(*cliLine, console, line.Global, dataFolder);
    cliLine->Router().NoteOperation("kelcfg " + command.Name);
    RunCliCommand(command, session);
    status = session.ExitStatus;
    if (traffic)
      RecordForSite(session, [&](TSiteBook& book, int64_t site) {
        book.RecordTrafficLog(site, BookTimeNow(), traffic->FileName());
      });
  } catch (const ECliUsage& e) {
    console.EndProgress();
    console.KeepStepWhile({});
    cliLine.reset();
    if (traffic) CloseTrafficLog(*traffic, e.what(), console);
    return UsageError(env, e.what());
  } catch (const std::exception& e) {
    console.Error(e.what());
    status = kCliFailure;
    failure = e.what();
    threw = true;
  }
  console.EndProgress();
  if (status != kCliSuccess && cliLine && cliLine->Router().LineIsLost()) {
    // A cut line says so with its port, and which step it cut.
    const std::string lost = cliLine->Router().LostLineText();
    if (failure != lost) console.Error(lost);
    if (!console.Step().empty()) console.Error("the line was lost during: " + console.Step());
  }
  console.KeepStepWhile({});
  // A diff that failed did not compare: not to be taken for "the configurations differ".
  if (command.Kind == TCliCommandKind::Diff && threw) status = kCliCouldNotCompare;
  if (const std::string stopped = StopSignalText(); !stopped.empty()) {
    // A stop that came after the last safe point lets the operation finish: its outcome stands.
    if (status == kCliSuccess)
      console.Warning(stopped +
                      " after the last point where the operation could stop: it ended "
                      "as it would have.");
    else
      console.Error(stopped + ".");
  }
  if (cliLine) cliLine->ReportSimulatorLog(console);
  if (cliLine && cliLine->Simulator() && env.InspectSimulator)
    env.InspectSimulator(*cliLine->Simulator());
  cliLine.reset();
  if (traffic) CloseTrafficLog(*traffic, failure, console);
  return status;
}

}  // namespace kel
