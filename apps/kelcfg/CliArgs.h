// kelcfg's command line: the options that choose the line and the output, and one command with
// its own arguments. Parsing only; nothing here opens a port or a file.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "router/RouterTypes.h"

namespace kel {

// A usage error: kelcfg prints it with a hint and exits with status 2.
class ECliUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `-o -`: the file goes to standard output.
inline constexpr const char* kStandardOutputName = "-";

struct TCliGlobalOptions {
  std::string Port;                  // --port: COMn or a device; empty when not given
  bool Sim = false;                  // --sim: the simulator inside kelcfg
  std::vector<std::string> SimArgs;  // its options, as kelsim takes them
  std::string DataDir;               // --data-dir; empty: found beside the program
  bool Quiet = false;                // no status and progress lines
  bool NoUpgrade = false;            // skip the forced router firmware upgrade chain
  double TimeScale = 1.0;            // --time-scale: share of every pause and time-out
  std::string LogFile;               // --log: the line traffic log; empty: none
  bool NoBackup = false;             // --no-backup: no automatic backup before a write
  int KeepBackups = 0;               // --keep-backups N; 0: the default
  std::string Site;                  // --site NAME: the site the system is; empty: matched
  bool Help = false;
  bool Version = false;  // --version
};

enum class TCliCommandKind {
  Info,
  Read,
  Write,
  Summary,
  Report,  // the hand-over pack; a line only when it is made from the router
  FirmwareRouter,
  FirmwareFPGA,
  FirmwareRAX,
  FirmwareController,
  Volume,
  IRRead,
  IRWrite,
  IRSend,
  LogShow,  // a traffic log's summary; needs no line
  Diff,     // two configurations compared; a line only for "router"
  Check,    // a configuration checked; a line only for "router"
  BackupList,
  BackupRestore,
  BackupMove,  // a backup filed under another site (the imported ones); needs no line
  SiteList,    // the site book's commands; none needs a line
  SiteShow,
  SiteNote,
  SiteSerial,
  SiteExport,
  SiteImport,
};

struct TCliCommand {
  TCliCommandKind Kind = TCliCommandKind::Info;
  std::string Name;    // the command word ("firmware"), for its help text
  std::string File;    // the file the command reads
  std::string Output;  // -o FILE; empty: standard output where that is allowed
  int Bay = 0;         // 1..4 = bay A..D
  TVOKID Controller = TVOKID::VOKA;
  bool UpdateControllers = false;
  bool Verify = false;    // read --verify: every table read twice alike
  bool Force = false;     // write: go on, with warnings, with a file that check calls an error
  std::string Other;      // diff: the second configuration; backup restore: the ID; site: the name
  std::string Text;       // site note: the notes
  std::string IRFile;     // report --ir: the module configuration file for the remote pages
  std::string Installer;  // report --installer; empty: the window's setting
};

// The word that stands for the system on the line in diff and check.
inline constexpr const char* kRouterWord = "router";
// Whether the command works on the site book alone (site ..., backup list and move).
bool IsSiteBookCommand(TCliCommandKind kind);
// Whether the command needs the line: diff and check only when one side is the router.
bool CommandNeedsLine(const TCliCommand& command);

struct TCliCommandLine {
  TCliGlobalOptions Global;
  std::vector<std::string> Words;  // the command and its own arguments, in order
  bool CommandHelp = false;        // "--help" after the command word
};

// Global options may stand before or after the command. "--sim" takes the argument after it as
// the simulator's options when that argument starts with "-" and its first word is not one of
// kelcfg's own options ("--sim=OPTIONS" is the unambiguous form). Raises ECliUsage.
TCliCommandLine ParseCliCommandLine(const std::vector<std::string>& args);

// The command and its arguments (TCliCommandLine::Words). Raises ECliUsage.
TCliCommand ParseCliCommand(const std::vector<std::string>& words);

// True when the words are the "ports" command, which lists this machine's serial ports and
// needs no line. Raises ECliUsage when it has arguments.
bool IsPortsCommand(const std::vector<std::string>& words);

// Splits option text at blanks; single or double quotes keep blanks inside a word
// ("--router-version 'HQ 2.0.3'"). Raises ECliUsage on an unclosed quote.
std::vector<std::string> SplitOptionText(const std::string& text);

// "A".."D" or "1".."4", any case; 0 for anything else.
int ParseBay(const std::string& text);
// "A".."D" and "A-Sub".."D-Sub" (also "VOKA".."VOKD", "VOKAE".."VOKDE"), any case. False for
// anything else.
bool ParseControllerId(const std::string& text, TVOKID& id);
// "A" .. "D", "A-Sub" .. "D-Sub".
std::string ControllerLabel(TVOKID id);

std::string CliUsage();
// The help text of one command word; empty for a word that is no command.
std::string CliCommandUsage(const std::string& command);

}  // namespace kel
