#include "CliSafety.h"

#include "CliCommands.h"
#include "base/InputFile.h"
#include "base/Quoted.h"
#include "base/TextEncoding.h"
#include "config/IniFile.h"
#include "flows/Comparison.h"
#include "flows/ConfigurationCheck.h"

namespace kel {

namespace {

// A configuration held by its own model (with its own state).
struct TLoaded {
  TAppState State;
  TSystemModel Model{State};
};

// Both sides pass the same loader: what the router holds is taken through the file's text, so
// router and file compare only in what a file carries.
void LoadText(const std::string& text, const std::string& name, TLoaded& into) {
  TIniFile ini;
  ini.SetText(text);
  try {
    LoadConfiguration(ini, into.Model, nullptr);
  } catch (const std::exception& e) {
    throw ECliFailure(name + ": " + e.what());
  }
}

void LoadFile(const std::string& name, TLoaded& into) {
  CheckConfigurationFile(name);
  LoadConfiguration(TIniFile(name), into.Model, nullptr);
}

void LoadSide(const std::string& name, TCliSession* s, TLoaded& into) {
  if (name != kRouterWord) return LoadFile(name, into);
  if (!s->LastRead) {
    s->Connect();
    s->ReadSystem(false);
  }
  LoadText(s->LastRead->Configuration, "the router", into);
}

int Diff(const TCliCommand& command, TCliSession* s, std::ostream& out) {
  TLoaded a, b;
  LoadSide(command.File, s, a);
  LoadSide(command.Other, s, b);
  const auto differences = CompareConfigurations(a.Model, b.Model);
  for (const auto& d : differences) out << "change: " << DisplayUtf8(DifferenceLine(d)) << "\n";
  out.flush();
  return differences.empty() ? 0 : 1;
}

int Check(const TCliCommand& command, TCliSession* s, std::ostream& out) {
  std::vector<TFinding> findings;
  if (command.File != kRouterWord) {
    findings = FileFindings(command.File);
  } else {
    TLoaded loaded;
    LoadSide(command.File, s, loaded);
    findings = CheckConfiguration(loaded.Model);
  }
  for (const auto& f : findings) out << DisplayUtf8(FindingLine(f)) << "\n";
  out.flush();
  return HasErrors(findings) ? 1 : 0;
}

int List(const TCliGlobalOptions& options, std::ostream& out, std::ostream& err) {
  const TBackupSettings settings = CliBackupSettings(options);
  if (settings.Folder.empty()) throw ECliFailure("Neither XDG_DATA_HOME nor HOME is set.");
  std::string indexProblem;
  const auto entries = TBackupFolder(settings.Folder).List(&indexProblem);
  if (!indexProblem.empty()) err << "kelcfg: warning: " << indexProblem << "\n";
  if (entries.empty()) err << "kelcfg: no backups in " << settings.Folder << "\n";
  for (const auto& e : entries)
    out << "backup: " << e.Id << " | " << e.Time << " | " << e.Router << " | " << e.Inputs
        << " inputs | before " << WrittenAfterText(e) << "\n";
  return 0;
}

}  // namespace

TBackupEntry RequireBackup(const TCliGlobalOptions& options, const std::string& id) {
  const TBackupSettings settings = CliBackupSettings(options);
  const TBackupFolder folder(settings.Folder);
  // The ID is looked up in the index, never joined to a path as given.
  if (auto entry = folder.Find(id)) return *entry;
  throw ECliFailure("There is no backup " + Quoted(id) + " in " + Quoted(settings.Folder) +
                    ": 'kelcfg backup list' shows them.");
}

int RunOfflineSafetyCommand(const TCliCommand& command, const TCliGlobalOptions& options,
                            std::ostream& out, std::ostream& err) {
  switch (command.Kind) {
    case TCliCommandKind::Diff:
      return Diff(command, nullptr, out);
    case TCliCommandKind::Check:
      return Check(command, nullptr, out);
    case TCliCommandKind::BackupList:
      return List(options, out, err);
    default:
      throw ECliFailure("not a command without a line");
  }
}

void RunSafetyCommand(const TCliCommand& command, TCliSession& s) {
  switch (command.Kind) {
    case TCliCommandKind::Diff:
      s.ExitStatus = Diff(command, &s, s.Console().Out());
      return;
    case TCliCommandKind::Check:
      s.ExitStatus = Check(command, &s, s.Console().Out());
      return;
    case TCliCommandKind::BackupRestore: {
      const TBackupEntry entry = RequireBackup(s.Options(), command.Other);
      const std::string file =
          TBackupFolder(CliBackupSettings(s.Options()).Folder).PathOf(entry.Files.front());
      WriteConfigurationFile(file, command.UpdateControllers, s, true);
      s.Console().Result("restored", entry.Id);
      return;
    }
    default:
      throw ECliFailure("not a safety command");
  }
}

}  // namespace kel
