// The main window's safety net: the backup of what the system holds before each write, the review
// of what a write will change, and restoring a backup through the normal save path.
#include <QCheckBox>
#include <QPushButton>

#include "base/TrNoop.h"
#include "config/IniFile.h"
#include "flows/Comparison.h"
#include "flows/ConfigurationCheck.h"
#include "flows/ConfigurationFiles.h"
#include "flows/IRTransfers.h"
#include "model/ExpansionModule.h"
#include "sites/SiteBook.h"
#include "ui/common/Mnemonics.h"
#include "ui/common/WindowText.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/ReviewedScope.h"
#include "ui/shell/TfrmReviewChanges.h"
#include "ui/shell/kser.h"

namespace kel {

namespace {

constexpr const char* kReadingForBackup =
    KEL_TR_NOOP("kel::Messages", "Reading what the system holds before the write, for its backup.");

// A configuration file's text as a model of its own.
void LoadText(const std::string& text, TSystemModel& into) {
  TIniFile ini;
  ini.SetText(text);
  ReadSources(ini, into);
  ReadControllers(ini, into);
  ReadRouterOptions(ini, into);
}

std::unique_ptr<TInput> CopyOf(const TInput& input) {
  if (const auto* niv = dynamic_cast<const TNIVInput*>(&input))
    return std::make_unique<TNIVInput>(*niv);
  if (const auto* vok = dynamic_cast<const TVOKInput*>(&input))
    return std::make_unique<TVOKInput>(*vok);
  if (const auto* router = dynamic_cast<const TRouterInput*>(&input))
    return std::make_unique<TRouterInput>(*router);
  return std::make_unique<TInput>(input);
}

std::unique_ptr<TVOK> CopyOf(const TVOK& controller) {
  if (const auto* sub = dynamic_cast<const TVOK30*>(&controller))
    return std::make_unique<TVOK30>(*sub);
  return std::make_unique<TVOK>(controller);
}

// What the editor holds, kept while a restore is offered so that going back puts it back.
struct TEditorState {
  TInputList Inputs;
  TControllerList Controllers;
  std::array<const TCustomEQItem*, 4> CustomEQ{};
  bool RoutePages = true, ReceivePages = true;
  uint16_t IRModulation = 0;
  bool SourceTableChanged = false, RouterOptionsChanged = false, ControllersChanged = false;
  TVOKS ControllersUnsent;

  explicit TEditorState(const TSystemModel& model)
      : CustomEQ(model.FCustomEQ),
        RoutePages(model.RoutePages),
        ReceivePages(model.ReceivePages),
        IRModulation(model.State.IRModulation),
        SourceTableChanged(model.State.SourceTableChanged),
        RouterOptionsChanged(model.State.RouterOptionsChanged),
        ControllersChanged(model.State.ControllersChanged),
        ControllersUnsent(model.State.ControllersUnsent) {
    for (const auto& input : model.FInputs) Inputs.push_back(CopyOf(*input));
    for (const auto& c : model.FControllers) Controllers.push_back(CopyOf(*c));
  }
  void PutBack(TSystemModel& model) {
    model.FInputs = std::move(Inputs);
    model.FControllers = std::move(Controllers);
    model.FCustomEQ = CustomEQ;
    model.RoutePages = RoutePages;
    model.ReceivePages = ReceivePages;
    model.State.IRModulation = IRModulation;
    model.State.SourceTableChanged = SourceTableChanged;
    model.State.RouterOptionsChanged = RouterOptionsChanged;
    model.State.ControllersChanged = ControllersChanged;
    model.State.ControllersUnsent = ControllersUnsent;
  }
};

}  // namespace

TFlowResult TForm1::BackUpBeforeWrite(TWriteKind what) {
  TBackupSettings settings = FUserSettings->Backups();
  // Filed under the site the connect found, else under "unassigned".
  settings.SiteOfBackup = [this]() -> long long { return FSession.Site ? FSession.Site->Id : 0; };
  if (FForcedUpgrade && settings.Enabled) {
    // Its tables cannot be read before the upgrade; there is nothing a backup could restore.
    StatusMessage(NoBackupBeforeUpgradeMessage(FSession.RouterVersion, FSession.CommVersion));
    return {true, ""};
  }
  TFlowEvents events;
  events.Status = [this](const std::string& text) { StatusMessage(text); };
  TBackupBeforeWrite backup(
      settings,
      [this, what] {
        TSystemSnapshot snapshot =
            FSession.SnapshotForBackup([this] { StatusMessage(kReadingForBackup); }, {});
        // A module's tables go with it when the IR window read or wrote them in this run.
        const TExpansionModule* module = Dialogs().frmIRMain->Module();
        if (what == TWriteKind::RAXTables && module && FIR.HeldBay == module->Bay) {
          snapshot.ModuleConfiguration = FIR.HeldModuleConfiguration;
          snapshot.ControllerCommands = FIR.HeldControllerCommands;
        }
        return snapshot;
      },
      events);
  const TFlowResult result = backup(what);
  if (backup.Written()) {
    FLastBackup = backup.Written();
    FLastBackupInBook = backup.WrittenInBook();
    FLastBackupFolder = FLastBackupInBook != 0 ? settings.BookFolder : settings.Folder;
  }
  return result;
}

void TForm1::TellBackupOfFailedWrite() {
  if (!FLastBackup) return;
  try {
    if (FLastBackupInBook != 0)
      TSiteBook(FLastBackupFolder).MarkWriteFailed(FLastBackupInBook);
    else
      TBackupFolder(FLastBackupFolder).MarkWriteFailed(FLastBackup->Id);
  } catch (const std::exception& e) {
    StatusMessage(e.what());
  }
  StatusMessage(MessageWith(tr("The backup %1 holds what the router held before the write: "
                               "restore it with \"Backups...\" in the advanced options."),
                            {FLastBackup->Id}));
  FLastBackup.reset();
}

std::vector<TFinding> TForm1::Findings() const {
  std::vector<TFinding> findings = CheckConfiguration(FSession.Model);
  // The IR devices once the IR window has loaded them.
  if (FIR.IRDevices.size() == kIRDeviceSlots) {
    std::vector<TFinding> ir = CheckIRDevices(FIR.IRDevices, FSession.Model.FInputs);
    findings.insert(findings.end(), ir.begin(), ir.end());
  }
  return findings;
}

std::vector<TDifference> TForm1::ChangesAgainstSystem() const {
  // Both sides through the file's text, then what the text does not carry: they compare in
  // everything the write sends.
  if (!FSession.LastRead) return {};
  TAppState readState, nowState;
  TSystemModel read(readState), now(nowState);
  LoadText(FSession.LastRead->Configuration, read);
  ApplyTableFields(FSession.LastRead->Tables, read);
  const TTableFields nowTables = TableFieldsOf(FSession.Model);
  LoadText(ConfigurationText(FSession.Model), now);
  ApplyTableFields(nowTables, now);
  return CompareConfigurations(read, now);
}

bool TForm1::ReviewBeforeWrite(const std::string& action) {
  if (FReviewed || !FUserSettings->ReviewBeforeWrite()) return true;
  const std::vector<TDifference> differences = ChangesAgainstSystem();
  TfrmReviewChanges& review = *Dialogs().frmReviewChanges;
  const bool proceed =
      review.Execute(action, differences, FSession.LastRead.has_value(), Findings());
  if (review.DontShowAgain()) FUserSettings->SetReviewBeforeWrite(false);
  return proceed;
}

void TForm1::RestoreBackup(const std::string& fileName) {
  // What the file does not carry stays as the system has it; going back from the review puts
  // the editor back as it was, since nothing was written.
  TEditorState before(FSession.Model);
  if (!LoadSourcesAndControllersFrom(fileName)) return;
  KeepWhatFilesDoNotCarry(before.Controllers, FSession.Model.FControllers);
  // The page options too; the IR modulation the file does not carry stays.
  const uint16_t irModulation = FState.IRModulation;
  ReadRouterOptions(TIniFile(fileName), FSession.Model);
  FState.IRModulation = irModulation;
  FState.SourceTableChanged = true;
  FState.RouterOptionsChanged = true;
  FState.MarkControllersChanged();
  if (FSession.Line().IsOpen() && FConfigFileName.empty() &&
      !ReviewBeforeWrite(CaptionOf(*btnSaveSourceTable).toStdString())) {
    before.PutBack(FSession.Model);
    FillInputList(cbShowInactive->isChecked());
    FillControllerList();
    return;
  }
  FillInputList(cbShowInactive->isChecked());
  FillControllerList();
  const TReviewedScope reviewed(FReviewed);
  btnSaveSourceTableClick(btnSaveSourceTable);
}

}  // namespace kel
