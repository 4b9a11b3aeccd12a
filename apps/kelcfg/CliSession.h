// One kelcfg run against a router: the session of its line (the connect sequence of the
// configuration program without its dialogs, and the system model it fills), presented on the
// console.
#pragma once

#include <stdexcept>
#include <string>

#include "CliArgs.h"
#include "CliConsole.h"
#include "CliLine.h"
#include "flows/Backups.h"
#include "flows/ControllerUpdates.h"
#include "flows/Operation.h"
#include "flows/ReadBack.h"
#include "flows/Session.h"
#include "flows/SystemConnect.h"
#include "model/AppState.h"
#include "model/SystemModel.h"

namespace kel {

// An operation failed: kelcfg prints the text and exits with status 1.
class ECliFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TCliSession {
  TSession& FSession;  // the line's; first, as the references below are into it

 public:
  TCliSession(TCliLine& line, TCliConsole& console, const TCliGlobalOptions& options,
              const std::string& dataFolder);

  enum class TUpgradeUse {
    Refuse,     // a router in the forced upgrade chain is reported and the command fails
    ForLoader,  // the chain's layout markers are set for the router firmware loader
  };
  // Versions (three tries), the communications processor (its silence is a warning: nobody is
  // there to answer the question), the forced upgrade chain unless --no-upgrade, and the protocol
  // variant. Raises ECliFailure.
  void Connect(TUpgradeUse use = TUpgradeUse::Refuse);
  // The rest of connecting: connection state, the tables unless noSuck, controller versions and
  // the expansion modules. Raises ECliFailure when a table could not be read, before anything
  // is written or sent.
  // The site is identified after a read of the tables (IdentifySite).
  void ReadSystem(bool noSuck);
  // ReadSystem reads every table twice alike: for read --verify, and where the read becomes the
  // backup of a write (a backup taken from an unverified read reads the tables afresh).
  bool VerifyReads = false;
  // CUSTOMEQ.TXT from the data folder, before anything is sent: a missing list is a warning, a
  // damaged or unreadable one an ECliFailure.
  void LoadCustomEQList();
  // The console's events, with the automatic backup before the first write: of the system as
  // ReadSystem found it, or read afresh when it was not read.
  TFlowEvents Events();
  void InstallBackup(TFlowEvents& events) { FBackup.Install(events); }
  // The site book's number of this run's backup; 0: none in the book.
  long long BackupInBook() const { return FBackup.WrittenInBook(); }
  // The site of the system, once known (see IdentifySite).
  std::optional<TSite>& Site() { return FSession.Site; }
  // A write after the backup did not end verified: the backup is marked so in the index (a
  // failure to mark it is a warning) and the account of what the write did is returned, as
  // lines, the restore command last.
  std::vector<std::string> AccountOfFailedWrite(const TVerifiedWrite& write);
  // The same for a controller settings update that fell short.
  std::vector<std::string> AccountOfFailedUpdate(const TSettingsUpdate& update);

  TRouterInterface& Router() { return FSession.Router(); }
  const TCliGlobalOptions& Options() const { return FOptions; }
  TCliConsole& Console() { return FConsole; }
  TCliPrompts& Prompts() { return FPrompts; }

  // The session's state, by the names the commands use.
  TAppState& State;
  TRouterImage& Image;  // the tables read, built and sent
  TSystemModel& Model;
  // Held by each command for its length, as every front end does for an operation.
  TOperationToken& Operations;
  std::string& RouterVersion;
  std::string& CommVersion;
  TUpgradeStep Upgrade;                      // Step 0 when none applies or --no-upgrade
  std::optional<TSystemSnapshot>& LastRead;  // the tables as ReadSystem read them
  // 0 success; a command that ends without failing may set 1 (diff: the two differ).
  int ExitStatus = 0;

 private:
  TCliConsole& FConsole;
  TCliPrompts FPrompts;
  bool FNoUpgrade;
  TCliGlobalOptions FOptions;
  TBackupBeforeWrite FBackup;
};

// The backups folder and settings of the options: under $XDG_DATA_HOME or ~/.local/share.
TBackupSettings CliBackupSettings(const TCliGlobalOptions& options);

}  // namespace kel
