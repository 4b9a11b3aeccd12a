/*
 * Carries one run's dealings with the router: it settles the backup options, connects, reads the
 * tables and supplies the events that have a backup taken before a write. The session's public
 * state is references into the line's TSession, so what a connect or read stores there shows here
 * at once. Connect comes first because it sets Upgrade, which Events consults; ReadSystem follows
 * where the tables are wanted. Results that are not good become ECliFailure, and reads and writes
 * learn of a stop signal by polling StopSignalled through their events.
 */
#include "CliSession.h"

#include <cstdlib>
#include <filesystem>

#include "CliSignals.h"
#include "CliSites.h"
#include "model/CustomEQ.h"

namespace kel {

// An empty home leaves both folders as TBackupSettings makes them, and a KeepBackups of 0 or less
// leaves its default Keep. Enabled depends on options.NoBackup alone, not on whether a folder was
// found.
TBackupSettings CliBackupSettings(const TCliGlobalOptions& options) {
  TBackupSettings settings;
  settings.Enabled = !options.NoBackup;
  const std::string home = UserDataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!home.empty()) settings.Folder = BackupFolderIn(home);
  if (!home.empty()) settings.BookFolder = SiteBookFolderIn(home);
  if (options.KeepBackups > 0) settings.Keep = options.KeepBackups;
  return settings;
}

namespace {

// Backups are filed under the session's site once it is known.
TBackupSettings ForSite(TBackupSettings settings, const TSession& session) {
  // The site is looked up at each call, not now: at construction it is not yet identified, and a
  // value copied here would stay 0, which stands for no site. The session is held by reference and
  // must outlive these settings.
  settings.SiteOfBackup = [&session]() -> long long { return session.Site ? session.Site->Id : 0; };
  return settings;
}

TFlowEvents StatusEvents(TCliConsole& console) {
  TFlowEvents events;
  events.Status = [&console](const std::string& text) { console.Status(text); };
  events.StopAsked = StopSignalled;
  return events;
}

}  // namespace

// FBackup is the last member declared, so FSession and FConsole, which its callbacks reach through
// this, are bound before it is built. Those callbacks keep the address of this object, so it must
// stay where it is while they can still run.
TCliSession::TCliSession(TCliLine& line, TCliConsole& console, const TCliGlobalOptions& options,
                         const std::string& dataFolder)
    : FSession(line.Session()),
      State(FSession.Model.State),
      Image(FSession.Image()),
      Model(FSession.Model),
      Operations(FSession.Operations),
      RouterVersion(FSession.RouterVersion),
      CommVersion(FSession.CommVersion),
      LastRead(FSession.LastRead),
      FConsole(console),
      FPrompts(console),
      FNoUpgrade(options.NoUpgrade),
      FOptions(options),
      FBackup(
          ForSite(CliBackupSettings(options), FSession),
          [this] {
            return FSession.SnapshotForBackup(
                [this] {
                  FConsole.Status(
                      "Reading what the system holds before the write, for its backup.");
                },
                StatusEvents(FConsole));
          },
          StatusEvents(console)) {
  State.ProgramFolder = dataFolder;
  // Until ReadSystem fills it the model holds these defaults, so a fingerprint taken earlier would
  // not describe the connected system.
  Model.CreateDefaultModel();
}

void TCliSession::Connect(TUpgradeUse use) {
  TConnectHooks hooks;
  // Nobody is there to answer the question: kelcfg says so and goes on.
  hooks.ContinueWithoutComm = [this] {
    FConsole.Warning(std::string("[") + kCommunicationFailureCaption + "] " +
                     kCommunicationFailure);
    FConsole.Warning("going on without the communications processor");
    return true;
  };
  // Called for a router in the forced upgrade chain. Refuse ends the command with the step and the
  // file to load; ForLoader warns, sets the step's markers in State and returns true so that the
  // connection goes on.
  hooks.Upgrade = [this, use](const TConnection& connection) {
    const TUpgradeStep& step = connection.Upgrade;
    if (use == TUpgradeUse::Refuse) {
      throw ECliFailure(step.Message + "\nkelcfg: the router needs step " +
                        std::to_string(step.Step) + " of the forced firmware upgrade: load " +
                        State.ProgramFile(step.FileName) +
                        " with 'kelcfg firmware router', or give --no-upgrade to go on.");
    }
    FConsole.Warning(step.Message);
    ApplyUpgradeMarkers(step, State);
    return true;
  };
  TFlowEvents events;
  events.Status = [this](const std::string& text) { FConsole.Status(text); };
  const TConnection connection =
      FSession.Connect(TConnectOptions{false, FNoUpgrade}, std::move(hooks), events);
  // Kept for Events: a Step other than 0 means the router cannot be read for a backup.
  Upgrade = connection.Upgrade;
  // A dead line, not a silent router: say so rather than blame the router.
  if (Router().LineIsLost()) throw ECliFailure(Router().LostLineText());
  if (connection.Outcome == TConnectOutcome::NoResponse) throw ECliFailure(kNoResponse);
  if (connection.Outcome == TConnectOutcome::Garbled)
    throw ECliFailure(GarbledVersionMessage(connection.GarbledReply));
  // --site names the site before anything is read; a match needs the tables (ReadSystem).
  IdentifySite(*this, false);
}

void TCliSession::ReadSystem(bool noSuck) {
  TFlowEvents events;
  events.Status = [this](const std::string& text) { FConsole.Status(text); };
  events.StopAsked = StopSignalled;  // a read stops before any table
  const TFlowResult read = FSession.ReadSystem(noSuck, VerifyReads, FPrompts, events);
  // The lost line is tested before the general failure, because a dead line also makes the read
  // fail and its own text names the real cause.
  if (!read.Ok && Router().LineIsLost()) throw ECliFailure(Router().LostLineText());
  if (!read.Ok) throw ECliFailure(read.Message);
  // With noSuck the tables were skipped and the model still holds defaults, so IdentifySite is
  // told not to match by fingerprint.
  IdentifySite(*this, !noSuck);
}

// Call this after Connect, since the choice of backup hook depends on Upgrade. The callbacks hold
// this, so the events must not outlive the session.
TFlowEvents TCliSession::Events() {
  TFlowEvents events;
  events.Activity = [this](const std::string& text) { FConsole.Status(text); };
  events.Status = [this](const std::string& text) { FConsole.Status(text); };
  events.Progress = [this](int percent) { FConsole.Progress(percent); };
  events.Step = [this](int step, int steps) { FConsole.Step(step, steps); };
  events.Problem = [this](const std::string& text) { FConsole.Error(text); };
  events.StopAsked = StopSignalled;
  // Both conditions count: with backups switched off there is no missing backup to announce, and
  // the code goes on to FBackup.Install.
  if (Upgrade.Step != 0 && CliBackupSettings(FOptions).Enabled) {
    // A router that must be upgraded cannot be read: the load goes ahead without a backup.
    events.BeforeWrite = [this](TWriteKind) -> TFlowResult {
      FConsole.Status(NoBackupBeforeUpgradeMessage(RouterVersion, CommVersion));
      // An Ok result with no message lets the write proceed.
      return {true, ""};
    };
    return events;
  }
  FBackup.Install(events);
  return events;
}

// The backup is marked only if this run wrote one and the write had started; a write that failed
// before starting leaves the index entry as it is.
std::vector<std::string> TCliSession::AccountOfFailedWrite(const TVerifiedWrite& write) {
  const auto& backup = FBackup.Written();
  if (backup && write.Started)
    if (const std::string problem = FBackup.MarkWriteFailed(); !problem.empty())
      FConsole.Warning(problem);
  // Empty when this run wrote no backup. Otherwise it also completes the command offered below: ID
  // 12 gives 'kelcfg backup restore 12'.
  const std::string id = backup ? backup->Id : "";
  return WriteAccountLines(
      write, id,
      "restore it with 'kelcfg backup restore " + id + "' (with this run's line option)");
}

std::vector<std::string> TCliSession::AccountOfFailedUpdate(const TSettingsUpdate& update) {
  const auto& backup = FBackup.Written();
  if (backup && update.Started)
    if (const std::string problem = FBackup.MarkWriteFailed(); !problem.empty())
      FConsole.Warning(problem);
  const std::string id = backup ? backup->Id : "";
  // Unlike the account of a failed write, the command offered here carries --update-controllers,
  // which RunSafetyCommand hands to WriteConfigurationFile, because it was the controllers'
  // settings that fell short.
  return SettingsAccountLines(update, id,
                              "restore it with 'kelcfg backup restore " + id +
                                  " --update-controllers' (with this run's line option)");
}

void TCliSession::LoadCustomEQList() {
  const std::string file = State.ProgramFile("CUSTOMEQ.TXT");
  try {
    // The kel:: is needed: inside this method the bare name finds the member, which takes no
    // arguments.
    kel::LoadCustomEQList(file, State.CustomEQList);
  } catch (const std::exception& e) {
    // Without a list the router's custom EQ blocks are written back as read; a list that is
    // there but damaged could give a curve the wrong coefficients, so nothing is written.
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone counts as present
    // and fails the command instead of passing as a missing list. The error code form keeps a
    // second exception from leaving this handler.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
      FConsole.Warning(std::string(e.what()) +
                       " Custom EQ choices of the router cannot be recognised.");
      return;
    }
    throw ECliFailure(std::string(e.what()) +
                      "\nkelcfg: nothing was sent: mend or reinstall the custom EQ list, or give "
                      "--data-dir a folder with a good one.");
  }
  // A single entry does not count as a curve: sizes 0 and 1 warn, 2 does not. The run goes on in
  // either case.
  if (State.CustomEQList->size() <= 1)
    FConsole.Warning("The custom EQ list \"" + file +
                     "\" holds no curves. Custom EQ choices of the router cannot be recognised.");
}

}  // namespace kel
