// The main window under test: scripted prompts, shortened time and a recorded terminate; the
// modal dialogs it opens are answered by a TModalDriver.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QStackedWidget>
#include <QStringList>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "base/Prompts.h"
#include "base/Timing.h"
#include "model/AppState.h"
#include "sim/SimPty.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "ui/shell/kser.h"

namespace kel {

// Plans the connection dialog: checks rb<choice> and presses OK.
inline void Choose(TModalDriver& driver, int choice) {
  driver.Plan("frmConnectChoices", [choice](QWidget* d) {
    d->findChild<QAbstractButton*>(QString("rb%1").arg(choice))->setChecked(true);
    d->findChild<QAbstractButton*>("Button1")->click();
  });
}

class MainWindowTest : public ::testing::Test {
 protected:
  static constexpr double kTimeScale = 0.1;  // a 5 s reply time-out takes 0.5 s

  void SetUp() override {
    FFolder = std::filesystem::temp_directory_path() /
              ("kelconfig-ui-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FFolder);
    std::filesystem::create_directories(FFolder);
    FState.ProgramFolder = FFolder.string();
    // What the program writes for itself goes to the user's folders: the test's own.
    FState.Folders.DataHome = (FFolder / "user-data").string();
    FState.Folders.CacheHome = (FFolder / "user-cache").string();
  }
  // A file in the program's user data folder (<data>/kelconfig).
  std::string UserDataFile(const std::string& name) const {
    return (std::filesystem::path(FState.Folders.Data()) / name).string();
  }
  void TearDown() override {
    FForm.reset();  // the port closes before the simulator goes
    FSim.reset();
    std::filesystem::remove_all(FFolder);
  }

  void StartSimulator(const kelsim::TSimOptions& options) {
    FSim = std::make_unique<kelsim::TPtySimulator>(options);
  }
  kelsim::TSimulator& Sim() { return FSim->Sim(); }

  // The window as the program creates it, without the start-up timer unless FStartupTimer; bound
  // to the simulator's device when one runs.
  TForm1& CreateForm(QStringList arguments = {"kelconfig"}, double timeScale = kTimeScale) {
    FTiming = std::make_unique<TScaledTiming>(timeScale);
    TForm1Options options;
    options.Arguments = std::move(arguments);
    options.Terminate = [this] { ++FTerminated; };
    options.StartupTimer = FStartupTimer;
    if (!FDevicePath.empty())
      options.Port = TPortName::Device(FDevicePath);
    else if (FSim)
      options.Port = TPortName::Device(FSim->SlavePath());
    if (FConnectChoice) options.ConnectChoice = FConnectChoice;
    options.Unattended = FUnattended;
    options.ConfigFile = FConfigFile;
    options.PortUnknown = FPortUnknown;
    options.StartupNotes = FStartupNotes;
    // The review before a write is a window of its own; its tests turn it on.
    options.SettingsFile = QString::fromStdString((FFolder / "settings.ini").string());
    QSettings settings(options.SettingsFile, QSettings::IniFormat);
    settings.setValue("Review/BeforeWrite", FReview);
    settings.setValue("Backups/Enabled", FBackups);
    options.ConnectedOnPort = [this](const TPortName& port) {
      FConnectedPorts.push_back(port.Text());
    };
    FForm = std::make_unique<TForm1>(TForm1Services{FPrompts, *FTiming, FState}, options);
    FForm->show();
    return *FForm;
  }

  template <typename T = QWidget>
  T* Find(const char* name, QWidget* within = nullptr) {
    QWidget* root = within ? within : FForm.get();
    T* widget = root->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QString Text(const char* name, QWidget* within = nullptr) {
    auto* label = Find<QLabel>(name, within);
    return label ? label->text() : QString();
  }
  QWidget* Page(const char* name) { return Find(name); }
  QWidget* CurrentPage() { return Find<QStackedWidget>("PageControl1")->currentWidget(); }
  static std::vector<QStringList> Rows(QTreeWidget* list) {
    std::vector<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QStringList row;
      for (int c = 0; c < list->columnCount(); ++c) row << list->topLevelItem(i)->text(c);
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const auto& shown : FPrompts.Shown()) captions.push_back(shown.caption);
    return captions;
  }
  std::string File(const std::string& name) const { return (FFolder / name).string(); }

  std::filesystem::path FFolder;
  TScriptedPrompts FPrompts;
  TAppState FState;
  std::unique_ptr<TScaledTiming> FTiming;
  std::unique_ptr<kelsim::TPtySimulator> FSim;
  std::string FDevicePath;  // the window's port when not the simulator's own device
  std::function<std::optional<int>()> FConnectChoice;
  bool FUnattended = false;
  bool FPortUnknown = false;                 // as a first start that found no port to offer
  bool FStartupTimer = false;                // the 1.5 s start-up timer runs the connection loop
  std::string FConfigFile;                   // a configuration file named on the command line
  std::vector<std::string> FStartupNotes;    // what the start tells the status log
  bool FReview = false;                      // the review window before a write
  bool FBackups = true;                      // backups before a write
  std::vector<std::string> FConnectedPorts;  // the ports the window reported a router on
  std::unique_ptr<TForm1> FForm;
  int FTerminated = 0;
};

}  // namespace kel
