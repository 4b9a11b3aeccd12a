/*
 * Builds the main window's wiring and carries its start-up, page switching, status bar, lists and
 * closing. The constructor creates the controls, puts the state at its defaults, then makes the
 * dialogs and hands them callbacks into the session. A start-up timer then runs the connection and
 * refills the lists from the model. Handlers share the session's operation token through Busy(),
 * which makes F5 do nothing and turns closing into a request to stop while an operation runs. The
 * change flags in FState decide which questions FormClose asks before the window may go.
 */
#include "ui/shell/kser.h"
#include <QCoreApplication>
#include "base/TrNoop.h"

#include "base/Paths.h"
#include "base/ProgramVersion.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "flows/SystemConnect.h"
#include "router/TrafficLog.h"
#include "ui/common/DialogKit.h"
#include "ui/common/IconDecoder.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/WindowText.h"
#include "ui/ir/TfrmFlashRAXVOK.h"
#include "ui/ir/TfrmIRDesign.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/ir/TfrmIRModulation.h"
#include "ui/ir/TfrmIRTest.h"
#include "ui/ir/TfrmVOKPreview.h"
#include "ui/modules/TfrmBLX3.h"
#include "ui/modules/TfrmCustomEQ.h"
#include "ui/modules/TfrmHandoverPack.h"
#include "ui/modules/TfrmPGX11.h"
#include "ui/modules/TfrmShowConfigSummary.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/TfrmBackups.h"
#include "ui/shell/TfrmControllerConfig.h"
#include "ui/shell/TfrmSelectPort.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/transfers/TfrmFlash.h"
#include "ui/transfers/TfrmFlashVOK.h"
#include "ui/transfers/TfrmLoadRAXFirmware.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"
#include "ui/transfers/TfrmLoadXilinxFirmware.h"

namespace kel {

namespace {

constexpr int kStartupDelay = 1500;  // ms after creation before the connection loop runs
const QColor kConnectedColour(0, 200, 0);
// How often a window asked to exit during a transfer looks whether it has ended.
constexpr int kCloseWhenIdlePollMs = 100;
const QColor kNotConnectedColour(230, 0, 0);

// Trim in dB as the list shows it: rounded to two significant digits, one decimal.
QString TrimText(float trim) {
  double value = trim;
  if (value != 0) {
    const double scale = std::pow(10.0, 1 - std::floor(std::log10(std::fabs(value))));
    value = std::round(value * scale) / scale;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

QString LocationText(const TInput& input) {
  switch (input.Kind) {
    case ikNIV:
      return QString("NIV-%1").arg(input.Number);
    case ikVOK:
      // 64 is the code just before "A", so number 1 gives "VOK-A" and number 3 gives "VOK-C";
      // numbering starts at 1.
      return QString("VOK-") + QChar(64 + input.Number);
    case ikExpansion:
      return "EXP";
    case ikRouter:
      return QCoreApplication::translate("kel::kser", "Router");
    case ikGeneric:
      break;
  }
  return "";
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here.
// FOptions must come first because the settings read its file name after the argument was moved
// from, FUserSettings before FFilePrompts, and FPump before FSession.
TForm1::TForm1(TForm1Services services, TForm1Options options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint),
      FOptions(std::move(options)),
      FUserSettings(FOptions.SettingsFile.isEmpty()
                        ? std::make_unique<TUserSettings>()
                        : std::make_unique<TUserSettings>(FOptions.SettingsFile)),
      FFilePrompts(services.Prompts, *FUserSettings, services.State.ProgramFolder),
      FPrompts(FFilePrompts),
      FTiming(services.Timing),
      FState(services.State),
      FSession(services.Timing, FPump, services.State) {
  // The control pointers have almost no initial values in the header, so nothing may touch a
  // control before this call. The connects below and FormCreate all dereference them.
  CreateControls();
  StatusBar1->OnDrawPanel = [this](QPainter& painter, int panel, const QRect& rect) {
    StatusBar1DrawPanel(painter, panel, rect);
  };
  StatusBar1->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    StatusBar1MouseDown(modifiers);
  };
  ConnectSavingButtons();
  connect(cbShowInactive, &QCheckBox::toggled, this, [this](bool on) { FillInputList(on); });
  connect(lvInputs, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Refilling the list clears the selection and can bring this handler here with nothing
    // selected. The move buttons then stay as they were; they are only switched on here, not off.
    if (!lvInputs->selectedItems().isEmpty()) {
      btnMoveDown->setEnabled(true);
      btnMoveUp->setEnabled(true);
    }
  });
  connect(tmrStartup, &QTimer::timeout, this, &TForm1::tmrStartupTimer);
  ConnectInputsPage();
  ConnectControllersPage();
  ConnectModulesPage();

  // Sets the state that the following steps build on, including a default port that is replaced
  // straight after. CreateDialogs needs the final FPort, because it passes the port's device to
  // the port dialog.
  FormCreate();
  // A port named on the command line replaces the default COM1.
  FPort = FOptions.Port;
  CreateDialogs();
  CreateKeyboard();
  CreateHelp();
  // Comes after CreateDialogs because StatusMessage adds to the log window only once the dialogs
  // exist.
  for (const std::string& note : FOptions.StartupNotes) StatusMessage(note);
  ImportOldBackupsOnce();
  if (FCustomEQUnreadable) {
    // A damaged list keeps the curves before the fault; the problem says how many.
    const bool none = !FState.CustomEQList || FState.CustomEQList->size() <= 1;
    // Told here and not in FormCreate, where the failure is found, because the log window does not
    // exist yet at that point.
    StatusMessage((none ? tr("No custom EQ curves: ").toStdString() : "") + FState.CustomEQProblem);
  }
  // Key preview: the window sees every key pressed in it before the focused control does.
  qApp->installEventFilter(this);

  if (FOptions.StartupTimer) {
    // The length is asked of FTiming instead of using the constant directly, and is cut to the
    // whole milliseconds that QTimer takes.
    const auto delay =
        std::chrono::duration_cast<std::chrono::milliseconds>(FTiming.Length(kStartupDelay));
    tmrStartup->start(static_cast<int>(delay.count()));
  }
}

TForm1::~TForm1() {
  // The filter covers the whole application, so it goes first: no event may reach eventFilter
  // while the members it uses are being destroyed.
  qApp->removeEventFilter(this);
  FSession.Line().Release();  // the reader thread stops before the router it feeds goes away
  // Calls the line's own stop and not this class's StopTrafficLog, which would write status
  // messages and pump events in a window that is being torn down.
  FSession.Line().StopTrafficLog();
}

bool TForm1::StartTrafficLog(const std::string& fileName) {
  StopTrafficLog();
  try {
    // The earlier log has already been stopped by now, so a failure here leaves no recording
    // running. Only ETrafficLogError is turned into a status message; other exceptions go on to
    // the caller.
    FSession.Line().StartTrafficLog(fileName, "kelconfig " + std::string(ProgramVersion()));
  } catch (const ETrafficLogError& e) {
    StatusMessage(e.what());
    return false;
  }
  StatusMessage(MessageWith(tr("Recording line traffic in %1."),
                            {std::filesystem::absolute(fileName).lexically_normal().string()}));
  RecordFileForSite(TSiteFileKind::TrafficLog, fileName);
  return true;
}

void TForm1::StopTrafficLog() {
  // The returned pointer keeps the log object alive after the line has let go of it, so its file
  // name and any write error can still be read. It is null when no log was running, and then
  // nothing is reported.
  const std::shared_ptr<TTrafficLog> log = FSession.Line().StopTrafficLog();
  if (!log) return;
  const std::string where = std::filesystem::absolute(log->FileName()).lexically_normal().string();
  if (const std::string error = log->WriteError(); !error.empty())
    StatusMessage(MessageWith(tr("%1 The log in %2 is incomplete."), {error, where}));
  else
    StatusMessage(MessageWith(tr("Line traffic recorded in %1."), {where}));
}

// Fills in FIR before the dialogs are built on it, then connects each dialog to the session
// through callbacks. The callbacks capture this window, so they look up the router, image and
// model when they run, not when they are set.
void TForm1::CreateDialogs() {
  FIR.ProgramFolder = FState.ProgramFolder;
  // Without a data folder the user icon folder is left as it was, so that no path is built from an
  // empty base.
  if (!FState.Folders.Data().empty())
    FIR.UserIconFolder = JoinPath(FState.Folders.Data(), KEL_TR_NOOP("kel::Messages", "Icons"));
  FIR.Decoder = QtIconDecoder();
  // The window owns the store; FIR is handed only the raw pointer on the next line.
  FIconFolderStore = std::make_unique<TQtIconFolderStore>();
  FIR.FolderStore = FIconFolderStore.get();
  FDialogs = std::make_unique<TDialogs>(*this, FPrompts, FState, FIR);
  FDialogs->frmSelectPort->SetExtraDevice(FPort.Device());
  // New router, FPGA or RAX-232 firmware runs only after a power cycle: the program ends.
  const std::function<void()> terminate = [this] { Terminate(); };
  FDialogs->frmLoadRouterFirmware->OnTerminate = terminate;
  FDialogs->frmLoadXilinxFirmware->OnTerminate = terminate;
  FDialogs->frmLoadRAXFirmware->OnTerminate = terminate;
  // The firmware dialogs get the same operation token that Busy() reads, so the window and the
  // dialogs refer to one common state and not one each.
  for (TFirmwareFileDialog* firmware : std::initializer_list<TFirmwareFileDialog*>{
           FDialogs->frmLoadRouterFirmware, FDialogs->frmLoadXilinxFirmware,
           FDialogs->frmLoadRAXFirmware, FDialogs->frmFlashVOK, FDialogs->frmFlashRAXVOK})
    firmware->Operations = &FSession.Operations;
  for (TFirmwareFileDialog* firmware : std::initializer_list<TFirmwareFileDialog*>{
           FDialogs->frmLoadRouterFirmware, FDialogs->frmLoadXilinxFirmware,
           FDialogs->frmLoadRAXFirmware, FDialogs->frmFlashVOK})
    firmware->OnLoaded = [this](const std::string& what, const std::string& file) {
      RecordFirmwareForSite(what, file);
    };
  FDialogs->frmControllerConfig->LiveStateAvailable = [this](const TVOK& controller) {
    return LiveStateAvailable(controller);
  };

  // What the advanced options open.
  TAdvancedHooks& hooks = FDialogs->frmAdvanced->Hooks;
  hooks.OpenFirmware = [this] {
    FDialogs->frmFlash->Execute(FSession.Router(), FSession.Model.FControllers, FFirmwareLabels);
  };
  hooks.OpenCustomEQ = [this] { FDialogs->frmCustomEQ->Execute(FSession.Model.FCustomEQ); };
  hooks.ChooseIRModulation = [this](int current) {
    // The result is read from the dialog's Value once Execute returns. The current value is
    // narrowed to 16 bits on the way in, so it has to lie between 0 and 65535.
    TfrmIRModulation& modulation = *FDialogs->frmIRModulation;
    modulation.Execute(static_cast<uint16_t>(current));
    return static_cast<int>(modulation.Value);
  };
  // The IR module window brings the controllers' connections up to date before sending to them.
  TfrmIRMain& irWindow = *FDialogs->frmIRMain;
  irWindow.RefreshConnectStatus = [this] { RefreshConnectStatus(); };
  irWindow.StatusLog = [this](const std::string& text) { StatusMessage(text); };
  FDialogs->frmVOKPreview->OnFileProblem = [this](const std::string& text) { StatusMessage(text); };
  // Capturing irWindow by reference refers to the dialog behind it, not to the local name, so the
  // callback can outlive this method. It dereferences the window's router and module, so both must
  // be set when it runs; the same holds for DesignControls.
  irWindow.DefineDevice = [this, &irWindow](int slot) {
    return FDialogs->frmIRTest->ExecuteForSlot(*irWindow.Router(), FIR, slot,
                                               irWindow.Module()->Bay);
  };
  irWindow.DesignControls = [this, &irWindow](int slot) {
    return FDialogs->frmIRDesign->ExecuteForSlot(*irWindow.Router(), slot, irWindow.Module()->Bay);
  };
  // A RAX-232 bay's "Configure..." opens the IR module window on that bay.
  OnOpenIRModuleWindow = [this](TExpansionModule& module) {
    FDialogs->frmIRMain->ShowIRWindow(FSession.Router(), FSession.Image(), FSession.Line().Port(),
                                      FSession.Model.FControllers, FSession.Model.FInputs, module);
  };

  hooks.OpenSummary = [this] { FDialogs->frmShowConfigSummary->Execute(FSession.Image()); };
  hooks.OpenHandoverPack = [this] {
    // The content goes in as a function, not as a value, so it is gathered when the dialog asks
    // for it and not when the dialog opens.
    FDialogs->frmHandoverPack->Execute(*FUserSettings, [this] { return HandoverPackContent(); });
  };
  FDialogs->frmHandoverPack->OpenFile = [](const std::string& fileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fileName)));
  };
  FDialogs->frmHandoverPack->OnWritten = [this](const std::string& fileName) {
    StatusMessage(MessageWith(tr("Hand-over pack saved in %1."), {fileName}));
  };
  // What the module dialogs read or sent, for the pack; a new connection forgets it.
  const auto settingKnown = [this](int bay, const std::string& setting) {
    // The assignment replaces the bay's whole list: a second report for bay 2 leaves one entry,
    // the newer one.
    FModuleSettings[bay] = {setting};
  };
  FDialogs->frmPGX11->OnSettingKnown = settingKnown;
  FDialogs->frmBLX3->OnSettingKnown = settingKnown;
  hooks.RecordingTraffic = [this] { return RecordingTraffic(); };
  hooks.StartTrafficLog = [this](const std::string& fileName) { return StartTrafficLog(fileName); };
  hooks.StopTrafficLog = [this] { StopTrafficLog(); };
  hooks.ChooseBackup = [this](bool canRestore) {
    return FDialogs->frmBackups->Execute(*FUserSettings, canRestore);
  };
  hooks.ChooseFromSites = [this](bool canRestore) { return ChooseFromSites(canRestore); };
  connect(btnSites, &QPushButton::clicked, this, [this] { btnSitesClick(); });
  // Every dialog that writes into the system backs up what it holds first.
  // Closing during a transfer stops it at its next safe point.
  for (TTransferDialog* transfer : findChildren<TTransferDialog*>()) {
    transfer->BeforeWrite = [this](TWriteKind what) { return BackUpBeforeWrite(what); };
    // Read afresh at each call, so an answer given in closeEvent reaches a transfer that is
    // already running.
    transfer->StopAsked = [this] { return FStopTransfer; };
    // An empty identifier tells the dialog that no backup is held.
    transfer->BackupOfTheWrite = [this] { return FLastBackup ? FLastBackup->Id : std::string(); };
  }
}

// The result holds pointers into this window, not copies, apart from the versions and module
// settings. FPackImage is a member for that reason: a local image would be gone when the caller
// reads it. Each call overwrites it, so earlier content then points at the newer tables.
THandoverPackContent TForm1::HandoverPackContent() {
  // The tables as the model stands, edits not yet written included, for the appendix.
  FPackImage = FSession.Image();
  FSession.Model.BuildControllerTables(FPackImage);
  FSession.Model.BuildRouterOptionsTable(FPackImage);
  // The page bitmaps the display draws come with the icon set.
  if (!FIR.IRDevices.empty()) EnsureIconSet(FIR, nullptr);
  THandoverPackContent content;
  content.Model = &FSession.Model;
  content.Image = &FPackImage;
  content.Devices = &FIR.IRDevices;
  content.Library = &FIR.Library;
  content.Icons = FIR.IRIconSet.get();
  content.RouterVersion = FSession.RouterVersion;
  content.CommVersion = FSession.CommVersion;
  content.ModuleSettings = FModuleSettings;
  return content;
}

// Puts the flags, controls, model and custom EQ list into their starting state. It runs before the
// dialogs exist, so it keeps a failed custom EQ load in FState and FCustomEQUnreadable for the
// constructor to report.
void TForm1::FormCreate() {
  FState.SourceTableChanged = false;
  FState.RouterOptionsChanged = false;
  FState.ClearControllersChanged();
  FState.LegacyLayoutPart1 = false;
  FState.LegacyLayoutPart2 = false;

  setWindowTitle(StartCaption());

  for (QPushButton* advanced : {btnAdvanced, Button10, Button17, Button1}) advanced->show();
  btnSendRouter->hide();
  Label15->hide();
  Button8->hide();
  Label33->hide();
  btnSendRouter->setText(tr("Save Router Options"));
  btnUpdateControllers->show();
  Label34->show();
  btnSaveSourceTable->show();

  FPort = TPortName::Com(1);
  FConnected = false;

  // On the reader thread the router's wait has failed already; the status line is the GUI
  // thread's.
  FSession.Line().OnLineLost = [this] {
    // With this window as the context object, Qt runs the call on the window's thread and drops it
    // if the window is destroyed first. Queued also means that the reader thread does not wait for
    // the window.
    QMetaObject::invokeMethod(
        this,
        [this] {
          FSession.Router().ReportLineLost();
          ShowLineLost();
        },
        Qt::QueuedConnection);
  };
  FSession.Router().OnStatusMessage = [this](const std::string& text) { StatusMessage(text); };
  FConfigFileName.clear();

  // Must come before the two fills, which read their rows from the model.
  FSession.Model.CreateDefaultModel();
  FillInputList(true);
  FillControllerList();

  // -1 lies outside the icon tags 2 to 5, so the first MenuClick finds no pressed picture to hide.
  FMenuTag = -1;
  ShowPage(tabWelcome);

  ReadSwitches(FOptions.Arguments);

  FState.CustomEQProblem.clear();
  FCustomEQUnreadable = false;
  const std::string customEQ = FState.ProgramFile("CUSTOMEQ.TXT");
  try {
    LoadCustomEQList(customEQ, FState.CustomEQList);
  } catch (const std::exception& e) {
    // Without the list the custom EQ features find no curves; the chooser says why, and a file
    // that is there but cannot be read is logged at start-up too.
    FState.CustomEQProblem = e.what();
    std::error_code ec;
    // A missing file is an ordinary case and is not logged. The link itself is examined, not its
    // target, so a link whose target is gone still counts as a file that is there.
    FCustomEQUnreadable = std::filesystem::symlink_status(customEQ, ec).type() !=
                          std::filesystem::file_type::not_found;
  }
  // Stands after the catch so that the slots start empty whether or not the list loaded.
  FSession.Model.FCustomEQ.fill(nullptr);
}

void TForm1::ReadSwitches(const QStringList& arguments) {
  // Collected in a fresh object first, so a switch that is absent falls back to its default even
  // if an earlier call had set it.
  TStartupSwitches switches;
  for (const QString& argument : arguments) ReadStartupSwitch(argument.toStdString(), switches);
  FDemo = switches.Demo;
  FNoUpgrade = switches.NoUpgrade;
  FNoSuck = switches.NoSuck;
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; centring then would undo where the user had moved it. A 632 by 496 window on an
  // available area of 1920 by 1040 at the origin goes to 959 - 315 = 644 across and 519 - 247 =
  // 272 down.
  if (!event->spontaneous()) {
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  FormShow();
}

void TForm1::FormShow() {
  btnBayConfigure[0]->setEnabled(true);
}

void TForm1::Guarded(const std::function<void()>& work) {
  kel::Guarded(FPrompts, kApplicationTitle, work);
}

void TForm1::tmrStartupTimer() {
  // Stopped before anything else, because connecting can show dialogs, and their event loops would
  // let a repeating timer enter this method again.
  tmrStartup->stop();
  if (!FConnected) Guarded([this] { ConnectToSystem(); });
  // Also after a failure: the lists must never show inputs or controllers that were replaced.
  CopyInputsToControllers(FSession.Model.FControllers, FSession.Model.FInputs);
  FillInputList(true);
  FillControllerList();
  cbRoutePages->setChecked(FSession.Model.RoutePages);
  cbReceivePages->setChecked(FSession.Model.ReceivePages);
  // Guarded has already dealt with an exception from connecting, so this is reached after a failed
  // connection as well.
  if (FOptions.AfterStartup) FOptions.AfterStartup();
}

void TForm1::Terminate() {
  // Set before the exit is requested: asking the event loop to end returns to the caller, and code
  // still running can then see that the program is ending.
  FTerminated = true;
  if (FOptions.Terminate)
    FOptions.Terminate();
  else
    QCoreApplication::exit(0);  // leaves the event loop without the closing prompts
}

// ---- Pages ----

void TForm1::ShowPage(QWidget* page) {
  PageControl1->setCurrentWidget(page);
}

void TForm1::MenuClick(QObject* sender) {
  auto* picture = qobject_cast<QLabel*>(sender);
  if (!picture) return;
  // Ordered by icon tag, with tag 2 at index 0: tag 4 gives pressed[2], imgControllersDown. The
  // order must match the switch below.
  QLabel* const pressed[] = {imgRouterDown, imgInputsDown, imgControllersDown, imgUpgradesDown};
  // Uses the previous tag, so it has to run before FMenuTag is overwritten. Clicking the icon that
  // is already pressed hides its picture here and shows it again at the end.
  if (FMenuTag >= 2 && FMenuTag <= 5) pressed[FMenuTag - 2]->hide();
  FMenuTag = picture->property("tag").toInt();
  QWidget* page = nullptr;
  switch (FMenuTag) {
    case 2:
      page = tabRouter;
      break;
    case 3:
      page = tabInputs;
      break;
    case 4:
      page = tabControllers;
      break;
    case 5:
      page = tabModules;
      break;
    default:
      return;
  }
  ShowPage(page);
  pressed[FMenuTag - 2]->show();
}

// Being installed on the application, this sees the events of the dialogs too, so each case first
// checks what the event was sent to. Returning true consumes the event, false lets it travel on.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The window check keeps keys typed in other windows from acting here. The key still reaches
    // the focused control, since false is returned.
    if (widget && widget->window() == this) FormKeyDown(static_cast<QKeyEvent*>(event)->key());
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == imgExit) {
      close();
      return true;
    }
    // Both the normal and the pressed picture of each icon are listed, since either may be the one
    // on top when the click comes.
    for (QLabel* picture : {imgRouter, imgRouterDown, imgInputs, imgInputsDown, imgControllers,
                            imgControllersDown, imgUpgrade, imgUpgradesDown}) {
      if (watched == picture) {
        MenuClick(picture);
        return true;
      }
    }
    const std::pair<QWidget*, QWidget*> panels[] = {
        {pnlRouter, tabRouter}, {pnlInputs, tabInputs}, {pnlControllers, tabControllers}};
    // A click on the panel around a picture only changes the page; FMenuTag and the pressed
    // picture stay as they are.
    for (const auto& [panel, page] : panels) {
      if (watched == panel) {
        ShowPage(page);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// F5 does nothing while an operation holds the line. Otherwise it reconnects after a lost line,
// and refreshes the controllers' connections when the line is still there.
void TForm1::FormKeyDown(int key) {
  if (key != Qt::Key_F5 || Busy()) return;
  if (FLineLost)
    Guarded([this] { Reconnect(); });
  else
    Guarded([this] { RefreshConnectStatus(); });
}

// ---- Status bar ----

QString TForm1::PanelText(int panel) const {
  return StatusBar1->PanelText(panel);
}

void TForm1::SetPanel0(const QString& text) {
  // A lost line stays told until a reconnect, whatever the failing operation still says.
  StatusBar1->SetPanelText(
      0, FLineLost ? QString::fromStdString(LineLostPanelText(FPort.Text())) : text);
  StatusBar1->update();  // its colour follows FConnected
}

QFont TForm1::StatusFont(int panel) const {
  QFont font = this->font();
  font.setBold(panel == 0);
  return font;
}

void TForm1::StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect) {
  const QFont font = StatusFont(panel);
  if (panel == 0) {
    // Goes by ShownConnected and not FConnected alone, so a lost line turns the panel red although
    // the connection's details are kept.
    painter.fillRect(rect, ShownConnected() ? kConnectedColour : kNotConnectedColour);
    painter.setPen(Qt::black);
  } else {
    painter.fillRect(rect, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
  }
  painter.setFont(font);
  painter.drawText(StatusTextRect(rect, QFontMetrics(font)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ShownPanelText(panel));
}

QString TForm1::ShownPanelText(int panel) const {
  // The whole text stays in the panel (its tooltip) and in the status log.
  const QFontMetrics metrics(StatusFont(panel));
  // Takes the same font and text rectangle as StatusBar1DrawPanel, so the text is shortened to
  // exactly the width it is drawn in.
  const QRect area = StatusTextRect(StatusBar1->PanelRect(panel), metrics);
  return metrics.elidedText(StatusBar1->PanelText(panel), Qt::ElideRight, area.width());
}

// Measures the offset from the font: in a panel 25 high a font 16 high leaves 9, so the top stays
// at 6; in a panel 19 high only 3 is left and the text starts at 3. A font taller than the panel
// starts at 0, not above it.
QRect TForm1::StatusTextRect(const QRect& panel, const QFontMetrics& metrics) {
  constexpr int kLeftPx = 2;
  constexpr int kTopPx = 6;
  // A font taller than the panel leaves below those 6 pixels is moved up, so that descenders
  // ("Connecting...") are not cut off at the panel's edge.
  const int top = std::max(0, std::min(kTopPx, panel.height() - metrics.height()));
  return QRect(panel.left() + kLeftPx, panel.top() + top, panel.width() - kLeftPx,
               panel.height() - top);
}

void TForm1::StatusBar1MouseDown(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) ShowStatusLog();
}

// The event pump at the end means that other handlers can run inside this call. A closeEvent
// arriving that way can set FStopConnecting or FStopTransfer while the operation that sent the
// message is still going.
void TForm1::StatusMessage(const std::string& text) {
  const QString message = FromMessage(text);
  StatusBar1->SetPanelText(1, message);
  // FDialogs is still null while FormCreate runs; a message sent then reaches the panel only.
  if (FDialogs) FDialogs->frmStatusMessageLog->AddMessage(message);
  // Shown at once, also in the middle of an operation; what the events start is refused.
  Router().Channel().PumpPendingEvents();
}

void TForm1::ClearStatusMessage() {
  StatusBar1->SetPanelText(1, "");
}

// ---- Lists ----

void TForm1::FillInputList(bool showInactive) {
  // Painting is held back until the rows are complete, so the emptied list does not flicker.
  lvInputs->setUpdatesEnabled(false);
  lvInputs->clear();
  for (size_t p = 0; p < FSession.Model.FInputs.size(); ++p) {
    const TInput& input = *FSession.Model.FInputs[p];
    if (!input.Active && !showInactive) continue;
    auto* item = new QTreeWidgetItem(lvInputs);
    // The number is the input's place in the model, not the row: with input 2 inactive and hidden,
    // the list shows 1 and 3.
    item->setText(0, QString::number(p + 1));
    item->setText(1, LocationText(input));
    item->setText(2, FromText(input.Name));
    item->setText(3, TrimText(input.Trim));
    item->setText(4, input.Active ? tr("Yes") : tr("No"));
    // The row keeps the address of the model's own input, not a copy. Once the model's inputs are
    // replaced the list has to be filled again before a row is used.
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&input)));
  }
  lvInputs->setUpdatesEnabled(true);
}

void TForm1::FillControllerList() {
  static const char* const kEightCaptions[] = {
      "A", KEL_TR_NOOP("kel::Messages", "A Sub"), "B", KEL_TR_NOOP("kel::Messages", "B Sub"),
      "C", KEL_TR_NOOP("kel::Messages", "C Sub"), "D", KEL_TR_NOOP("kel::Messages", "D Sub")};
  lvControllers->setUpdatesEnabled(false);
  lvControllers->clear();
  const auto& controllers = FSession.Model.FControllers;
  for (size_t p = 0; p < controllers.size(); ++p) {
    const TVOK& controller = *controllers[p];
    auto* item = new QTreeWidgetItem(lvControllers);
    // Eight controllers are captioned as four letters with a Sub each, so index 3 is "B Sub". With
    // another count each has a letter of its own, so index 3 is "D".
    item->setText(0, controllers.size() == 8 ? QString(kEightCaptions[p])
                                             : QString(QChar(65 + static_cast<int>(p))));
    item->setText(1, FromText(controller.Name));
    item->setText(2, controller.Connected ? tr("Yes") : tr("No"));
    // As in the input list, this address is good only as long as the model keeps that controller
    // object.
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&controller)));
  }
  lvControllers->setUpdatesEnabled(true);
}

void TForm1::ShowExpansionModules() {
  const auto& modules = FSession.Model.FModules;
  // The page has four bays; with a shorter module list it keeps what it showed before.
  if (modules.size() < 4) return;
  for (int bay = 0; bay < 4; ++bay) {
    const TExpansionModule& module = *modules[bay];
    if (module.ModuleType != mtNone) {
      lblBayName[bay]->setText(FromText(module.ModuleName));
      lblBayVersion[bay]->setText(tr("Version: ") + QString::fromStdString(module.Version));
      // A module of unknown type still shows its name and version, but there is no dialog to open
      // for it.
      btnBayConfigure[bay]->setEnabled(module.ModuleType != mtUnknown);
    } else {
      lblBayName[bay]->setText(tr("No Module Installed"));
      lblBayVersion[bay]->setText("");
      btnBayConfigure[bay]->setEnabled(false);
    }
  }
}

// ---- Connection state ----

void TForm1::RefreshConnectStatus() {
  // A window bound to a configuration file has no router to ask.
  if (!FConfigFileName.empty()) return;
  // Holds the session's operation token until the method returns, which also covers an exception
  // from the router.
  TOperation operation(FSession.Operations);
  RefreshConnectedControllers(FSession.Router(), FSession.Model);
  FillControllerList();
}

// Idle, it lets FormClose decide. During a connect or a transfer it only records the user's answer
// and refuses the event, so the window stays until the work has ended. Once the answer is Yes,
// further attempts to close ask nothing more. An exception inside FormClose leaves close false, so
// the window stays open.
void TForm1::closeEvent(QCloseEvent* event) {
  // Not in the middle of a router operation; and a save that failed keeps the window open.
  bool close = false;
  if (!Busy())
    Guarded([&] { close = FormClose(); });
  else if (FConnecting && !FStopConnecting)
    FStopConnecting = FPrompts.Message(TMsgType::Confirmation, kStopConnectingCaption,
                                       kStopConnecting, TMsgButtons::YesNo) == TMsgResult::Yes;
  else if (!FConnecting && !FCloseWhenIdle)
    // The window stays while the program holds the line: hidden, it would hold it unseen.
    // Yes stops the transfer at its next safe point; the window closes once it has ended.
    CloseWhenIdle(FStopTransfer =
                      FPrompts.Message(TMsgType::Confirmation, kStopTransferCaption, kStopTransfer,
                                       TMsgButtons::YesNoDefaultNo) == TMsgResult::Yes);
  if (close)
    event->accept();
  else
    event->ignore();
}

void TForm1::CloseWhenIdle(bool yes) {
  FCloseWhenIdle = yes;
  if (!yes) return;
  // One timer is made at the first Yes and used again for later ones; making it each time would
  // connect the handler more than once.
  if (!FCloseWhenIdleTimer) {
    FCloseWhenIdleTimer = new QTimer(this);
    FCloseWhenIdleTimer->setInterval(kCloseWhenIdlePollMs);
    connect(FCloseWhenIdleTimer, &QTimer::timeout, this, [this] {
      if (Busy()) return;
      FCloseWhenIdleTimer->stop();
      // Cleared before close(), so that if the user cancels the closing questions, a later attempt
      // during another transfer is asked about again.
      FCloseWhenIdle = false;
      FStopTransfer = false;  // a save offered on closing runs whole
      close();
    });
  }
  FCloseWhenIdleTimer->start();
}

// Asks at most one chain of questions, chosen by where the edits live: a bound file, controllers
// that lag behind the router, or edits the router does not hold. Returning true lets the window
// close, so after a failed save the answer has to be false.
bool TForm1::FormClose() {
  if (!FState.SourceTableChanged && !FState.RouterOptionsChanged && !FState.ControllersChanged)
    return true;

  if (!FConfigFileName.empty()) {
    const TMsgResult answer =
        FPrompts.Message(TMsgType::Confirmation, KEL_TR_NOOP("kel::Messages", "Save Changes?"),
                         MessageWith(tr("Do you want to write your changes to the file \"%1\" "
                                        "before exiting?"),
                                     {FConfigFileName}),
                         TMsgButtons::YesNo);
    // A save that failed keeps the window open, so the changes are not lost with it.
    if (answer == TMsgResult::Yes) return SaveToFile(FConfigFileName, TSCFWriteOrder::SourcesFirst);
    return true;
  }

  // Connected, with the router holding every change: only controllers have yet to take their
  // settings. Offline, or with none of them connected, the questions below keep the edits.
  std::string unsentNames;
  // Both router flags must be clear, since sending only the controllers would leave other edits
  // unsaved. If A and C are unsent and only A is connected, the question names A alone; if neither
  // is, the list stays empty and the general question follows.
  if (!FState.SourceTableChanged && !FState.RouterOptionsChanged && FSession.Line().IsOpen()) {
    const TVOKS unsent = FState.UnsentControllers();
    for (const auto& c : FSession.Model.FControllers)
      if (c->Connected && unsent.Contains(c->ID))
        unsentNames += (unsentNames.empty() ? "" : ", ") + Quoted(c->Name);
  }
  if (!unsentNames.empty()) {
    const TMsgResult send =
        FPrompts.Message(TMsgType::Confirmation, tr("Send Changes?").toStdString(),
                         MessageWith(tr("The router holds your changes, but these controllers "
                                        "have not yet taken their settings: %1. Do you want to "
                                        "send them now before exiting?"),
                                     {unsentNames}),
                         TMsgButtons::YesNoCancel);
    if (send == TMsgResult::Cancel) return false;
    if (send == TMsgResult::No) return true;
    // Called directly and not through a click, so the update has finished, or failed, before the
    // flag is tested below.
    btnUpdateControllersClick(btnUpdateControllers);
    // A controller that did not take its settings keeps the window open.
    return !FState.ControllersChanged;
  }

  const TMsgResult save =
      FPrompts.Message(TMsgType::Confirmation, KEL_TR_NOOP("kel::Messages", "Save Changes?"),
                       KEL_TR_NOOP("kel::Messages",
                                   "You have made changes to the configuration but have not saved "
                                   "them. Do you want to do so "
                                   "before exiting?"),
                       TMsgButtons::YesNoCancel);
  // Passing btnSaveSourceTable as the sender makes the save offer the controllers their update
  // afterwards, as a click on that button would.
  if (save == TMsgResult::Yes) {
    // An upload that failed has been reported; the window stays so the changes are not lost.
    return btnSaveSourceTableClick(btnSaveSourceTable);
  }
  if (save == TMsgResult::Cancel) return false;

  // Reached only after No to the first question, offering a file as the other place for the edits.
  // Cancel keeps the window open, while No lets it close and drops them.
  const TMsgResult toFile =
      FPrompts.Message(TMsgType::Confirmation, KEL_TR_NOOP("kel::Messages", "Save to file?"),
                       KEL_TR_NOOP("kel::Messages", "Do you want to save your changes to a file?"),
                       TMsgButtons::YesNoCancel);
  if (toFile == TMsgResult::Cancel) return false;
  if (toFile == TMsgResult::No) return true;
  const auto name = FPrompts.SaveFileName(KEL_TR_NOOP("kel::Messages", "Select new SCF file name"),
                                          kSCFFileFilter, "");
  if (name) return SaveToFile(*name, TSCFWriteOrder::SourcesFirst);
  return true;
}

}  // namespace kel
