/*
 * Compares two configurations or checks one, each side being a file or the router, and restores a
 * backup by writing its file to the router. Every side that is loaded gets a model of its own, so
 * it disturbs neither the other side nor the session's model. The offline entry passes a null
 * session, so its commands may name files only; the session entry stores the result in ExitStatus.
 */
#include "CliSafety.h"

#include "CliCommands.h"
#include "CliSites.h"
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
  // State must stay declared before Model: members are built in that order, and Model is built on
  // State.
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
  // A file returns here before s is touched, which is why a null session is enough for files.
  if (name != kRouterWord) return LoadFile(name, into);
  // The router is read only when this session has no read yet: a diff with the router on both
  // sides connects for the first and reuses LastRead for the second.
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
  // FileFindings takes a file by name; only the router goes through LoadSide, so s is needed in
  // that branch alone.
  if (command.File != kRouterWord) {
    findings = FileFindings(command.File);
  } else {
    TLoaded loaded;
    LoadSide(command.File, s, loaded);
    findings = CheckConfiguration(loaded.Model);
  }
  for (const auto& f : findings) out << DisplayUtf8(FindingLine(f)) << "\n";
  out.flush();
  // Findings with no error among them are printed and still give 0.
  return HasErrors(findings) ? 1 : 0;
}

}  // namespace

int RunOfflineSafetyCommand(const TCliCommand& command, const TCliGlobalOptions&, std::ostream& out,
                            std::ostream&) {
  switch (command.Kind) {
    case TCliCommandKind::Diff:
      return Diff(command, nullptr, out);
    case TCliCommandKind::Check:
      return Check(command, nullptr, out);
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
      // An ID the book lacks throws here, before anything is written to the router.
      const std::string file = RequireBackupFile(command.Other);
      WriteConfigurationFile(file, command.UpdateControllers, s, true);
      s.Console().Result("restored", command.Other);
      return;
    }
    default:
      throw ECliFailure("not a safety command");
  }
}

}  // namespace kel
