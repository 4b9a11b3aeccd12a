// "Advanced Options", reached from every page's "Advanced..." button: restoring the defaults,
// loading and saving configuration files, and the firmware, custom EQ, IR modulation, summary and
// volume table dialogs.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "base/Prompts.h"
#include "flows/Operation.h"
#include "model/SystemModel.h"
#include "router/RouterInterface.h"
#include "ui/shell/TfrmSites.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kel {

class TfrmVolumeTable;

// The dialogs this one opens that live elsewhere; a button whose hook is empty does nothing.
struct TAdvancedHooks {
  std::function<void()> OpenFirmware;                  // "Upgrade Firmware"
  std::function<void()> OpenCustomEQ;                  // "Set Custom Zone Equalization"
  std::function<int(int current)> ChooseIRModulation;  // the value the dialog ends with
  std::function<void()> OpenSummary;                   // "Show Configuration Summary"
  std::function<void()> OpenHandoverPack;              // "Hand-over Pack..."
  // "Record line traffic": whether a log is being written, start one (false: not started, the
  // reason told), stop it.
  std::function<bool()> RecordingTraffic;
  std::function<bool(const std::string& fileName)> StartTrafficLog;
  std::function<void()> StopTrafficLog;
  // "Backups...": the configuration file of the backup to restore, chosen and confirmed there;
  // restoring is offered only with `canRestore` (connected to a router).
  std::function<std::optional<std::string>(bool canRestore)> ChooseBackup;
  // "Sites...": a backup of a site to restore (Restore) or its last configuration to load
  // (Open), chosen there.
  std::function<std::optional<TSitesChoice>(bool canRestore)> ChooseFromSites;
};

// What the application is bound to; it decides which buttons are offered.
enum class TBinding { None, Router, File };

class TfrmAdvanced : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClosed = 1;           // "Close"
  static constexpr int kLoadFile = 100;       // FileName() is to be loaded
  static constexpr int kSaveFile = 101;       // FileName() is to be written
  static constexpr int kRestoreBackup = 102;  // FileName() is a backup to load and save

  TfrmAdvanced(TUserPrompts& prompts, TAppState& state, QWidget* parent = nullptr);

  // Shows the dialog for the model and the router; returns kClosed, kLoadFile or kSaveFile.
  // `operations` is held while the dialog itself talks to the router.
  int Execute(TRouterInterface& router, TSystemModel& model, TOperationToken& operations,
              TBinding binding);
  // The file chosen for kLoadFile or kSaveFile.
  const std::string& FileName() const { return FFileName; }

  TAdvancedHooks Hooks;
  TfrmVolumeTable* VolumeTable = nullptr;

  QPushButton* Button1;  // "Restore KD-40 Defaults"
  QPushButton* btnFirmware;
  QPushButton* btnLoadSCF;
  QPushButton* btnCreateSCF;
  QPushButton* Button2;  // "Show Configuration Summary", hidden
  QPushButton* btnIRModulation;
  QPushButton* btnCustomEQ;
  QPushButton* btnVolumeTable;   // hidden
  QPushButton* btnBackups;       // "Backups..."
  QPushButton* btnHandoverPack;  // "Hand-over Pack..."
  QPushButton* btnSites;         // "Sites..."
  QPushButton* Button3;          // "Close"
  QCheckBox* cbRecordTraffic;    // "Record line traffic"
  // The explanation beside each button, in the same order.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;   // beside "Record line traffic"
  QLabel* Label10;  // beside "Backups..."
  QLabel* Label11;  // beside "Hand-over Pack..."
  QLabel* Label12;  // beside "Sites..."

  // Escape: as "Close", but not while the router is being asked.
  void reject() override;

 private:
  void Button1Click();
  void btnFirmwareClick();
  void btnLoadSCFClick();
  void btnCreateSCFClick();
  void Button2Click();
  void btnCustomEQClick();
  void btnIRModulationClick();
  void btnVolumeTableClick();
  void cbRecordTrafficClick();
  void btnBackupsClick();
  void btnHandoverPackClick();
  void btnSitesClick();
  void ShowRecording();
  // Connects a button to its handler: guarded, and ignored while the router is being asked.
  void Handle(QPushButton* button, void (TfrmAdvanced::*handler)());
  bool Busy() const { return FOperations && FOperations->Busy(); }

  TUserPrompts& FPrompts;
  TAppState& FState;
  TRouterInterface* FRouter = nullptr;
  TSystemModel* FModel = nullptr;
  TOperationToken* FOperations = nullptr;
  std::string FFileName;
  TBinding FBinding = TBinding::None;
};

}  // namespace kel
