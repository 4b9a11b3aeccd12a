#include "CliCommands.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "CliIR.h"
#ifdef KEL_WITH_REPORT
#include "CliReport.h"
#endif
#include "CliSafety.h"
#include "CliSites.h"
#include "base/InputFile.h"
#include "base/ReplaceFile.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/Comparison.h"
#include "flows/ConfigurationCheck.h"
#include "flows/ConfigurationFiles.h"
#include "flows/ControllerUpdates.h"
#include "flows/FirmwareUpdates.h"
#include "flows/ReadBack.h"
#include "flows/SiteHistory.h"
#include "flows/Summary.h"
#include "flows/SystemConnect.h"
#include "flows/SystemTransfers.h"
#include "ir/IRFiles.h"
#include "model/ExpansionModule.h"

namespace kel {

namespace {

using TUpgradeUse = TCliSession::TUpgradeUse;

// The reverse of ParseBay's numbering, so 3 gives "C"; the number has to be 1 to 4.
std::string BayLetter(int bay) {
  return std::string(1, static_cast<char>('A' + bay - 1));
}

void RequireFirmwareFile(const std::string& name) {
  if (std::string refusal = FirmwareFileRefusal(name); !refusal.empty()) throw ECliFailure(refusal);
}

// The failure of a write with its account of what the write did. A lost line is named once, with
// the step it cut, where every failed command ends (RunKelcfg).
ECliFailure FailedWrite(TCliSession& s, const TVerifiedWrite& written) {
  std::string text = written.Message;
  if (written.Started)
    for (const std::string& line : s.AccountOfFailedWrite(written)) text += "\nkelcfg: " + line;
  return ECliFailure(text);
}

// The name as the site's history keeps it: from the root, wherever kelcfg ran.
std::string AbsolutePath(const std::string& name) {
  std::error_code ec;
  const auto path = std::filesystem::absolute(name, ec);
  return ec ? name : path.lexically_normal().string();
}

// What the write changes, as diff names it: the system as read against the file, both taken
// through the same loader.
std::vector<std::string> ChangedLines(const std::string& before, const TIniFile& file) {
  std::vector<std::string> lines;
  if (before.empty()) return lines;
  try {
    TAppState stateBefore, stateAfter;
    TSystemModel was(stateBefore), is(stateAfter);
    TIniFile held;
    held.SetText(before);
    LoadConfiguration(held, was, nullptr);
    LoadConfiguration(file, is, nullptr);
    for (const auto& d : CompareConfigurations(was, is)) lines.push_back(DifferenceLine(d));
  } catch (const std::exception& e) {
    lines.push_back(std::string("(the changes could not be listed: ") + e.what() + ")");
  }
  return lines;
}

// A firmware load for the site's history: the file's name and checksum, the version the target
// showed before; the one after is filled in at the next connect (CompleteFirmwareRecords).
void RecordFirmwareLoad(TCliSession& s, const std::string& what, const std::string& file,
                        const std::map<std::string, std::string>& versionsBefore) {
  RecordForSite(s, [&](TSiteBook& book, int64_t site) {
    std::string checksum;
    try {
      checksum = FileChecksum(ReadInputFile(file, kTextFileLimit));
    } catch (const std::exception&) {
      checksum = "unreadable";
    }
    const auto before = versionsBefore.find(what);
    book.RecordFirmware(
        site, {BookTimeNow(), what, AbsolutePath(file), checksum,
               before == versionsBefore.end() ? "" : before->second, kFirmwareAfterPending});
  });
}

std::map<std::string, std::string> VersionsNow(const TCliSession& s) {
  return FirmwareVersionsNow(s.Model, s.RouterVersion, s.CommVersion);
}

// Turns a failed flow result into an exception, so the lines after a call to this run only on
// success.
void Require(const TFlowResult& result) {
  if (!result.Ok) throw ECliFailure(result.Message);
}

// The model's object for a controller named on the command line.
TVOK& ControllerOf(TCliSession& s, TVOKID id) {
  // FindController returns a null pointer for an ID the model does not hold, which becomes an
  // error here. The reference refers to the model's own object and must not be kept once the
  // controller list is replaced.
  if (TVOK* controller = FindController(s.Model.FControllers, id)) return *controller;
  throw ECliFailure("Controller " + ControllerLabel(id) + " is not known.");
}

// The reads before a save take half a minute or more: an output that cannot be written is told
// before they start.
void RequireWritableOutput(const std::string& name) {
  // CheckReplaceable returns 0 or an error number that strerror can put into words.
  if (const int error = CheckReplaceable(name); error != 0)
    throw ECliFailure("Cannot write " + Quoted(name) + ": " + std::strerror(error) + ".");
}

}  // namespace

// ---- Configuration files --------------------------------------------------------------------

// Sources, controllers and the page options of the file; the file carries no IR modulation, so
// the one the model holds stays.
void LoadConfiguration(const TIniFile& ini, TSystemModel& model, TCliConsole* console) {
  std::vector<std::string> warnings;
  ReadSources(ini, model, &warnings);
  ReadControllers(ini, model);
  // ReadRouterOptions works on the same State that holds the modulation, so the value has to be
  // taken out before that call and put back after it.
  const uint16_t irModulation = model.State.IRModulation;
  ReadRouterOptions(ini, model);
  model.State.IRModulation = irModulation;
  if (console)
    for (const auto& w : warnings) console->Warning(ini.FileName() + ": " + w);
}

void CheckConfigurationFile(const std::string& name) {
  if (std::string refusal = InputFileRefusal(name, kTextFileLimit, FileDoesNotExistMessage(name));
      !refusal.empty())
    throw ECliFailure(refusal);
  const TIniFile ini(name);
  if (!HoldsSystemConfiguration(ini)) throw ECliFailure(NotAConfigurationFileMessage(name));
  // Loading it once now makes a bad file fail before the router is touched.
  TAppState state;
  TSystemModel scratch(state);
  try {
    LoadConfiguration(ini, scratch, nullptr);
  } catch (const std::exception& e) {
    throw ECliFailure(name + ": " + e.what());
  }
}

std::vector<TFinding> FileFindings(const std::string& name) {
  CheckConfigurationFile(name);
  const TIniFile ini(name);
  std::vector<TFinding> findings;
  for (auto& problem : SystemConfigFileProblems(ini))
    findings.push_back({TSeverity::Error, name, std::move(problem)});
  TAppState state;
  TSystemModel scratch(state);
  LoadConfiguration(ini, scratch, nullptr);
  for (auto& f : CheckConfiguration(scratch)) findings.push_back(std::move(f));
  return findings;
}

namespace {

// ---- Commands -------------------------------------------------------------------------------

void Info(TCliSession& s) {
  s.Connect();
  // This is the one call here that passes true; the commands that save, write or summarise the
  // system pass false.
  s.ReadSystem(true);
  TCliConsole& c = s.Console();
  c.Result("router-version", s.RouterVersion);
  c.Result("comm-version", s.CommVersion);
  c.Result("router-kind", IsVersion2Router(s.RouterVersion) ? "2" : "1");
  for (const auto& controller : s.Model.FControllers)
    if (controller->Connected)
      c.Result("controller-" + ControllerLabel(controller->ID), controller->Version);
  for (const auto& module : s.Model.FModules) {
    const std::string key = "bay-" + BayLetter(module->Bay);
    // An empty bay gives just its type line, without name and version.
    if (module->ModuleType == mtNone) {
      c.Result(key + "-type", "none");
      continue;
    }
    c.Result(key + "-type", module->TypeName);
    c.Result(key + "-name", module->ModuleName);
    c.Result(key + "-version", module->Version);
  }
}

void Read(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  s.ReadSystem(false);
  if (command.Output == kStandardOutputName) {
    // The file's bytes as they are; what would be result lines is told on standard error.
    s.Console().Out() << SystemConfigFileText(s.Model, TSCFWriteOrder::SourcesFirst);
    s.Console().Out().flush();
    s.Console().Status("inputs: " + std::to_string(s.Model.FInputs.size()) +
                       ", controllers: " + std::to_string(s.Model.FControllers.size()));
    return;
  }
  SaveSystemConfigFile(command.Output, s.Model, TSCFWriteOrder::SourcesFirst);
  RecordForSite(s, [&](TSiteBook& book, int64_t site) {
    book.RecordConfigurationFile(site, BookTimeNow(), true, AbsolutePath(command.Output));
  });
  s.Console().Result("saved", command.Output);
  s.Console().Result("inputs", std::to_string(s.Model.FInputs.size()));
  s.Console().Result("controllers", std::to_string(s.Model.FControllers.size()));
}

void UpdateControllers(TCliSession& s) {
  const TSettingsUpdate update = UpdateAllControllers(
      s.Router(), s.Model.FControllers, s.State, s.Events(),
      [&s](const TVOK& c) { s.Console().Result("updated", ControllerLabel(c.ID)); });
  if (update.FellShort()) {
    std::string text = update.Stopped ? kControllerUpdatesStopped : kControllerUpdatesIncomplete;
    for (const std::string& line : s.AccountOfFailedUpdate(update)) text += "\nkelcfg: " + line;
    if (update.Updated > 0) text += std::string("\nkelcfg: ") + kPowerDownAfterPartialUpdate;
    throw ECliFailure(text);
  }
  s.Console().Status(kControllerUpdatesComplete);
}

// A file that check calls an error is refused before the line is opened, its findings printed;
// with --force they are warnings and the write goes on.
void RequireWritableConfiguration(const std::string& file, bool force, TCliConsole& console) {
  const std::vector<TFinding> findings = FileFindings(file);
  if (!HasErrors(findings)) return;
  for (const auto& f : findings) console.Warning(FindingLine(f));
  if (!force)
    throw ECliFailure("The file " + Quoted(file) +
                      " is not written: check finds errors in it (--force writes it all the "
                      "same).");
  console.Warning("writing " + Quoted(file) + " all the same (--force)");
}

void Write(const TCliCommand& command, TCliSession& s) {
  RequireWritableConfiguration(command.File, command.Force, s.Console());
  WriteConfigurationFile(command.File, command.UpdateControllers, s);
}

}  // namespace

void WriteConfigurationFile(const std::string& file, bool updateControllers, TCliSession& s,
                            bool restore) {
  const TIniFile ini(file);
  s.LoadCustomEQList();
  s.Connect();
  // What the file does not carry (custom EQ, IR modulation) is kept as the router holds it.
  s.ReadSystem(false);
  const std::string before = s.LastRead ? s.LastRead->Configuration : std::string();
  TControllerList held = std::move(s.Model.FControllers);
  LoadConfiguration(ini, s.Model, &s.Console());
  if (!restore)
    RecordForSite(s, [&](TSiteBook& book, int64_t site) {
      book.RecordConfigurationFile(site, BookTimeNow(), false, AbsolutePath(file));
    });
  if (restore)
    KeepWhatFilesDoNotCarry(held, s.Model.FControllers);
  else
    KeepControllerVersions(held, s.Model.FControllers);

  const TVerifiedWrite written =
      WriteSystemAndVerify(s.Router(), s.Image, s.Model, s.RouterVersion, s.Events());
  if (written.Started)
    RecordForSite(s, [&](TSiteBook& book, int64_t site) {
      const std::string what = restore ? "backup restored" : "master source table";
      book.RecordWrite(site, BookTimeNow(), s.BackupInBook(),
                       what + (written.Ok ? "" : kWriteFailedMark), ChangedLines(before, ini));
    });
  if (!written.Sent) throw FailedWrite(s, written);
  const std::string tables = std::to_string(written.Tables) + " tables";
  s.Console().Result("sent", tables);
  if (!written.Ok) {
    // A table that could not be read back is no difference: scripts must tell the two apart.
    s.Console().Result("read-back", written.CouldNotReadBack ? "not completed" : "differs");
    throw FailedWrite(s, written);
  }
  s.Console().Result("verified", tables);
  // The site is what was just written now: the next connect matches it by these names.
  RecordForSite(s, [&](TSiteBook& book, int64_t site) {
    book.Seen(site, FingerprintOf(s.Model, s.RouterVersion, s.CommVersion), BookTimeNow());
  });
  if (updateControllers) UpdateControllers(s);
}

namespace {

void Summary(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  s.ReadSystem(false);
  if (!command.Output.empty() && command.Output != kStandardOutputName) {
    SaveSummary(s.Image, command.Output);
    s.Console().Result("saved", command.Output);
    return;
  }
  s.Console().Out() << SummaryText(s.Image);
  s.Console().Out().flush();
}

void FirmwareRouter(const TCliCommand& command, TCliSession& s) {
  s.Connect(TUpgradeUse::ForLoader);
  const TFlowResult loaded = LoadRouterFirmwareFile(s.Router(), s.State, s.RouterVersion,
                                                    s.CommVersion, command.File, s.Events());
  Require(loaded);
  RecordFirmwareLoad(s, kRouterFirmwareTarget, command.File, VersionsNow(s));
  s.Console().Status(loaded.Message);
  s.Console().Result("loaded", command.File);
}

// kelcfg adds the router's last status to the dialogs' failure texts of the FPGA and the RAX-232;
// a file refused before anything was sent says all there is itself.
void FirmwareFPGA(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  const TFPGAResult loaded = LoadFPGAFirmwareFile(s.Router(), command.File, s.Events());
  if (!loaded.Ok && (loaded.Message == kFPGATransmitFailed || loaded.Message == kFPGANotProgrammed))
    throw ECliFailure(WithLastStatusSentence(loaded.Message, s.Router()));
  if (!loaded.Ok) throw ECliFailure(loaded.Message);
  RecordFirmwareLoad(s, kFPGAFirmwareTarget, command.File, VersionsNow(s));
  s.Console().Status(loaded.Message);
  s.Console().Result("loaded", command.File);
}

void FirmwareRAX(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  // The configuration program loads RAX-232 firmware from a RAX-232 module's window; here the
  // bay is named, so it is asked first.
  RequireRAXModule(s, command.Bay);
  const TFlowResult loaded = LoadRAXFirmwareFile(s.Router(), command.File, command.Bay, s.Events());
  if (!loaded.Ok && loaded.Message == kRAXFirmwareFailed)
    throw ECliFailure(WithLastStatusSentence(loaded.Message, s.Router()));
  if (!loaded.Ok) throw ECliFailure(loaded.Message);
  RecordFirmwareLoad(s, RAXFirmwareTarget(command.Bay), command.File, VersionsNow(s));
  s.Console().Status(loaded.Message);
  s.Console().Result("loaded", command.File);
}

// The dialogs offer connected controllers only.
void RequireConnected(TCliSession& s, TVOKID id) {
  // Asks through the router object, whereas Info goes by the Connected flag in the model.
  if (!ControllerConnectedNow(s.Router(), id))
    throw ECliFailure("Controller " + ControllerLabel(id) + " is not connected.");
}

void FirmwareController(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  RequireConnected(s, command.Controller);
  // Taken before the load, which marks the controller for a reboot.
  const auto before = VersionsNow(s);
  const TFlowResult loaded = LoadControllerFirmware(s.Router(), ControllerOf(s, command.Controller),
                                                    command.File, s.Events());
  Require(loaded);
  RecordFirmwareLoad(s, ControllerFirmwareTarget(command.Controller), command.File, before);
  s.Console().Status(loaded.Message);
  s.Console().Result("loaded", command.File);
}

void Volume(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  RequireConnected(s, command.Controller);
  const TFlowResult sent =
      SendVolumeTableTo(s.Router(), ControllerOf(s, command.Controller), s.State, s.Events());
  Require(sent);
  s.Console().Status(sent.Message);
  s.Console().Result("loaded", s.State.ProgramFile(TControllerTransfers::kVolumeTableFile));
}

}  // namespace

void CheckCliCommandFiles(const TCliCommand& command, const std::string& dataFolder) {
  switch (command.Kind) {
    case TCliCommandKind::Write:
      CheckConfigurationFile(command.File);
      break;
    case TCliCommandKind::Read:
    case TCliCommandKind::IRRead:
    case TCliCommandKind::Report:
      if (!command.Output.empty() && command.Output != kStandardOutputName)
        RequireWritableOutput(command.Output);
      break;
    case TCliCommandKind::FirmwareRouter:
    case TCliCommandKind::FirmwareFPGA:
    case TCliCommandKind::FirmwareRAX:
    case TCliCommandKind::FirmwareController:
      RequireFirmwareFile(command.File);
      break;
    case TCliCommandKind::Volume: {
      TAppState state;
      state.ProgramFolder = dataFolder;
      if (std::string refusal = VolumeTableRefusal(state); !refusal.empty())
        throw ECliFailure(refusal);
      break;
    }
    case TCliCommandKind::Diff:
      for (const auto& side : {command.File, command.Other})
        if (side != kRouterWord) CheckConfigurationFile(side);
      break;
    case TCliCommandKind::Check:
      if (command.File != kRouterWord) CheckConfigurationFile(command.File);
      break;
    case TCliCommandKind::IRWrite:
    case TCliCommandKind::IRSend:
      if (std::string refusal = InputFileRefusal(command.File, kModuleFileLimit,
                                                 FileDoesNotExistMessage(command.File));
          !refusal.empty())
        throw ECliFailure(refusal);
      break;
    default:
      break;
  }
}

void RunCliCommand(const TCliCommand& command, TCliSession& session) {
  TOperation operation(session.Operations);
  // The read of a command that writes becomes its backup.
  const TCliCommandKind kind = command.Kind;
  session.VerifyReads = command.Verify || kind == TCliCommandKind::Write ||
                        kind == TCliCommandKind::BackupRestore || kind == TCliCommandKind::IRWrite;
  switch (command.Kind) {
    case TCliCommandKind::Info:
      return Info(session);
    case TCliCommandKind::Read:
      return Read(command, session);
    case TCliCommandKind::Write:
      return Write(command, session);
    case TCliCommandKind::Summary:
      return Summary(command, session);
    case TCliCommandKind::Report:
#ifdef KEL_WITH_REPORT
      return RunReport(command, session);
#else
      throw ECliFailure(kNoReportText);
#endif
    case TCliCommandKind::FirmwareRouter:
      return FirmwareRouter(command, session);
    case TCliCommandKind::FirmwareFPGA:
      return FirmwareFPGA(command, session);
    case TCliCommandKind::FirmwareRAX:
      return FirmwareRAX(command, session);
    case TCliCommandKind::FirmwareController:
      return FirmwareController(command, session);
    case TCliCommandKind::Volume:
      return Volume(command, session);
    case TCliCommandKind::IRRead:
    case TCliCommandKind::IRWrite:
    case TCliCommandKind::IRSend:
      return RunIRCommand(command, session);
    case TCliCommandKind::Diff:
    case TCliCommandKind::Check:
    case TCliCommandKind::BackupRestore:
      return RunSafetyCommand(command, session);
    case TCliCommandKind::LogShow:
    case TCliCommandKind::BackupList:
    case TCliCommandKind::BackupMove:
    case TCliCommandKind::SiteList:
    case TCliCommandKind::SiteShow:
    case TCliCommandKind::SiteNote:
    case TCliCommandKind::SiteSerial:
    case TCliCommandKind::SiteExport:
    case TCliCommandKind::SiteImport:
      throw ECliFailure("the command needs no line");
  }
}

}  // namespace kel
