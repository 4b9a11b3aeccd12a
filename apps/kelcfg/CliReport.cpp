#include "CliReport.h"

#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <memory>
#include <sstream>

#include "CliCommands.h"
#include "CliIR.h"
#include "base/InputFile.h"
#include "base/Paths.h"
#include "config/IniFile.h"
#include "flows/ConfigurationFiles.h"
#include "flows/IRTransfers.h"
#include "ir/IRCodeLibrary.h"
#include "ir/IRDevice.h"
#include "model/ExpansionModule.h"
#include "report/HandoverPack.h"
#include "report/IconImages.h"
#include "report/PackSettings.h"

namespace kel {

namespace {

// The pack needs fonts, which need a GUI application: one on the offscreen platform while the
// pack is made, whatever display there is (none, on a server).
class TOffscreenGui {
 public:
  TOffscreenGui() {
    if (QCoreApplication::instance()) return;
    FApplication = std::make_unique<QGuiApplication>(FArgc, FArgv);
  }

 private:
  char FName[7] = "kelcfg";
  char FPlatform[10] = "-platform";
  char FOffscreen[10] = "offscreen";
  char* FArgv[4] = {FName, FPlatform, FOffscreen, nullptr};
  int FArgc = 3;
  std::unique_ptr<QGuiApplication> FApplication;
};

// The IR configuration the remote pages come from, with the names of its keys.
struct TPackIR {
  TIRCodeLibrary Library;
  TIRDeviceList Slots;
  int MaxLearnedKeyID = 0;
};

// The code lists name the keys; a list that cannot be read leaves its names out, with a warning.
void LoadCodeLists(TIRCodeLibrary& library, const TAppState& state, TCliConsole& console) {
  for (const char* list : {kDeviceCodeFile, kKeyCodeFile}) {
    const std::string file = JoinPath(state.FolderHolding(list), list);
    try {
      std::istringstream in(ReadInputText(file));
      if (std::string_view(list) == kDeviceCodeFile)
        library.LoadDeviceCodes(in);
      else
        library.LoadKeyCodes(in);
    } catch (const std::exception& e) {
      console.Warning(std::string(e.what()) + " The pack names no library keys.");
    }
  }
}

TFlowEvents Events(TCliConsole& console) {
  TFlowEvents events;
  events.Status = [&console](const std::string& text) { console.Status(text); };
  events.Progress = [&console](int percent) { console.Progress(percent); };
  events.Problem = [&console](const std::string& text) { console.Warning(text); };
  return events;
}

std::string InstallerOf(const TCliCommand& command) {
  return command.Installer.empty() ? ReadInstallerName() : command.Installer;
}

void MakePack(THandoverPackContent& content, const TAppState& state, const std::string& output,
              TCliConsole& console) {
  const TOffscreenGui gui;
  // The page arrows and the exit sign the display draws, from the data folder.
  std::unique_ptr<TIRIcons> icons;
  if (content.Devices) {
    icons = std::make_unique<TIRIcons>(state.ProgramFolder, QtIconDecoder());
    for (const std::string& problem : icons->PageErrors) console.Warning(problem);
    content.Icons = icons.get();
  }
  content.Date = QLocale().toString(QDate::currentDate(), QLocale::LongFormat).toStdString();
  console.Status("Writing the hand-over pack.");
  try {
    if (output == kStandardOutputName) {
      // The PDF's bytes as they are; what would be result lines is told on standard error.
      console.Out() << HandoverPackBytes(content);
      console.Out().flush();
      return;
    }
    WriteHandoverPack(content, output);
  } catch (const std::exception& e) {
    throw ECliFailure(e.what());
  }
  console.Result("saved", output);
}

}  // namespace

void RunReport(const TCliCommand& command, TCliSession& s) {
  s.Connect();
  s.ReadSystem(false);
  TPackIR ir;
  THandoverPackContent content;
  content.Model = &s.Model;
  content.RouterVersion = s.RouterVersion;
  content.CommVersion = s.CommVersion;
  content.Installer = InstallerOf(command);
  // The remote pages: the first RAX-232 module's configuration, as ir read reads it.
  for (const auto& module : s.Model.FModules) {
    if (module->ModuleType != mtRAX232) continue;
    LoadCodeLists(ir.Library, s.State, s.Console());
    CreateDefaultIRDevices(ir.Slots);
    const TFlowResult read =
        ReadModuleIRData(s.Router(), s.Image, module->Bay, s.Model.FInputs, ir.Library, ir.Slots,
                         ir.MaxLearnedKeyID, Events(s.Console()));
    if (!read.Ok) throw ECliFailure(read.Message);
    content.Devices = &ir.Slots;
    content.Library = &ir.Library;
    break;
  }
  if (!content.Devices) s.Console().Status("No RAX-232 module: the pack has no remote pages.");
  // The appendix shows the tables as read.
  content.Image = &s.Image;
  MakePack(content, s.State, command.Output, s.Console());
}

int RunOfflineReport(const TCliCommand& command, const TCliGlobalOptions& options,
                     const std::string& dataFolder, std::ostream& out, std::ostream& err) {
  TCliConsole console(out, err, options.Quiet, false);
  try {
    CheckConfigurationFile(command.File);
    if (!command.IRFile.empty())
      if (std::string refusal = InputFileRefusal(command.IRFile, kTextFileLimit,
                                                 FileDoesNotExistMessage(command.IRFile));
          !refusal.empty())
        throw ECliFailure(refusal);
    TAppState state;
    state.ProgramFolder = dataFolder;
    TSystemModel model(state);
    model.CreateDefaultModel();
    LoadConfiguration(TIniFile(command.File), model, &console);
    TRouterImage image;
    model.BuildControllerTables(image);
    model.BuildRouterOptionsTable(image);

    TPackIR ir;
    THandoverPackContent content;
    content.Model = &model;
    content.Image = &image;
    content.Installer = InstallerOf(command);
    content.SourceFile = command.File;
    if (!command.IRFile.empty()) {
      LoadCodeLists(ir.Library, state, console);
      CreateDefaultIRDevices(ir.Slots);
      const TFlowResult loaded =
          LoadIRConfigurationFile(image, model.FInputs, ir.Library, ir.Slots, ir.MaxLearnedKeyID,
                                  command.IRFile, Events(console));
      if (!loaded.Ok) throw ECliFailure(loaded.Message);
      content.Devices = &ir.Slots;
      content.Library = &ir.Library;
    }
    MakePack(content, state, command.Output, console);
  } catch (const std::exception& e) {
    console.EndProgress();
    console.Error(e.what());
    return 1;
  }
  console.EndProgress();
  return 0;
}

}  // namespace kel
