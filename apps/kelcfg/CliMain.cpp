#include "CliMain.h"

#include <memory>

#include "CliArgs.h"
#include "CliCommands.h"
#include "CliConsole.h"
#include "CliLine.h"
#include "CliSession.h"
#include "flows/ProgramFolder.h"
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

}  // namespace

int RunKelcfg(const std::vector<std::string>& args, const TCliEnvironment& env) {
  TCliCommandLine line;
  TCliCommand command;
  try {
    line = ParseCliCommandLine(args);
    if (const int status = Help(line, env); status >= 0) return status;
    if (line.Global.Version) {
      env.Out << "kelcfg " << KEL_VERSION << "\ndata-folder: "
              << DescribeProgramFolder(LocateProgramFolder(env.ExecutableDir, line.Global.DataDir))
              << "\n";
      return kCliSuccess;
    }
    if (IsPortsCommand(line.Words)) {
      if (!line.Global.Port.empty() || line.Global.Sim) throw ECliUsage("ports needs no line");
      for (const auto& port : ListSerialPorts(env.DevDir, env.SysDir))
        env.Out << "port: " << port.Path << "\n";
      return kCliSuccess;
    }
    command = ParseCliCommand(line.Words);
    if (line.Global.Port.empty() && !line.Global.Sim)
      throw ECliUsage("the command needs a line: --port DEVICE or --sim");
  } catch (const ECliUsage& e) {
    return UsageError(env, e.what());
  }

  TCliConsole console(env.Out, env.Err, line.Global.Quiet, env.ErrIsTerminal);
  std::unique_ptr<TCliLine> cliLine;
  int status = kCliSuccess;
  try {
    const std::string dataFolder = FindProgramFolder(env.ExecutableDir, line.Global.DataDir);
    if (line.Global.Sim) TCliLine::CheckSimulatorOptions(line.Global.SimArgs);
    CheckCliCommandFiles(command, dataFolder);
    cliLine = std::make_unique<TCliLine>(line.Global, console);
    TCliSession session(*cliLine, console, line.Global, dataFolder);
    RunCliCommand(command, session);
  } catch (const ECliUsage& e) {
    console.EndProgress();
    return UsageError(env, e.what());
  } catch (const std::exception& e) {
    console.Error(e.what());
    status = kCliFailure;
  }
  console.EndProgress();
  if (cliLine) cliLine->ReportSimulatorLog(console);
  return status;
}

}  // namespace kel
