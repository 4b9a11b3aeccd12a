/*
 * Offers the less common operations as a column of buttons, each with an explanation. Some do
 * their work through Hooks or directly while the dialog stays open; others store a file name in
 * FFileName and end the dialog with a result code, leaving the loading, saving or restoring to the
 * caller. Execute lends the router, model and operation token to the handlers for one run only.
 * Handle puts the same test before every button handler it connects, so a click does nothing
 * outside a run or while Busy() holds.
 */
#include "ui/shell/TfrmAdvanced.h"
#include "base/TrNoop.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/SystemConfigFile.h"
#include "flows/ConfigurationFiles.h"
#include "flows/SystemDefaults.h"
#include "ui/common/DialogKit.h"
#include "ui/common/DialogLook.h"
#include "ui/common/WaitCursor.h"
#include "ui/transfers/TfrmVolumeTable.h"

namespace kel {

namespace {

constexpr const char* kOpenCaption = KEL_TR_NOOP("kel::Messages", "Open");
constexpr const char* kSaveCaption = KEL_TR_NOOP("kel::Messages", "Select new SCF file name");
constexpr const char* kTrafficLogCaption = KEL_TR_NOOP("kel::Messages", "Record line traffic to");
constexpr const char* kTrafficLogFilter =
    KEL_TR_NOOP("kel::Messages", "Line traffic logs (*.log)|All files (*)");
constexpr int kButtonWidthPx = 210;
constexpr int kLabelWidthPx = 300;

}  // namespace

TfrmAdvanced::TfrmAdvanced(TUserPrompts& prompts, TAppState& state, QWidget* parent)
    : QDialog(parent), FPrompts(prompts), FState(state) {
  setObjectName("frmAdvanced");
  setWindowTitle(tr("Advanced Options"));
  SetDialogLook(*this);

  // The button and label fields are references to the dialog's own pointers, so the loop below
  // creates each widget and assigns its member in one pass. Those members must not be used before
  // that loop has run.
  struct TRow {
    QPushButton*& button;
    const char* name;
    QString caption;
    QLabel*& label;
    const char* labelName;
    QString text;
  };
  // The order here is the order on screen. A new entry also needs its own Handle call further
  // down, or its button does nothing.
  const TRow rows[] = {
      {Button1, "Button1", tr("Restore KD-40 Defaults"), Label1, "Label1",
       tr("Restore all settings for the KD-40 and VOK-60 controllers to defaults.")},
      {btnFirmware, "btnFirmware", tr("Upgrade Firmware"), Label2, "Label2",
       tr("Upgrade the firmware in the router or controllers.")},
      {btnLoadSCF, "btnLoadSCF", tr("Load SCF File..."), Label3, "Label3",
       tr("Load data into this application from an existing SCF file.")},
      {btnCreateSCF, "btnCreateSCF", tr("Save SCF File..."), Label4, "Label4",
       tr("Save the current configuration to a new SCF file.")},
      {Button2, "Button2", tr("Show Configuration Summary"), Label5, "Label5",
       tr("Displays a text window showing a quick summary of the configuration")},
      {btnIRModulation, "btnIRModulation", tr("Set IR Modulation Frequency"), Label6, "Label6",
       tr("Set the frequency at which passthrough IR is re-modulated.")},
      {btnCustomEQ, "btnCustomEQ", tr("Set Custom Zone Equalization"), Label7, "Label7",
       tr("Specify a custom EQ curve to be used for each zone in the system.")},
      {btnVolumeTable, "btnVolumeTable", tr("Load Volume Table"), Label8, "Label8",
       tr("Reload the volume curve for VOK-60 / VOK-30 controllers.")},
      {btnBackups, "btnBackups", tr("Backups..."), Label10, "Label10",
       tr("List the backups saved before each write into the system, and restore one.")},
      {btnHandoverPack, "btnHandoverPack", tr("Hand-over Pack..."), Label11, "Label11",
       tr("Make a PDF for the homeowner: rooms, sources, remote pages and modules.")},
      {btnSites, "btnSites", tr("Sites..."), Label12, "Label12",
       tr("The homes you look after: each one's backups and history; compare, open or restore.")},
  };
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(8);
  int row = 0;
  for (const TRow& r : rows) {
    r.button = NewNamed<QPushButton>(this, r.name, r.caption);
    r.button->setMinimumWidth(kButtonWidthPx);  // wider where the font needs it
    r.label = NewNamed<QLabel>(this, r.labelName, r.text);
    r.label->setWordWrap(true);
    // A fixed width lets the wrapped text grow in height only, which keeps the column straight.
    r.label->setFixedWidth(kLabelWidthPx);
    grid->addWidget(r.button, row, 0, Qt::AlignTop);
    grid->addWidget(r.label, row, 1, Qt::AlignVCenter);
    ++row;
  }
  // Support's evidence of what went over the line; the log's location goes to the status log.
  cbRecordTraffic = NewNamed<QCheckBox>(this, "cbRecordTraffic", tr("Record line traffic"));
  Label9 = NewNamed<QLabel>(this, "Label9",
                            tr("Write every byte sent to and received from the router to a file, "
                               "for technical support."));
  Label9->setWordWrap(true);
  Label9->setFixedWidth(kLabelWidthPx);
  // After the loop row is one past the last table entry: with entries in rows 0 to 10, the check
  // box goes into row 11.
  grid->addWidget(cbRecordTraffic, row, 0, Qt::AlignTop);
  grid->addWidget(Label9, row, 1, Qt::AlignVCenter);
  // Qt has already flipped the box when clicked arrives, so every path ends in ShowRecording,
  // which sets it back to the real state, for instance after the file chooser was cancelled. The
  // signal is clicked and not toggled because setChecked emits toggled, and ShowRecording would
  // then set off this handler again.
  connect(cbRecordTraffic, &QCheckBox::clicked, this, [this] {
    if (!FModel || Busy()) {
      ShowRecording();
      return;
    }
    Guarded(FPrompts, kApplicationTitle, [this] { cbRecordTrafficClick(); });
    ShowRecording();
  });

  Button3 = NewNamed<QPushButton>(this, "Button3", tr("Close"));
  Button3->setDefault(true);

  // Not offered in this version.
  for (QWidget* hidden : {static_cast<QWidget*>(Button2), static_cast<QWidget*>(Label5),
                          static_cast<QWidget*>(btnVolumeTable), static_cast<QWidget*>(Label8)})
    hidden->hide();

  // These calls must follow the loop that creates the buttons, since each one connects to the
  // pointer as it is now.
  Handle(Button1, &TfrmAdvanced::Button1Click);
  Handle(btnFirmware, &TfrmAdvanced::btnFirmwareClick);
  Handle(btnLoadSCF, &TfrmAdvanced::btnLoadSCFClick);
  Handle(btnCreateSCF, &TfrmAdvanced::btnCreateSCFClick);
  Handle(Button2, &TfrmAdvanced::Button2Click);
  Handle(btnIRModulation, &TfrmAdvanced::btnIRModulationClick);
  Handle(btnCustomEQ, &TfrmAdvanced::btnCustomEQClick);
  Handle(btnVolumeTable, &TfrmAdvanced::btnVolumeTableClick);
  Handle(btnBackups, &TfrmAdvanced::btnBackupsClick);
  Handle(btnHandoverPack, &TfrmAdvanced::btnHandoverPackClick);
  Handle(btnSites, &TfrmAdvanced::btnSitesClick);
  // Connected without Handle because closing needs no model; only Busy() holds it back.
  connect(Button3, &QPushButton::clicked, this, [this] {
    if (!Busy()) done(kClosed);
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button3);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(18, 14, 18, 12);
  body->addLayout(grid);
  body->addSpacing(12);
  body->addLayout(buttons);
  SetBannerLayout(*this, NewBanner(this, "Image1", tr("Advanced Options")), body);
}

int TfrmAdvanced::Execute(TRouterInterface& router, TSystemModel& model,
                          TOperationToken& operations, TBinding binding) {
  FRouter = &router;
  FModel = &model;
  FOperations = &operations;
  // Cleared at the start and not at the end, so the name chosen in this run is still there once
  // Execute has returned.
  FFileName.clear();
  FBinding = binding;
  // Firmware is refused only when the dialog is bound to a file, and the two SCF buttons only when
  // it is bound to nothing. A router binding therefore leaves all three enabled.
  btnFirmware->setEnabled(binding != TBinding::File);
  btnLoadSCF->setEnabled(binding != TBinding::None);
  btnCreateSCF->setEnabled(binding != TBinding::None);
  ShowRecording();
  // Puts the dialog's centre on that of the parent's window. With the parent's centre at (500,
  // 400) and the dialog's own at (200, 150), its top left corner goes to (300, 250).
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  int result = exec();
  // Callers see four results at most: any other code counts as closed, so only the three named
  // ones call for a follow-up.
  if (result != kLoadFile && result != kSaveFile && result != kRestoreBackup) result = kClosed;
  // The pointers are valid only during exec(). A null FModel is also what makes Handle and the
  // traffic check box ignore clicks outside a run.
  FRouter = nullptr;
  FModel = nullptr;
  FOperations = nullptr;
  return result;
}

// Escape and the window frame arrive here, so they obey the same Busy() test as the Close button.
void TfrmAdvanced::reject() {
  if (!Busy()) done(kClosed);
}

// The test is made at the click, not when connecting, because the constructor runs before Execute
// has set FModel.
void TfrmAdvanced::Handle(QPushButton* button, void (TfrmAdvanced::*handler)()) {
  connect(button, &QPushButton::clicked, this, [this, handler] {
    if (!FModel || Busy()) return;
    Guarded(FPrompts, kApplicationTitle, [this, handler] { (this->*handler)(); });
  });
}

void TfrmAdvanced::ShowRecording() {
  // All three hooks are needed, since recording must be queried, started and stopped. If one is
  // missing the box is disabled and unchecked, and RecordingTraffic is not called.
  const bool offered = Hooks.RecordingTraffic && Hooks.StartTrafficLog && Hooks.StopTrafficLog;
  cbRecordTraffic->setEnabled(offered);
  cbRecordTraffic->setChecked(offered && Hooks.RecordingTraffic());
}

void TfrmAdvanced::cbRecordTrafficClick() {
  if (!Hooks.RecordingTraffic || !Hooks.StartTrafficLog || !Hooks.StopTrafficLog) return;
  // The hook's answer decides between stopping and starting, not the box, which the click has
  // already flipped.
  if (Hooks.RecordingTraffic()) {
    Hooks.StopTrafficLog();
    return;
  }
  // The time to the second is part of the name, so logs started at different seconds get different
  // suggestions.
  const std::string suggested = (QDir::homePath() + "/kel-traffic-" +
                                 QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss") + ".log")
                                    .toStdString();
  const auto name = FPrompts.SaveFileName(kTrafficLogCaption, kTrafficLogFilter, suggested);
  if (name) Hooks.StartTrafficLog(*name);
}

void TfrmAdvanced::Button1Click() {
  if (FPrompts.Message(TMsgType::Confirmation, kRestoreDefaultsCaption, kRestoreDefaultsQuestion,
                       TMsgButtons::YesNoDefaultNo) != TMsgResult::Yes)
    return;
  {
    // The inner block ends the operation and the wait cursor before the closing message is shown.
    // If RestoreDefaults throws, both still end and the message of success is skipped.
    const TOperation operation(*FOperations);
    TWaitCursor cursor;
    RestoreDefaults(*FRouter, *FModel);
  }
  FPrompts.Message(TMsgType::Plain, kApplicationTitle, kDefaultsRestored);
}

void TfrmAdvanced::btnFirmwareClick() {
  if (Hooks.OpenFirmware) Hooks.OpenFirmware();
}

void TfrmAdvanced::btnLoadSCFClick() {
  const auto name = ChooseConfigurationToLoad(FPrompts, FState, kOpenCaption);
  // A cancelled choice leaves the dialog open. Otherwise the name must be stored before done(),
  // because the caller acts on the result code and the name together.
  if (!name) return;
  FFileName = *name;
  done(kLoadFile);
}

void TfrmAdvanced::btnCreateSCFClick() {
  // The chooser asks before an existing file is replaced. The change flags are the main
  // window's to clear, once the file has been written.
  const auto name = FPrompts.SaveFileName(kSaveCaption, kSCFFileFilter, "");
  if (!name) return;
  FFileName = *name;
  done(kSaveFile);
}

void TfrmAdvanced::Button2Click() {
  if (Hooks.OpenSummary) Hooks.OpenSummary();
}

void TfrmAdvanced::btnCustomEQClick() {
  if (Hooks.OpenCustomEQ) Hooks.OpenCustomEQ();
}

void TfrmAdvanced::btnIRModulationClick() {
  if (!Hooks.ChooseIRModulation) return;
  // The dialog's value is taken and the router options count as changed whatever the user did
  // there: it may have been cancelled, and then gives the value it was opened with.
  FState.IRModulation = static_cast<uint16_t>(Hooks.ChooseIRModulation(FState.IRModulation));
  FState.RouterOptionsChanged = true;
}

void TfrmAdvanced::btnBackupsClick() {
  if (!Hooks.ChooseBackup) return;
  // The argument is true only with a router bound, as a restore writes into the connected system.
  const auto file = Hooks.ChooseBackup(FBinding == TBinding::Router);
  if (!file) return;
  FFileName = *file;
  done(kRestoreBackup);
}

void TfrmAdvanced::btnHandoverPackClick() {
  if (Hooks.OpenHandoverPack) Hooks.OpenHandoverPack();
}

void TfrmAdvanced::btnSitesClick() {
  if (!Hooks.ChooseFromSites) return;
  const auto choice = Hooks.ChooseFromSites(FBinding == TBinding::Router);
  if (!choice) return;
  FFileName = choice->File;
  // A site choice leaves by the same codes as the Backups and Load buttons, so the caller handles
  // it without knowing where the file was picked.
  done(choice->Kind == TSitesChoice::TKind::Restore ? kRestoreBackup : kLoadFile);
}

void TfrmAdvanced::btnVolumeTableClick() {
  // Both pointers can be used here because Handle has checked FModel, and Execute sets and clears
  // FRouter along with it.
  if (VolumeTable) VolumeTable->Execute(*FRouter, FModel->FControllers);
}

}  // namespace kel
