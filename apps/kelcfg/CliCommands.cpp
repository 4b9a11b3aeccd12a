#include "CliCommands.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "CliIR.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/SystemTransfers.h"
#include "model/ExpansionModule.h"

namespace kel {

namespace {

using TUpgradeUse = TCliSession::TUpgradeUse;

constexpr int kSettingsUpdatePause = 8000;  // ms the controller needs to take its settings
constexpr int kFPGAConfigurePause = 1000;   // ms after the load, before configuring
constexpr int kFPGARetryPause = 2000;       // ms before the second try

bool FileExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The dialogs' failure texts end with the router's last status between double quotes.
std::string WithLastStatus(const std::string& text, const TRouterInterface& router) {
  return text + Quoted(router.LastStatus()) + ".";
}

std::string BayLetter(int bay) {
  return std::string(1, static_cast<char>('A' + bay - 1));
}

void RequireFirmwareFile(const std::string& name) {
  if (!FileExists(name))
    throw ECliFailure("The file " + Quoted(name) +
                      " does not exists. Select a new filename and try again.");
}

// ---- Configuration files --------------------------------------------------------------------

// Sources, controllers and the page options of the file; the file carries no IR modulation, so
// the one the model holds stays.
void LoadConfiguration(const TIniFile& ini, TSystemModel& model, TCliConsole* console) {
  std::vector<std::string> warnings;
  ReadSources(ini, model, &warnings);
  ReadControllers(ini, model);
  const uint16_t irModulation = model.State.IRModulation;
  ReadRouterOptions(ini, model);
  model.State.IRModulation = irModulation;
  if (console)
    for (const auto& w : warnings) console->Warning(ini.FileName() + ": " + w);
}

void CheckConfigurationFile(const std::string& name) {
  if (!FileExists(name)) throw ECliFailure("The file " + Quoted(name) + " does not exist.");
  const TIniFile ini(name);
  bool system = false;
  for (const auto& section : ini.ReadSections())
    system = system || section.starts_with("SOURCE") || section.starts_with("CONTROL");
  if (!system)
    throw ECliFailure("The file " + Quoted(name) +
                      " holds no system configuration (no SOURCE or CONTROL section).");
  // Loading it once now makes a bad file fail before the router is touched.
  TAppState state;
  TSystemModel scratch(state);
  LoadConfiguration(ini, scratch, nullptr);
}

// ---- Read-back check ------------------------------------------------------------------------

struct TSentTable {
  std::string Name;
  uint16_t Address;
  std::vector<uint8_t> Bytes;
};

std::vector<TSentTable> SentTables(const TRouterInterface& router, bool subZones) {
  std::vector<TSentTable> tables;
  for (int id = 0; id < (subZones ? 8 : 4); ++id) {
    const std::string zone(1, static_cast<char>('A' + id % 4));
    const uint8_t* table = router.ControllerTable(id);
    tables.push_back({id < 4 ? "VOK " + zone + " Source Table"
                             : "VOK " + zone + " Expansion Device Source Table",
                      id < 4 ? kVOKTableAddress[id] : kSubZoneTableAddress[id - 4],
                      {table, table + TRouterImage::ControllerTableSize(id)}});
  }
  tables.push_back({"Router Options Table",
                    kRouterOptionsAddress,
                    {router.RouterOptionsTable.begin(), router.RouterOptionsTable.end()}});
  return tables;
}

std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

std::string CompareReadBack(const TSentTable& table, const std::vector<uint8_t>& read) {
  size_t first = table.Bytes.size();
  size_t count = 0;
  for (size_t i = 0; i < table.Bytes.size(); ++i) {
    if (read[i] == table.Bytes[i]) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return {};
  return "Read-back check failed: the router's " + table.Name + " differs from what was sent in " +
         std::to_string(count) + (count == 1 ? " byte" : " bytes") + ", first at offset " +
         std::to_string(first) + " (sent " + Hex2(table.Bytes[first]) + ", read " +
         Hex2(read[first]) + ").";
}

// Reads every table back, raw, and compares. A byte the router did not send back keeps the
// complement of what was sent, so a failed read can never pass.
void VerifyTables(TCliSession& s, const std::vector<TSentTable>& tables) {
  TRouterInterface& router = s.Router();
  for (const auto& table : tables) {
    s.Console().Status("Reading back " + table.Name + ".");
    std::vector<uint8_t> read(table.Bytes.size());
    for (size_t i = 0; i < read.size(); ++i) read[i] = static_cast<uint8_t>(~table.Bytes[i]);
    router.ReadRouterMemory(read.data(), static_cast<int>(read.size()), table.Address);
    const std::string difference = CompareReadBack(table, read);
    if (!difference.empty()) throw ECliFailure(difference);
  }
}

// ---- Commands -------------------------------------------------------------------------------

void Info(TCliSession& s) {
  s.Connect();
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
  SaveSystemConfigFile(command.Output, s.Model, TSCFWriteOrder::SourcesFirst);
  s.Console().Result("saved", command.Output);
  s.Console().Result("inputs", std::to_string(s.Model.FInputs.size()));
  s.Console().Result("controllers", std::to_string(s.Model.FControllers.size()));
}

void UpdateControllers(TCliSession& s) {
  TRouterInterface& router = s.Router();
  bool failed = false;
  for (const auto& c : s.Model.FControllers) {
    if (!c->Connected) continue;
    s.Console().Status("Downloading to " + Quoted(c->Name));
    const bool ok = router.UpdateControllerSettings(c->ID);
    router.Pause(kSettingsUpdatePause);
    if (ok) {
      s.Console().Result("updated", ControllerLabel(c->ID));
      continue;
    }
    failed = true;
    s.Console().Error(
        WithLastStatus("There was an error while attempting to update the settings table for " +
                           Quoted(c->Name) + ". The error message was: ",
                       router));
  }
  s.Console().Status(
      "Controller updates complete. For the controllers to recognize the new data, the KEL "
      "system should be powered down for at least 30 seconds to allow the controllers "
      "sufficient time to reset.");
  if (failed) throw ECliFailure("not every connected controller took its settings");
}

void Write(const TCliCommand& command, TCliSession& s) {
  const TIniFile ini(command.File);
  s.LoadCustomEQList();
  s.Connect();
  // What the file does not carry (custom EQ, IR modulation) is kept as the router holds it.
  s.ReadSystem(false);
  LoadConfiguration(ini, s.Model, &s.Console());

  TRouterInterface& router = s.Router();
  s.Model.BuildControllerTables(router);
  s.Model.BuildRouterOptionsTable(router);
  const auto tables = SentTables(router, SendsSubZoneTables(s.RouterVersion));

  TTransferEvents events;
  events.Activity = [&s](const std::string& text) { s.Console().Status(text); };
  events.Progress = [&s](int percent) { s.Console().Progress(percent); };
  if (!SendMasterSourceTable(router, s.RouterVersion, events))
    throw ECliFailure(WithLastStatus(kSourceTableSaveFailed, router));
  s.Console().Status(kSourceTableSaved);
  s.Console().Result("sent", std::to_string(tables.size()) + " tables");

  VerifyTables(s, tables);
  s.Console().Result("verified", std::to_string(tables.size()) + " tables");
  if (command.UpdateControllers) UpdateControllers(s);
}

// The report goes through a file of its own, which is replaced whole or not at all.
void Summary(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  s.ReadSystem(false);
  if (!command.Output.empty()) {
    s.Router().WriteConfigurationSummary(command.Output);
    s.Console().Result("saved", command.Output);
    return;
  }
  const auto tmp = std::filesystem::temp_directory_path() / "kelcfg-summary-XXXXXX";
  std::string folder = tmp.string();
  if (!::mkdtemp(folder.data()))
    throw std::system_error(errno, std::generic_category(), "cannot create a temporary folder");
  const std::string file = folder + "/summary.txt";
  std::string report;
  try {
    s.Router().WriteConfigurationSummary(file);
    std::ifstream in(file, std::ios::binary);
    report.assign(std::istreambuf_iterator<char>(in), {});
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    throw;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  s.Console().Out() << report;
  s.Console().Out().flush();
}

void FirmwareRouter(const TCliCommand& command, TCliSession& s) {
  s.Connect(TUpgradeUse::ForLoader);
  if (RefusesEarlierRouterFirmware(s.RouterVersion, s.CommVersion, command.File))
    throw ECliFailure(kEarlierRouterFirmware);
  TRouterInterface& router = s.Router();
  if (!router.LoadRouterFirmware(command.File, s.State.LegacyLayoutPart1,
                                 s.State.LegacyLayoutPart2))
    throw ECliFailure(router.LastStatus());
  s.Console().Status(
      "New firmware has been successfully downloaded to the router. This application will now "
      "close. For the router to recognize the new firmware, you must power cycle the KEL "
      "system.");
  s.Console().Result("loaded", command.File);
}

void FirmwareFPGA(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  TRouterInterface& router = s.Router();
  if (!router.LoadFPGAFirmware(command.File))
    throw ECliFailure(
        "An error occured while transmitting the FPGA data. Reboot your KEL system before "
        "trying again. The last status was " +
        Quoted(router.LastStatus()) + ".");
  router.Pause(kFPGAConfigurePause);
  bool configured = router.ConfigureFPGA();
  if (!configured) {
    router.Pause(kFPGARetryPause);
    configured = router.ConfigureFPGA();
  }
  if (!configured)
    throw ECliFailure(
        "The FPGA firmware was transmitting successfully but the FPGA did was not able to be "
        "programmed. The last status was " +
        Quoted(router.LastStatus()) + ".");
  s.Console().Status(
      "New firmware has been successfully downloaded to the FPGA. This application will now "
      "close. For the FPGA to recognize the new firmware, you must power cycle the KEL system.");
  s.Console().Result("loaded", command.File);
}

void FirmwareRAX(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  // The configuration program loads RAX-232 firmware from a RAX-232 module's window; here the
  // bay is named, so it is asked first.
  RequireRAXModule(s, command.Bay);
  if (!s.Router().LoadRAXModuleFirmware(command.File, command.Bay))
    throw ECliFailure("Could not download firmware to the RAX-232 module. The last status was " +
                      Quoted(s.Router().LastStatus()) + ".");
  s.Console().Status(
      "New firmware has been successfully downloaded to the RAX-232. This application will now "
      "close. For the RAX-232 to recognize the new firmware, you must power cycle the KEL "
      "system.");
  s.Console().Result("loaded", command.File);
}

// The dialogs offer connected controllers only.
void RequireConnected(TCliSession& s, TVOKID id) {
  if (!s.Router().ReadConnectStatus().Contains(id))
    throw ECliFailure("Controller " + ControllerLabel(id) + " is not connected.");
}

void FirmwareController(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  RequireConnected(s, command.Controller);
  TRouterInterface& router = s.Router();
  if (!router.UpdateControllerFirmware(command.Controller, command.File))
    throw ECliFailure(WithLastStatus(
        "There was an error while attempting to upgrade the firmware. The error message was: ",
        router));
  s.Console().Status(
      "Firmware download complete. You must reboot your the system before it will recognize the "
      "new controller firmware. You will not have any further access to the controller you just "
      "loaded firmware into until you have restarted your system and re-connected to it with "
      "this application.");
  s.Console().Result("loaded", command.File);
}

void Volume(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  RequireConnected(s, command.Controller);
  TRouterInterface& router = s.Router();
  const std::string file = s.State.ProgramFile(TRouterInterface::kVolumeTableFile);
  if (!router.SendVolumeTable(command.Controller, file))
    throw ECliFailure(WithLastStatus(
        "There was an error while attempting to download the volume table. The error message "
        "was: ",
        router));
  s.Console().Status("Volume table download competed.");
  s.Console().Result("loaded", file);
}

}  // namespace

void CheckCliCommandFiles(const TCliCommand& command, const std::string& dataFolder) {
  switch (command.Kind) {
    case TCliCommandKind::Write:
      CheckConfigurationFile(command.File);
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
      if (!FileExists(state.ProgramFile(TRouterInterface::kVolumeTableFile)))
        throw ECliFailure(
            "The volume file does not exist. Re-installing the latest KEL Config version may fix "
            "this.");
      break;
    }
    case TCliCommandKind::IRWrite:
    case TCliCommandKind::IRSend:
      if (!FileExists(command.File))
        throw ECliFailure("The file " + Quoted(command.File) + " does not exist.");
      break;
    default:
      break;
  }
}

void RunCliCommand(const TCliCommand& command, TCliSession& session) {
  switch (command.Kind) {
    case TCliCommandKind::Info:
      return Info(session);
    case TCliCommandKind::Read:
      return Read(command, session);
    case TCliCommandKind::Write:
      return Write(command, session);
    case TCliCommandKind::Summary:
      return Summary(command, session);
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
  }
}

}  // namespace kel
