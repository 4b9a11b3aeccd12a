// The connection loop of the main window: connect to a router on a serial port (checking its
// firmware and reading the system), change the port, or bind the window to a configuration file.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <utility>

#include <QCoreApplication>
#include "base/TrNoop.h"
#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/SystemConnect.h"
#include "serial/SerialPorts.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowText.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmConnectChoices.h"
#include "ui/shell/TfrmSelectPort.h"
#include "ui/shell/kser.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"

namespace kel {

namespace {

constexpr int kAfterConnectingPauseMs = 500;  // before the router page is shown

constexpr const char* kNewFileCaption = KEL_TR_NOOP("kel::Messages", "Select new SCF file name");
constexpr const char* kOpenFileCaption = KEL_TR_NOOP("kel::Messages", "Open");

// A message box's text for the status panel, which holds one line.
std::string OneLine(std::string text) {
  // Each newline becomes one space, so a blank line between two paragraphs leaves two spaces.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Added to the step's own message when nobody is there to use the Load Firmware dialog; %1 takes
// the step number and %2 the file name, in the order of the list.
std::string UnattendedUpgradeMessage(const TUpgradeStep& step) {
  return MessageWith(
      QCoreApplication::translate(
          "kel::ConnectToSystem",
          "The router needs step %1 of the forced firmware upgrade, which needs someone at the "
          "Load Firmware dialog: start KEL Config without --quit-after-connect to load %2."),
      {std::to_string(step.Step), step.FileName});
}

}  // namespace

// The number returned selects a case of the switch in ConnectToSystem. The ConnectChoice hook
// answers first; when it is unset or gives no value, the dialog asks the user.
int TForm1::ChooseConnection() {
  if (FOptions.ConnectChoice) {
    if (const std::optional<int> choice = FOptions.ConnectChoice()) return *choice;
  }
  return Dialogs().frmConnectChoices->Execute(QString::fromStdString(FPort.Text()));
}

// Loops until a router has been read, a file is bound or the application is to end. A failed or
// cancelled choice leaves `done` false, so the chooser comes up again. The operation object is
// held until the method returns.
void TForm1::ConnectToSystem() {
  TOperation operation(FSession.Operations);
  FModuleSettings.clear();  // another system's modules, or none
  bool done = false;
  // The option is emptied as it is taken, so a later call does not bind the same file again. A
  // file that fails to load leaves `done` false and leads to the chooser.
  if (!FOptions.ConfigFile.empty()) done = BindToFile(std::exchange(FOptions.ConfigFile, {}), true);
  // Once, and only with someone there to answer (a scripted start takes the port it has).
  if (std::exchange(FOptions.PortUnknown, false) && !done && !FOptions.ConnectChoice)
    Dialogs().frmSelectPort->Execute(FPort);
  while (!done) {
    switch (ChooseConnection()) {
      case 1:
        switch (ConnectToRouter()) {
          case TConnectResult::Terminated:
            // Leaves at once, past the pause and the router page below, because the application is
            // ending.
            return;
          case TConnectResult::Connected:
            done = true;
            break;
          case TConnectResult::Retry:
            break;
        }
        break;
      case 2:
        Dialogs().frmSelectPort->Execute(FPort);
        break;
      case 4:
        if (const auto name = FPrompts.SaveFileName(kNewFileCaption, kSCFFileFilter, "")) {
          // BindToFile cannot fail when there is nothing to load, so its result is not needed.
          done = true;
          BindToFile(*name, false);
        }
        break;
      case 5:
        // Cancelling the file dialog, or picking a file that does not load, leads back to the
        // chooser.
        if (const auto name = FPrompts.OpenFileName(kOpenFileCaption, kSCFFileFilter, ""))
          done = BindToFile(*name, true);
        break;
      case TfrmConnectChoices::kExit:
        Terminate();
        done = true;
        break;
      default:
        break;
    }
  }
  FSession.Router().Channel().Pause(kAfterConnectingPauseMs);
  StatusMessage("");
  MenuClick(imgRouter);
}

// The first character delay is set only when the line's OpenPort returns true; otherwise the delay
// in force stays as it is.
void TForm1::OpenPort() {
  if (FSession.Line().OpenPort(FPort.Text(), FOptions.SerialTimeouts))
    FSession.Line().SetCharDelay(kFirstCharDelay);
}

// Makes one attempt and turns its outcome, standard exceptions included, into a result for the
// loop in ConnectToSystem. Retry means that ConnectFailed has told the user and the chooser comes
// next; Terminated means that the application is closing.
TForm1::TConnectResult TForm1::ConnectToRouter() {
  // Optional, so that the wait cursor can be dropped before a message box and put back after it;
  // declared outside the try block so that the handlers can drop it too.
  std::optional<TWaitCursor> cursor;
  try {
    OpenPort();
    cursor.emplace();
    TConnectHooks hooks;
    hooks.ContinueWithoutComm = [&] {
      cursor.reset();  // the user acts now
      const bool goOn =
          FPrompts.Message(TMsgType::Warning, kCommunicationFailureCaption, kCommunicationFailure,
                           TMsgButtons::YesNo) == TMsgResult::Yes;
      if (goOn) cursor.emplace();
      return goOn;
    };
    // The answer is false however the upgrade went, since the router has to be power-cycled before
    // new firmware runs.
    hooks.Upgrade = [this](const TConnection& connection) {
      ForcedUpgrade(connection.Upgrade);
      return false;
    };
    TFlowEvents events;
    events.Activity = [this](const std::string& text) { SetPanel0(QString::fromStdString(text)); };
    events.Status = [this](const std::string& text) { StatusMessage(text); };
    events.StopAsked = [this] { return FStopConnecting; };
    // Cleared before each attempt, or StopAsked would still see a stop meant for an earlier one.
    FStopConnecting = false;
    FConnecting = true;
    // Clears FConnecting on every way out of the try block, by return or by exception; after an
    // exception this happens before the handler shows its message.
    struct TEnd {
      bool& Flag;
      ~TEnd() { Flag = false; }
    } connecting{FConnecting};
    const TSessionConnect result = FSession.ConnectAndRead(
        TConnectOptions{FDemo, FNoUpgrade}, std::move(hooks), FNoSuck,
        FSession.Router().Reading().VerifyTableReads, FPrompts, events,
        [this](const TConnection& connection) { ShowConnection(connection); });
    switch (result.Step) {
      case TSessionStep::LineLost:
        cursor.reset();
        ConnectFailed(TMsgType::Warning, kApplicationTitle, LineLostMessage(FPort.Text()));
        return TConnectResult::Retry;
      case TSessionStep::NoResponse:
        cursor.reset();
        ConnectFailed(
            TMsgType::Warning, kNoResponseCaption,
            MessageWith(tr("%1\n\nNo router answered on %2. If it is connected to "
                           "another port, choose \"%3\""),
                        {FromMessage(kNoResponse).toStdString(), FPort.Text(),
                         FromMessage(TfrmConnectChoices::kChangePortCaption).toStdString()}));
        return TConnectResult::Retry;
      case TSessionStep::Garbled:
        cursor.reset();
        ConnectFailed(TMsgType::Warning, kNoResponseCaption,
                      GarbledVersionMessage(result.Connection.GarbledReply));
        return TConnectResult::Retry;
      case TSessionStep::Ended:
        // The new firmware runs only after the router is power-cycled; the next start goes on.
        Terminate();
        return TConnectResult::Terminated;
      // Only the status panel gets this message (`tell` is false), as a box would hold up the
      // closing.
      case TSessionStep::ReadStopped:
        // Asked while closing the window: the application ends.
        ConnectFailed(TMsgType::Plain, kApplicationTitle, result.Read.Message, false);
        Terminate();
        return TConnectResult::Terminated;
      case TSessionStep::ReadFailed:
        cursor.reset();
        ConnectFailed(TMsgType::Warning, kApplicationTitle, result.Read.Message);
        return TConnectResult::Retry;
      case TSessionStep::Connected:
        break;
    }
    // Only a completed read gets here; the other steps listed above have returned.
    SetFirmwareLabels();
    ShowExpansionModules();

    FConnected = true;
    SetPanel0(QString::fromStdString(MessageWith(tr("Connected to %1."), {FPort.Text()})));
    IdentifySite();
    btnUpdateControllers->setEnabled(true);
    btnSaveSourceTable->setEnabled(true);
    // LiveStateAvailable is false while a file name is set, so a name left from an earlier file
    // would hide the live state of this router.
    FConfigFileName.clear();
    FSession.Line().SetBoundToFile(false);
    if (FOptions.ConnectedOnPort) FOptions.ConnectedOnPort(FPort);
    return TConnectResult::Connected;
  } catch (const ESerialError& e) {
    cursor.reset();
    // A line lost during the attempt can throw as well; asking this first keeps it from being
    // reported as a port that could not be opened.
    if (FSession.Line().ReleaseIfLost()) {
      ConnectFailed(TMsgType::Plain, kApplicationTitle, LineLostMessage(FPort.Text()));
      return TConnectResult::Retry;
    }
    // This handler stands before the general one because the problem detail also needs the error
    // code, which std::exception does not carry.
    const std::string device = FPort.DevicePath();
    ConnectFailed(
        TMsgType::Plain, kApplicationTitle,
        PortOpenFailedMessage(FPort.Text(), PortProblemDetail(device, e.ErrorCode(), e.what())));
    return TConnectResult::Retry;
  } catch (const std::exception& e) {
    cursor.reset();
    if (FSession.Line().ReleaseIfLost()) {
      ConnectFailed(TMsgType::Plain, kApplicationTitle, LineLostMessage(FPort.Text()));
      return TConnectResult::Retry;
    }
    ConnectFailed(TMsgType::Plain, kApplicationTitle,
                  PortOpenFailedMessage(FPort.Text(), e.what()));
    return TConnectResult::Retry;
  }
}

// Called back from ConnectAndRead; the versions come from FSession, which must hold them by then.
// With versions 2.1 and 1.4 the window shows "2.1 / 1.4" and the firmware label is "V 2.1/1.4".
void TForm1::ShowConnection(const TConnection& connection) {
  setWindowTitle(tr("KEL Config ") + lblVersion->text() +
                 (connection.Version2 ? tr(" Version 2 Router") : tr(" Version 1 Router")));
  lblRouterVersion->setText(
      QString::fromStdString(FSession.RouterVersion + " / " + FSession.CommVersion));
  FFirmwareLabels.PrimaryVersion = FSession.RouterVersion;
  FFirmwareLabels.CommVersion = FSession.CommVersion;
  FFirmwareLabels.RouterLabel = "V " + FSession.RouterVersion + "/" + FSession.CommVersion;
}

QString TForm1::StartCaption() const {
  return tr("Kel Config ") + lblVersion->text();
}

// The state and labels are reset before the box opens, so the window behind it already shows no
// connection. With `tell` false the message goes to the status panel alone.
void TForm1::ConnectFailed(TMsgType type, const std::string& caption, const std::string& message,
                           bool tell) {
  // Back to how the window started, so nothing of the attempt looks connected.
  FConnected = false;
  FSession.RouterVersion.clear();
  FSession.CommVersion.clear();
  FFirmwareLabels = {};
  setWindowTitle(StartCaption());
  lblRouterVersion->setText(FromMessage(kRouterVersionUnknown));
  SetPanel0(FromMessage(kNotConnected));
  StatusMessage(OneLine(message));
  if (tell) FPrompts.Message(type, caption, message);
}

// Runs from the Upgrade hook, so still inside the connection attempt. Unattended, it only tells
// which step is needed; otherwise it fills in the step's file in the Load Firmware dialog and runs
// that.
void TForm1::ForcedUpgrade(const TUpgradeStep& step) {
  if (FOptions.Unattended) {
    FPrompts.Message(TMsgType::Plain, kApplicationTitle,
                     step.Message + "\n\n" + UnattendedUpgradeMessage(step));
    return;
  }
  // Qt stacks override cursors: the arrow covers the one in force, and the restore at the end
  // brings that one back.
  QApplication::setOverrideCursor(Qt::ArrowCursor);  // the user acts from here on
  FPrompts.Message(TMsgType::Plain, kApplicationTitle, step.Message);
  ApplyUpgradeMarkers(step, FState);
  Dialogs().frmLoadRouterFirmware->Edit1->setText(
      QString::fromStdString(FState.ProgramFile(step.FileName)));
  // A router that must be upgraded is not read, not even for the backup before the load.
  FForcedUpgrade = true;
  // Clears the flag when the dialog is left, even by an exception, so that a later load is not
  // taken for a forced one.
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } upgrading{FForcedUpgrade};
  Dialogs().frmLoadRouterFirmware->Execute(FSession.Router(), FSession.RouterVersion,
                                           FSession.CommVersion);
  QApplication::restoreOverrideCursor();
}

// A label is stored at the index the controller's ID gives, not at its place in the list.
void TForm1::SetFirmwareLabels() {
  for (const auto& controller : FSession.Model.FControllers)
    FFirmwareLabels.ControllerLabels[Ord(controller->ID)] =
        ControllerFirmwareLabel(controller->ID, controller->Version);
}

// Makes a configuration file take the router's place. With `loaded` true the file is read into the
// model first, and a failure is reported before any label or flag here changes; with false the
// model stays as it is and the file is not touched.
bool TForm1::BindToFile(const std::string& fileName, bool loaded) {
  if (loaded) {
    const TFlowResult load = LoadConfigurationFile(fileName, FSession.Model);
    if (!load.Ok) {
      StatusMessage(OneLine(load.Message));
      FPrompts.Message(TMsgType::Error, kApplicationTitle, load.Message);
      return false;
    }
  }
  // True for a file as well; a non-empty FConfigFileName is what tells it from a live router.
  FConnected = true;
  btnSaveSourceTable->setText(tr("Save Master Source Table To File"));
  btnSendRouter->setText(tr("Save Changes to File"));
  if (!loaded) Label15->setText(tr("Save all changes to the SCF file."));
  // The panel shows just the last part of the path: /jobs/house.scf gives house.scf.
  const std::string shortName = std::filesystem::path(fileName).filename().string();
  SetPanel0(QString::fromStdString(tr("Connected to \"").toStdString() + shortName + "\""));
  FConfigFileName = fileName;
  FSession.Line().SetBoundToFile(true);
  return true;
}

}  // namespace kel
