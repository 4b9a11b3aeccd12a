// The main window: the page icons, the banner, the pages, the two-panel status bar, start-up,
// connecting to a router or binding to a configuration file, and the save prompts on closing.
// It holds a session (the router interface, the line to it, the system model) and presents it.
#pragma once

#include "base/TrNoop.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Prompts.h"
#include "base/Timing.h"
#include "config/SystemConfigFile.h"
#include "flows/Backups.h"
#include "flows/ConfigurationCheck.h"
#include "flows/Operation.h"
#include "flows/Session.h"
#include "flows/SystemConnect.h"
#include "ir/IRSystem.h"
#include "line/Line.h"
#include "model/AppState.h"
#include "model/SystemModel.h"
#include "report/HandoverPack.h"
#include "router/RouterInterface.h"
#include "serial/PortName.h"
#include "serial/TkxSerial.h"
#include "ui/common/FileDialogFolders.h"
#include "ui/common/QtEventPump.h"
#include "ui/common/UserSettings.h"
#include "ui/shell/TfrmSites.h"
#include "ui/transfers/FirmwareLabels.h"

class QCheckBox;
class QFont;
class QFontMetrics;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QStackedWidget;
class QTimer;
class QTreeWidget;

namespace kel {

class TSiteBook;
class TDialogs;
class TStatusPanels;

// What the window needs from outside; the services are used for its whole life.
struct TForm1Services {
  TUserPrompts& Prompts;
  TTiming& Timing;  // every time-out and pause
  TAppState& State;
};

struct TForm1Options {
  QStringList Arguments;            // the command line, program path included
  std::function<void()> Terminate;  // ends the application; empty: leaves the event loop
  bool StartupTimer = true;         // run the connection loop 1.5 s after creation
  TPortName Port;                   // preset port (a device is also offered by the port dialog)
  // Nothing told the port (no --port, never connected, no single adapter found): the port dialog
  // asks for it before the first connection is offered, rather than COM1 on a guess.
  bool PortUnknown = false;
  TSerialTimeouts SerialTimeouts;  // the port's line settings; tests shorten the read interval
  // Answers the connection dialog instead of showing it; nothing: show the dialog.
  std::function<std::optional<int>()> ConnectChoice;
  std::function<void()> AfterStartup;  // the start-up timer's work is done
  // A router was connected on this port (the program remembers it for the next start).
  std::function<void(const TPortName& port)> ConnectedOnPort;
  // Nobody is there to answer a dialog: a router that needs a forced firmware upgrade is
  // reported and the application ends without opening the firmware dialog.
  bool Unattended = false;
  // The user's settings (review before a write, backups) in a file of their own; empty: the
  // application's settings.
  QString SettingsFile;
  // A configuration file named on the command line: the start binds the window to it as
  // "Load data from an existing System Configuration File" does (the dialog follows when it
  // cannot be read).
  std::string ConfigFile;
  // Lines for the status log once the window exists (the user's folders moved over, ...).
  std::vector<std::string> StartupNotes;
  // The user manual's folder; empty: the one installed with the program (or the source tree's).
  QString ManualFolder;
};

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 632;
  static constexpr int kClientHeight = 496;
  static constexpr const char* kVersionText = "2.0.0 (Build 188)";
  static constexpr const char* kNotConnected = KEL_TR_NOOP("kel::Messages", "Not Connected");
  static constexpr const char* kRouterVersionUnknown =
      KEL_TR_NOOP("kel::Messages", "Not Available");
  static constexpr const char* kStopTransferCaption =
      KEL_TR_NOOP("kel::Messages", "Transfer Under Way");
  static constexpr const char* kStopTransfer = KEL_TR_NOOP(
      "kel::Messages",
      "KEL Config is still writing to the system. Stop after the current step and exit? The "
      "table or controller under way is finished first (a firmware load always runs to its "
      "end), and what was written is listed.");
  static constexpr const char* kStopConnectingCaption =
      KEL_TR_NOOP("kel::Messages", "Stop Connecting?");
  static constexpr const char* kStopConnecting = KEL_TR_NOOP(
      "kel::Messages",
      "KEL Config is still reading the router. Stop after the current table and exit? Nothing "
      "read so far is kept.");

  TForm1(TForm1Services services, TForm1Options options, QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Handlers and operations ---
  void tmrStartupTimer();
  void ConnectToSystem();
  void MenuClick(QObject* sender);
  void RefreshConnectStatus();
  // A lost line (Reconnect.cpp): the status panel and log say so and the router page offers
  // Reconnect; Reconnect opens the port afresh, reads the system and offers the edits not yet
  // written, which it keeps.
  void ShowLineLost();
  void Reconnect();
  bool LineLostShown() const { return FLineLost; }
  // Status panel 0 is green only while a router answers on an open line (or a file is bound).
  bool ShownConnected() const { return FConnected && !FLineLost; }
  bool ClosesWhenIdle() const { return FCloseWhenIdle; }
  void StatusMessage(const std::string& text);
  void ClearStatusMessage();
  void FillInputList(bool showInactive);
  void FillControllerList();
  void ShowExpansionModules();
  // The expansion modules page (ModulesPage.cpp): the Configure button of the bay in the
  // sender's tag opens its module's settings; nothing before a module list exists.
  void btnBayAconfigureClick(QObject* sender);
  // The IR module window for a RAX-232 (also offline, bay A of a configuration file): calls
  // OnOpenIRModuleWindow, which the window's owner connects to the IR window.
  void OpenIRModuleWindow(TExpansionModule& module);
  std::function<void(TExpansionModule&)> OnOpenIRModuleWindow;
  // Saving (Saving.cpp). The sender decides whether the controllers are offered an update
  // afterwards (only when it is btnSaveSourceTable). False when a save or upload was tried and
  // did not succeed (it has been reported).
  bool btnSaveSourceTableClick(QObject* sender);
  void btnUpdateControllersClick(QObject* sender);
  void btnSendRouterClick();
  void Button8Click();
  void btnAdvancedClick();

  // The inputs page (InputsPage.cpp).
  void lvInputsDblClick();  // also "Modify Input..."
  void btnMoveDownClick();
  void btnMoveUpClick();
  // The controllers page (ControllersPage.cpp).
  void lvControllersDblClick();  // also "Modify Controller..."
  void Button5Click();           // "Monitoring..."

  // --- State ---
  TSession& Session() { return FSession; }
  TRouterInterface& Router() { return FSession.Router(); }
  // The memory image the tables are read into, built in and sent from.
  TRouterImage& Image() { return FSession.Image(); }
  TSystemModel& Model() { return FSession.Model; }
  // The IR device slots and icons, kept for the whole run.
  TIRSystem& IR() { return FIR; }
  bool Connected() const { return FConnected; }
  const TPortName& Port() const { return FPort; }
  const std::string& ConfigFileName() const { return FConfigFileName; }
  const std::string& RouterVersion() const { return FSession.RouterVersion; }
  const std::string& CommVersion() const { return FSession.CommVersion; }
  bool Demo() const { return FDemo; }
  bool NoUpgrade() const { return FNoUpgrade; }
  bool NoSuck() const { return FNoSuck; }
  bool Busy() const { return FSession.Operations.Busy(); }
  int MenuTag() const { return FMenuTag; }
  const TkxSerial* Serial() const { return FSession.Line().Port(); }
  const TLine& Line() const { return FSession.Line(); }
  const TFirmwareLabels& FirmwareLabels() const { return FFirmwareLabels; }
  QString PanelText(int panel) const;
  QString ShownPanelText(int panel) const;  // shortened to the panel's width, with an ellipsis
  // Where a status panel's text is drawn: 2 pixels right of and 6 below the panel's corner, or
  // higher when the font would not fit below that.
  static QRect StatusTextRect(const QRect& panel, const QFontMetrics& metrics);
  QFont StatusFont(int panel) const;  // bold for panel 0

  // --- Line traffic log ("Record line traffic" in the advanced options, kelconfig --log) ---
  // Records every byte the router interface sends and receives, with the operation in progress,
  // in fileName (created, or emptied when it is a regular file); a log already running is
  // stopped first. The status log shows where it goes, or why it cannot: then false.
  bool StartTrafficLog(const std::string& fileName);
  // Writes out and closes the log, telling the status log where it is (and when it could not be
  // written whole). Nothing when none runs.
  void StopTrafficLog();
  bool RecordingTraffic() const { return FSession.Line().RecordingTraffic(); }

  // The dialogs, created once after the window.
  TDialogs& Dialogs() { return *FDialogs; }

  // --- Help (HelpMenu.cpp): the Help button on the banner (Alt+H) and its menu ---
  // The user manual in a window of its own (F1), at `page` (its contents when empty).
  void ShowManual(const QString& page = {});
  void ShowStatusLog();  // also Ctrl+click on the status bar
  void ShowAbout();
  QString ManualFolder() const;

  // --- Keyboard (Keyboard.cpp) ---
  // Ctrl+1..5 act as the page icons (Exit among them), Ctrl+Tab / Ctrl+Shift+Tab step through
  // the four pages; the focus goes to the page's first control.
  void ChoosePageByKey(int tag);
  void StepPage(int step);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TConnectResult { Retry, Connected, Terminated };

  void CreateControls();  // the window as designed
  QWidget* CreateWelcomePage();
  QWidget* CreateRouterPage();
  QWidget* CreateInputsPage();
  QWidget* CreateControllersPage();
  QWidget* CreateModulesPage();
  void CreateDialogs();
  void CreateHelp();      // HelpMenu.cpp
  void CreateKeyboard();  // Keyboard.cpp: shortcuts, focusable page icons, mnemonics, names
  // A page icon chosen by Space or Return: as a click on it.
  void ActivatePageIcon(int tag);
  void ConnectInputsPage();
  void ConnectControllersPage();
  void ConnectModulesPage();
  TInput* SelectedInput() const;
  void MoveSelectedInput(bool down);
  // A connected router that has status blocks, and the controller behind it.
  bool LiveStateAvailable(const TVOK& controller) const;
  void FormCreate();
  void FormShow();
  void FormKeyDown(int key);
  bool FormClose();  // true: the window may close
  void CloseWhenIdle(bool yes);
  void ReadSwitches(const QStringList& arguments);
  void StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect);
  void StatusBar1MouseDown(Qt::KeyboardModifiers modifiers);
  void SetPanel0(const QString& text);
  void ShowPage(QWidget* page);
  void Terminate();
  // Runs a handler's work; an exception is shown in an error box and the application goes on.
  void Guarded(const std::function<void()>& work);

  // Connecting (ConnectToSystem.cpp).
  int ChooseConnection();
  TConnectResult ConnectToRouter();
  void OpenPort();
  // Puts the window back as it started (caption, router version, status panel 0), shows the
  // reason in status panel 1 and the log, and (when tell) in a message box.
  void ConnectFailed(TMsgType type, const std::string& caption, const std::string& message,
                     bool tell = true);
  QString StartCaption() const;
  // The connected router in the caption, the router page and the firmware labels.
  void ShowConnection(const TConnection& connection);
  // The step's message, then the router firmware dialog with the step's file; the application
  // ends afterwards.
  void ForcedUpgrade(const TUpgradeStep& step);
  void SetFirmwareLabels();
  // Binds the window to a new file, or to a file loaded whole; false when loading failed (told
  // to the user), and then nothing has changed.
  bool BindToFile(const std::string& fileName, bool loaded);

  // Saving (Saving.cpp).
  bool SaveToFile(const std::string& fileName, TSCFWriteOrder order);
  // Step one of every save: the status message cleared, the model built into the image.
  void PrepareSave();
  // Bound to a file: the whole configuration written to it; the flags cleared when it was.
  bool SaveToBoundFile();
  // The sources and controllers of a configuration file over the model; told when it failed.
  bool LoadSourcesAndControllersFrom(const std::string& fileName);
  void ConnectSavingButtons();
  // The safety net (Backups.cpp in shell): what the system held when last read or written, the
  // backup before a write, the review before one, restoring a backup.
  TFlowResult BackUpBeforeWrite(TWriteKind what);
  // The site book (SiteOnConnect.cpp): the old backups folder imported once at start; the site
  // of the system matched after a connect (the session's, named in status panel 0).
  void ImportOldBackupsOnce();
  // What a write would change against what the system holds, as the review lists it.
  std::vector<TDifference> ChangesAgainstSystem() const;
  // A save of the tables for the site's history: what it changed and, once the router holds
  // it, the site's fingerprint moved to it.
  void RecordSaveForSite(const std::vector<TDifference>& changes, bool ok);
  // A configuration file saved or loaded, or a traffic log started, while the site is known.
  enum class TSiteFileKind { ConfigurationSaved, ConfigurationLoaded, TrafficLog };
  void RecordFileForSite(TSiteFileKind kind, const std::string& fileName);
  // A firmware load into the site's history: the file's checksum and the version before; the one
  // after is filled in at the next connect (IdentifySite).
  void RecordFirmwareForSite(const std::string& what, const std::string& fileName);
  // The session's site's firmware records still waiting for the versions after take the ones
  // the system shows now.
  void CompleteFirmwareForSite(TSiteBook& book);
  void IdentifySite();
  // The Sites window, from the router page and the advanced options; what it chose for the
  // window to do (restore through the normal save, or load) comes back.
  std::optional<TSitesChoice> ChooseFromSites(bool canRestore);
  void btnSitesClick();
  // Status panel 0 while connected, with the site once known.
  void ShowConnectedPanel();
  // The write after the last backup failed: the backup is marked so and told in the status log
  // with how to restore it.
  void TellBackupOfFailedWrite();
  bool ReviewBeforeWrite(const std::string& action);
  // What the configuration check finds in the model and, once loaded, the IR devices.
  std::vector<TFinding> Findings() const;
  // `verified`: the tables were read twice alike, or are what a save sent (its sectors' checksums
  // checked by the transfer).
  void RememberSystem(bool verified) { FSession.RememberSystem(verified); }
  void RestoreBackup(const std::string& fileName);

  TForm1Options FOptions;
  // Before the prompts: file choosers start in the folder their kind was last chosen in.
  std::unique_ptr<TUserSettings> FUserSettings;
  // What the hand-over pack shows: the model, its tables (kept in FPackImage while the pack is
  // written), the IR configuration and the versions.
  THandoverPackContent HandoverPackContent();
  TRouterImage FPackImage;
  // The PGX-11's and BLX3's settings as their dialogs last read or sent them, by bay.
  std::map<int, std::vector<std::string>> FModuleSettings;
  TFolderRememberingPrompts FFilePrompts;
  TUserPrompts& FPrompts;  // FFilePrompts: every dialog's messages and file choosers
  TTiming& FTiming;
  TAppState& FState;
  TQtEventPump FPump;
  std::unique_ptr<TDialogs> FDialogs;

  bool FConnected = false;
  bool FLineLost = false;  // the line went and no reconnect has succeeded since
  TPortName FPort;
  // The router interface and its line, the model, the versions, the last read, the operation
  // token.
  TSession FSession;
  std::string FConfigFileName;
  int FMenuTag = -1;
  std::unique_ptr<TIconFolderStore> FIconFolderStore;
  TIRSystem& FIR = FSession.IR;
  bool FDemo = false;
  bool FNoUpgrade = false;
  bool FNoSuck = false;
  bool FCustomEQUnreadable = false;  // CUSTOMEQ.TXT is there but could not be loaded
  bool FTerminated = false;
  bool FReviewed = false;  // the review of this click was shown
  // A connect is running, and the user asked to stop it (closing the window meanwhile).
  bool FConnecting = false;
  bool FStopConnecting = false;
  // Asked to exit during a transfer: the window closes (with its usual questions) once it ends.
  bool FCloseWhenIdle = false;
  bool FStopTransfer = false;  // asked on closing: transfers end at their next safe point
  QTimer* FCloseWhenIdleTimer = nullptr;
  // The router firmware dialog of the forced upgrade chain is open: the router cannot be read.
  bool FForcedUpgrade = false;
  // The backup written before the write now under way, and its folder.
  std::optional<TBackupEntry> FLastBackup;
  std::string FLastBackupFolder;  // the site book's, when FLastBackupInBook is its number
  long long FLastBackupInBook = 0;
  TFirmwareLabels FFirmwareLabels;

  // Controls.
  QWidget* pnlLeftIcons;
  QLabel* Image3;
  QWidget* pnlRouter;
  QWidget* pnlInputs;
  QWidget* pnlControllers;
  QWidget* pnlUpgrade;
  QWidget* pnlExit;
  QLabel* imgRouter;
  QLabel* imgRouterDown;
  QLabel* imgInputs;
  QLabel* imgInputsDown;
  QLabel* imgControllers;
  QLabel* imgControllersDown;
  QLabel* imgUpgrade;
  QLabel* imgUpgradesDown;
  QLabel* imgExit;
  QWidget* pnlTopIcons;
  QLabel* Image2;
  QStackedWidget* PageControl1;
  QWidget* tabWelcome;
  QWidget* tabRouter;
  QWidget* tabInputs;
  QWidget* tabControllers;
  QWidget* tabModules;
  QLabel* Image1;
  QLabel* lblVersion;
  QLabel* lblRouterVersion;
  QLabel* lblSerialNumber;
  QPushButton* btnAdvanced;
  QPushButton* Button8;
  QPushButton* btnSendRouter;
  QPushButton* btnReconnect;
  QPushButton* btnSites;  // "Sites...", on the router page
  QLabel* Label33;
  QLabel* Label15;
  QLabel* lblPagingOptions;
  QCheckBox* cbRoutePages;
  QCheckBox* cbReceivePages;
  QTreeWidget* lvInputs;
  QPushButton* Button2;
  QPushButton* btnMoveDown;
  QPushButton* btnMoveUp;
  QCheckBox* cbShowInactive;
  QPushButton* btnSaveSourceTable;
  QPushButton* Button1;
  QTreeWidget* lvControllers;
  QPushButton* Button9;
  QPushButton* Button5;
  QPushButton* btnUpdateControllers;
  QLabel* Label34;
  QPushButton* Button10;
  std::array<QLabel*, 4> lblBayName;
  std::array<QLabel*, 4> lblBayVersion;
  std::array<QPushButton*, 4> btnBayConfigure;
  QPushButton* Button17;
  TStatusPanels* StatusBar1;
  QTimer* tmrStartup;
  QPushButton* btnHelp = nullptr;
};

}  // namespace kel
