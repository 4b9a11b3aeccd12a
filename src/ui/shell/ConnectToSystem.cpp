// The connection loop of the main window: connect to a router on a serial port (checking its
// firmware and reading the system), change the port, or bind the window to a configuration file.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "config/IniFile.h"
#include "config/SystemConfigFile.h"
#include "flows/SystemConnect.h"
#include "serial/SerialPorts.h"
#include "ui/common/WaitCursor.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TfrmConnectChoices.h"
#include "ui/shell/TfrmSelectPort.h"
#include "ui/shell/kser.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"

namespace kel {

namespace {

constexpr int kAfterConnectingPauseMs = 500;  // before the router page is shown

constexpr const char* kNewFileCaption = "Select new SCF file name";
constexpr const char* kOpenFileCaption = "Open";

// A message box's text for the status panel, which holds one line.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::string UnattendedUpgradeMessage(const TUpgradeStep& step) {
  return "The router needs step " + std::to_string(step.Step) +
         " of the forced firmware upgrade, which needs someone at the Load Firmware dialog: "
         "start KEL Config without --quit-after-connect to load " +
         step.FileName + ".";
}

}  // namespace

std::string TForm1::PortText() const {
  return kel::PortText(FComPort, FDevicePath);
}

void TForm1::ProtocolWrite(const char* buffer, int count) {
  // Bound to a file, nothing may reach a router, even through a port opened earlier.
  if (FConfigFileName.empty() && FSerial) FSerial->Write(buffer, count);
}

void TForm1::SerialData(const uint8_t* buffer, int count) {
  // On the serial reader thread.
  FRouter->ProcessReceivedData(buffer, count);
}

int TForm1::ChooseConnection() {
  if (FOptions.ConnectChoice) {
    if (const std::optional<int> choice = FOptions.ConnectChoice()) return *choice;
  }
  return Dialogs().frmConnectChoices->Execute(QString::fromStdString(PortText()));
}

void TForm1::ConnectToSystem() {
  TOperation operation(FOperations);
  bool done = false;
  if (!FOptions.ConfigFile.empty()) done = BindToFile(std::exchange(FOptions.ConfigFile, {}), true);
  while (!done) {
    switch (ChooseConnection()) {
      case 1:
        switch (ConnectToRouter()) {
          case TConnectResult::Terminated:
            return;
          case TConnectResult::Connected:
            done = true;
            break;
          case TConnectResult::Retry:
            break;
        }
        break;
      case 2:
        Dialogs().frmSelectPort->Execute(FComPort, FDevicePath);
        break;
      case 4:
        if (const auto name = FPrompts.SaveFileName(kNewFileCaption, kSCFFileFilter, "")) {
          done = true;
          BindToFile(*name, false);
        }
        break;
      case 5:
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
  FRouter->Channel().Pause(kAfterConnectingPauseMs);
  StatusMessage("");
  MenuClick(imgRouter);
}

void TForm1::OpenPort() {
  const std::string name = PortName(FComPort, FDevicePath);
  // A port whose line has gone (the device closed under it, an adapter re-plugged) never comes
  // back: the same name is opened afresh.
  if (FSerial && (FSerialName != name || !FSerial->Reading())) ReleasePort();
  if (!FSerial) {
    FRouter->LineOpened();
    auto serial = std::make_unique<TkxSerial>(name);
    serial->SetTimeouts(FOptions.SerialTimeouts);
    serial->CharDelay = kFirstCharDelay;
    serial->SetOnData([this](const uint8_t* buffer, int count) { SerialData(buffer, count); });
    serial->SetOnLineLost([this](const std::string& text) { SerialLineLost(text); });
    FSerial = std::move(serial);
    FSerialName = name;
  }
}

void TForm1::ReleasePort() {
  FSerial.reset();
  FSerialName.clear();
}

bool TForm1::ReleaseLostPort() {
  // A port whose reader has ended is dead (unplugged, closed under us): the next attempt opens it
  // afresh instead of writing into it.
  if (!FSerial || (FSerial->Reading() && !FRouter->LineIsLost())) return false;
  ReleasePort();
  return true;
}

void TForm1::SerialLineLost(const std::string& text) {
  // On the reader thread: a waiting command fails now; the status line is the GUI thread's.
  FRouter->LineLost(text);
  QMetaObject::invokeMethod(
      this, [this] { FRouter->ReportLineLost(); }, Qt::QueuedConnection);
}

TForm1::TConnectResult TForm1::ConnectToRouter() {
  std::optional<TWaitCursor> cursor;
  try {
    OpenPort();
    cursor.emplace();
    FRouterVersion.clear();
    TConnectHooks hooks;
    hooks.SetCharDelay = [this](int ms) { FSerial->CharDelay = ms; };
    hooks.ContinueWithoutComm = [&] {
      cursor.reset();  // the user acts now
      const bool goOn =
          FPrompts.Message(TMsgType::Warning, kCommunicationFailureCaption, kCommunicationFailure,
                           TMsgButtons::YesNo) == TMsgResult::Yes;
      if (goOn) cursor.emplace();
      return goOn;
    };
    hooks.Upgrade = [this](const TConnection& connection) {
      FRouterVersion = connection.RouterVersion;
      FCommVersion = connection.CommVersion;
      ForcedUpgrade(connection.Upgrade);
      return false;
    };
    TFlowEvents events;
    events.Activity = [this](const std::string& text) { SetPanel0(QString::fromStdString(text)); };
    events.Status = [this](const std::string& text) { StatusMessage(text); };
    events.StopAsked = [this] { return FStopConnecting; };
    FStopConnecting = false;
    FConnecting = true;
    struct TEnd {
      bool& Flag;
      ~TEnd() { Flag = false; }
    } connecting{FConnecting};
    const TConnection connection =
        kel::ConnectToRouter(*FRouter, TConnectOptions{FDemo, FNoUpgrade}, hooks, events);
    FRouterVersion = connection.RouterVersion;
    FCommVersion = connection.CommVersion;
    if (connection.Outcome != TConnectOutcome::Connected && ReleaseLostPort()) {
      cursor.reset();
      ConnectFailed(TMsgType::Warning, kApplicationTitle, LineLostMessage(PortText()));
      return TConnectResult::Retry;
    }
    switch (connection.Outcome) {
      case TConnectOutcome::NoResponse:
        cursor.reset();
        ConnectFailed(TMsgType::Warning, kNoResponseCaption,
                      std::string(kNoResponse) + "\n\nNo router answered on " + PortText() +
                          ". If it is connected to another port, choose \"" +
                          TfrmConnectChoices::kChangePortCaption + "\"");
        return TConnectResult::Retry;
      case TConnectOutcome::Garbled:
        cursor.reset();
        ConnectFailed(TMsgType::Warning, kNoResponseCaption,
                      GarbledVersionMessage(connection.GarbledReply));
        return TConnectResult::Retry;
      case TConnectOutcome::Declined:
      case TConnectOutcome::Upgrading:
        // The new firmware runs only after the router is power-cycled; the next start goes on.
        Terminate();
        return TConnectResult::Terminated;
      case TConnectOutcome::Connected:
        break;
    }

    setWindowTitle("KEL Config " + lblVersion->text() +
                   (connection.Version2 ? " Version 2 Router" : " Version 1 Router"));
    lblRouterVersion->setText(QString::fromStdString(FRouterVersion + " / " + FCommVersion));
    FFirmwareLabels.PrimaryVersion = FRouterVersion;
    FFirmwareLabels.CommVersion = FCommVersion;
    FFirmwareLabels.RouterLabel = "V " + FRouterVersion + "/" + FCommVersion;

    const TFlowResult read =
        ReadConnectedSystem(*FRouter, FImage, FModel, FRouterVersion, FNoSuck, FPrompts, events);
    if (!read.Ok && FStopConnecting) {
      // Asked while closing the window: the application ends.
      ConnectFailed(TMsgType::Plain, kApplicationTitle, read.Message, false);
      Terminate();
      return TConnectResult::Terminated;
    }
    if (!read.Ok) {
      cursor.reset();
      ConnectFailed(TMsgType::Warning, kApplicationTitle,
                    ReleaseLostPort() ? LineLostMessage(PortText()) : read.Message);
      return TConnectResult::Retry;
    }
    SetFirmwareLabels();
    ShowExpansionModules();
    if (FNoSuck)
      FLastRead.reset();  // nothing read: a write reads the tables afresh for its backup
    else
      RememberSystem(FRouter->Reading().VerifyTableReads);

    FConnected = true;
    SetPanel0(QString::fromStdString("Connected to " + PortText() + "."));
    btnUpdateControllers->setEnabled(true);
    btnSaveSourceTable->setEnabled(true);
    FConfigFileName.clear();
    if (FOptions.ConnectedOnPort) FOptions.ConnectedOnPort(FComPort, FDevicePath);
    return TConnectResult::Connected;
  } catch (const ESerialError& e) {
    cursor.reset();
    if (ReleaseLostPort()) {
      ConnectFailed(TMsgType::Plain, kApplicationTitle, LineLostMessage(PortText()));
      return TConnectResult::Retry;
    }
    const std::string device = TkxSerial::DeviceForPort(PortName(FComPort, FDevicePath));
    ConnectFailed(
        TMsgType::Plain, kApplicationTitle,
        PortOpenFailedMessage(PortText(), PortProblemDetail(device, e.ErrorCode(), e.what())));
    return TConnectResult::Retry;
  } catch (const std::exception& e) {
    cursor.reset();
    if (ReleaseLostPort()) {
      ConnectFailed(TMsgType::Plain, kApplicationTitle, LineLostMessage(PortText()));
      return TConnectResult::Retry;
    }
    ConnectFailed(TMsgType::Plain, kApplicationTitle, PortOpenFailedMessage(PortText(), e.what()));
    return TConnectResult::Retry;
  }
}

QString TForm1::StartCaption() const {
  return "Kel Config " + lblVersion->text();
}

void TForm1::ConnectFailed(TMsgType type, const std::string& caption, const std::string& message,
                           bool tell) {
  // Back to how the window started, so nothing of the attempt looks connected.
  FConnected = false;
  FRouterVersion.clear();
  FCommVersion.clear();
  FFirmwareLabels = {};
  setWindowTitle(StartCaption());
  lblRouterVersion->setText(kRouterVersionUnknown);
  SetPanel0(kNotConnected);
  StatusMessage(OneLine(message));
  if (tell) FPrompts.Message(type, caption, message);
}

void TForm1::ForcedUpgrade(const TUpgradeStep& step) {
  if (FOptions.Unattended) {
    FPrompts.Message(TMsgType::Plain, kApplicationTitle,
                     step.Message + "\n\n" + UnattendedUpgradeMessage(step));
    return;
  }
  QApplication::setOverrideCursor(Qt::ArrowCursor);  // the user acts from here on
  FPrompts.Message(TMsgType::Plain, kApplicationTitle, step.Message);
  ApplyUpgradeMarkers(step, FState);
  Dialogs().frmLoadRouterFirmware->Edit1->setText(
      QString::fromStdString(FState.ProgramFile(step.FileName)));
  // A router that must be upgraded is not read, not even for the backup before the load.
  FForcedUpgrade = true;
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } upgrading{FForcedUpgrade};
  Dialogs().frmLoadRouterFirmware->Execute(*FRouter, FRouterVersion, FCommVersion);
  QApplication::restoreOverrideCursor();
}

void TForm1::SetFirmwareLabels() {
  for (const auto& controller : FModel.FControllers)
    FFirmwareLabels.ControllerLabels[Ord(controller->ID)] =
        ControllerFirmwareLabel(controller->ID, controller->Version);
}

bool TForm1::BindToFile(const std::string& fileName, bool loaded) {
  if (loaded) {
    const TFlowResult load = LoadConfigurationFile(fileName, FModel);
    if (!load.Ok) {
      StatusMessage(OneLine(load.Message));
      FPrompts.Message(TMsgType::Error, kApplicationTitle, load.Message);
      return false;
    }
  }
  FConnected = true;
  btnSaveSourceTable->setText("Save Master Source Table To File");
  btnSendRouter->setText("Save Changes to File");
  if (!loaded) Label15->setText("Save all changes to the SCF file.");
  const std::string shortName = std::filesystem::path(fileName).filename().string();
  SetPanel0(QString::fromStdString("Connected to \"" + shortName + "\""));
  FConfigFileName = fileName;
  return true;
}

}  // namespace kel
