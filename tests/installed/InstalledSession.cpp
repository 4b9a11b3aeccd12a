// A session in the window as an installer works it, run by scripts/check-installed.sh as a normal
// user against the installed data folder and kelsim: connect, save the IR devices to the module
// and send them to a controller, edit an input and save it, the configuration summary, a
// configuration file saved where the user chose, "Save All Changes to System" with its dated
// copy, and the forced firmware upgrade chain with a synthetic router firmware file. It is built
// with the tests and installed nowhere.
//
// The cases are the session's steps, in order (they share one window):
//   KEL_SESSION_DATA      the program's data folder (read-only once installed)
//   KEL_SESSION_PORT      kelsim with a RAX-232 in bay A, for the InstalledSession steps
//   KEL_SESSION_OLD_PORT  kelsim with a router that must be upgraded, for ForcedUpgrade
//   KEL_SESSION_FILES     the folder where the user saves files
//   KEL_SCREENSHOT_DIR    where the pictures of the windows go
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Timing.h"
#include "flows/ConfigurationFiles.h"
#include "flows/FirmwareUpdates.h"
#include "flows/SystemTransfers.h"
#include "model/AppState.h"
#include "model/ExpansionModule.h"
#include "support/ModalDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/SyntheticFirmware.h"
#include "ui/UiTestUtil.h"
#include "ui/common/UserSettings.h"
#include "ui/ir/TfrmFlashRAXVOK.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/ir/TfrmLoadRAXData.h"
#include "ui/ir/TfrmReadRAXData.h"
#include "ui/modules/TfrmShowConfigSummary.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TForm2.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/kser.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TfrmLoadRouterData.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"
#include "ui/transfers/TfrmLoadVOKData.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using R = TMsgResult;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsWithin(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  const fs::path p = fs::weakly_canonical(path), f = fs::weakly_canonical(folder);
  auto [end, unused] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return end == f.end();
}

// The scripted answers, and the folder every file chooser started in.
class TSessionPrompts : public TScriptedPrompts {
 public:
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter,
                                          const std::string& dir) override {
    Folders.push_back(dir);
    return TScriptedPrompts::OpenFileName(caption, filter, dir);
  }
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                          const std::string& dir) override {
    Folders.push_back(dir);
    SaveFolders.push_back(dir);
    return TScriptedPrompts::SaveFileName(caption, filter, dir);
  }
  std::vector<std::string> Folders, SaveFolders;
};

// The window as kelconfig creates it, on the installed data and the real timing, bound to a
// port; the start-up timer's work is run by the steps.
class TSession {
 public:
  explicit TSession(const std::string& port) {
    FState.ProgramFolder = Env("KEL_SESSION_DATA");
    TForm1Options options;
    options.Arguments = {"kelconfig"};
    options.StartupTimer = false;
    options.Port = TPortName::Device(port);
    options.Terminate = [this] { ++Terminated; };
    Form = std::make_unique<TForm1>(TForm1Services{Prompts, FTiming, FState}, options);
    Form->show();
  }
  ~TSession() { Form.reset(); }

  void ChooseConnect() {
    Driver().Plan("frmConnectChoices", [](QWidget* d) {
      d->findChild<QAbstractButton*>("rb1")->setChecked(true);
      d->findChild<QAbstractButton*>("Button1")->click();
    });
  }
  // Every box shown from `from` on: none may be an error.
  std::vector<std::string> ErrorsSince(size_t from) const {
    std::vector<std::string> errors;
    for (size_t i = from; i < Prompts.Shown().size(); ++i)
      if (Prompts.Shown()[i].type == TMsgType::Error)
        errors.push_back(Prompts.Shown()[i].caption + ": " + Prompts.Shown()[i].text);
    return errors;
  }
  std::vector<std::string> TextsSince(size_t from) const {
    std::vector<std::string> texts;
    for (size_t i = from; i < Prompts.Shown().size(); ++i) texts.push_back(Prompts.Shown()[i].text);
    return texts;
  }
  // Each step plans its own dialogs: what one step left undone does not answer the next's.
  void NewDriver() { FDriver = std::make_unique<TModalDriver>(std::chrono::seconds(10)); }
  TModalDriver& Driver() { return *FDriver; }
  void ExpectNoStrayDialog() {
    EXPECT_EQ(Driver().Unexpected(), std::vector<std::string>{}) << "left open or not planned";
    std::string seen;
    for (const auto& name : Driver().Seen()) seen += " " + name;
    EXPECT_EQ(Driver().Pending(), 0u) << "a planned dialog did not open; opened:" << seen;
  }

  TSessionPrompts Prompts;
  std::unique_ptr<TForm1> Form;
  int Terminated = 0;

 private:
  std::unique_ptr<TModalDriver> FDriver = std::make_unique<TModalDriver>();
  TRealTiming FTiming;
  TAppState FState;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += "\n  " + line;
  return all;
}

class InstalledSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // As the user left it: no review window before a write; backups stay on.
    TUserSettings().SetReviewBeforeWrite(false);
    FSession = new TSession(Env("KEL_SESSION_PORT"));
  }
  static void TearDownTestSuite() {
    delete FSession;
    FSession = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(Env("KEL_SESSION_DATA").empty());
    ASSERT_FALSE(Env("KEL_SESSION_FILES").empty());
    FShownBefore = S().Prompts.Shown().size();
    S().NewDriver();
  }
  void TearDown() override {
    EXPECT_EQ(S().ErrorsSince(FShownBefore), std::vector<std::string>{});
    S().ExpectNoStrayDialog();
  }
  static TSession& S() { return *FSession; }
  static TForm1& Form() { return *FSession->Form; }
  template <typename T = QWidget>
  static T* Find(const char* name) {
    return FindControl<T>(Form(), name);
  }
  // The advanced options of the inputs page, `act` run in them and closed afterwards if still
  // open; `within` plans the dialogs `act` opens.
  static void InAdvancedOptions(std::function<void(TfrmAdvanced&)> act,
                                const std::function<void()>& within = {}) {
    S().Driver().Plan("frmAdvanced", [act](QWidget*) {
      TfrmAdvanced& advanced = *Form().Dialogs().frmAdvanced;
      act(advanced);
      if (advanced.isVisible()) advanced.done(QDialog::Rejected);
    });
    if (within) within();
    Find<QPushButton>("Button1")->click();
  }

  static TSession* FSession;
  size_t FShownBefore = 0;
};
TSession* InstalledSession::FSession = nullptr;

TEST_F(InstalledSession, ConnectsAndReadsTheSystem) {
  S().ChooseConnect();
  Form().tmrStartupTimer();
  ASSERT_TRUE(Form().Connected()) << Form().PanelText(1).toStdString();
  EXPECT_GE(Form().Model().FInputs.size(), 2u);
  SaveScreenshot(&Form(), "session-connected.png");
}

TEST_F(InstalledSession, IRDevicesSavedToTheModuleAndSentToTheControllers) {
  ASSERT_TRUE(Form().Connected());
  TDialogs& dialogs = Form().Dialogs();
  TSystemModel& model = Form().Model();
  ASSERT_GE(model.FModules.size(), 1u);
  ASSERT_EQ(model.FModules[0]->ModuleType, mtRAX232);
  bool saved = false;
  S().Driver().Plan("frmRAXSelectDataSource", [](QWidget* d) {
    d->findChild<QAbstractButton*>("rbModule")->setChecked(true);
    d->findChild<QAbstractButton*>("Button1")->click();
  });
  S().Driver().Plan("frmReadRAXData",
                    [&dialogs](QWidget*) { dialogs.frmReadRAXData->btnStart->click(); });
  S().Driver().Plan("frmIRMain", [&](QWidget*) {
    TfrmIRMain& w = *dialogs.frmIRMain;
    SaveScreenshot(&w, "session-ir-window.png");
    w.rbSaveModule->setChecked(true);
    S().Prompts.Answer(R::Yes);  // overwrite the module
    S().Prompts.Answer(R::Yes);  // send to the controllers now
    w.btnSave->click();
    saved = true;
    if (w.isVisible()) w.Button21->click();
  });
  S().Driver().Plan("frmLoadRAXData",
                    [&dialogs](QWidget*) { dialogs.frmLoadRAXData->btnStart->click(); });
  S().Driver().Plan("frmFlashRAXVOK", [&dialogs](QWidget*) {
    TfrmFlashRAXVOK& send = *dialogs.frmFlashRAXVOK;
    // The controllers' file is the one the save just made, wherever the program keeps it.
    EXPECT_TRUE(fs::exists(send.Edit1->text().toStdString())) << send.Edit1->text().toStdString();
    // One controller (the first after "All connected controllers."): each takes seconds.
    ASSERT_GE(send.cbController->count(), 2);
    send.cbController->setCurrentIndex(1);
    send.btnStart->click();
  });
  S().Driver().Plan("frmFlashWarning",
                    [&dialogs](QWidget*) { dialogs.frmFlashWarning->Button1->click(); });
  dialogs.frmIRMain->ShowIRWindow(Form().Router(), Form().Image(), Form().Serial(),
                                  model.FControllers, model.FInputs, *model.FModules[0]);
  EXPECT_TRUE(saved);
  std::vector<std::string> captions;
  for (size_t i = FShownBefore; i < S().Prompts.Shown().size(); ++i)
    captions.push_back(S().Prompts.Shown()[i].caption);
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Send changes to controllers?"),
            captions.end())
      << "never asked about the controllers:" << Joined(S().TextsSince(FShownBefore));
  EXPECT_EQ(captions.empty() ? "" : captions.back(), "Update Completed")
      << Joined(S().TextsSince(FShownBefore));
}

TEST_F(InstalledSession, AnInputEditedAndSavedToTheRouter) {
  ASSERT_TRUE(Form().Connected());
  auto* inputs = Find<QTreeWidget>("lvInputs");
  inputs->setCurrentItem(inputs->topLevelItem(1));
  S().Driver().Plan("Form2", [](QWidget* d) {
    auto* form2 = static_cast<TForm2*>(d);
    form2->edtName->setText("TUNER");
    form2->btnSave->click();
  });
  Find<QPushButton>("Button2")->click();
  S().Driver().Plan("frmLoadVOKData",
                    [](QWidget*) { Form().Dialogs().frmLoadVOKData->btnStart->click(); });
  S().Prompts.Answer(R::No);  // "Update controllers?"
  Find<QPushButton>("btnSaveSourceTable")->click();
  const auto texts = S().TextsSince(FShownBefore);
  EXPECT_NE(std::find(texts.begin(), texts.end(), kSourceTableSaved), texts.end()) << Joined(texts);
}

TEST_F(InstalledSession, TheConfigurationSummaryWindowOpens) {
  ASSERT_TRUE(Form().Connected());
  bool shown = false;
  InAdvancedOptions([](TfrmAdvanced& advanced) { advanced.Button2->click(); },
                    [&] {
                      S().Driver().Plan("frmShowConfigSummary", [&](QWidget*) {
                        TfrmShowConfigSummary& summary = *Form().Dialogs().frmShowConfigSummary;
                        shown = true;
                        EXPECT_FALSE(summary.Memo1->toPlainText().isEmpty());
                        SaveScreenshot(&summary, "session-summary.png");
                        summary.Button1->click();
                      });
                    });
  EXPECT_TRUE(shown) << Joined(S().TextsSince(FShownBefore));
}

TEST_F(InstalledSession, AConfigurationFileIsSavedWhereTheUserChose) {
  ASSERT_TRUE(Form().Connected());
  const std::string file = Env("KEL_SESSION_FILES") + "/Küche site.SCF";
  const size_t choosers = S().Prompts.SaveFolders.size();
  S().Prompts.AnswerFile(file);
  InAdvancedOptions([](TfrmAdvanced& advanced) { advanced.btnCreateSCF->click(); });
  ASSERT_EQ(S().Prompts.SaveFolders.size(), choosers + 1) << "no file chooser";
  const std::string start = S().Prompts.SaveFolders.back();
  EXPECT_FALSE(IsWithin(start, Env("KEL_SESSION_DATA")))
      << "the chooser starts in the program's data folder: " << start;
  ASSERT_TRUE(fs::exists(file)) << Joined(S().TextsSince(FShownBefore));
  EXPECT_GT(fs::file_size(file), 0u);
}

// "Save All Changes to System": the router's data sent, with a dated copy of the configuration
// kept for the user.
TEST_F(InstalledSession, AllChangesSavedWithADatedCopyKeptForTheUser) {
  ASSERT_TRUE(Form().Connected());
  S().Driver().Plan("frmLoadRouterData",
                    [](QWidget*) { Form().Dialogs().frmLoadRouterData->btnStart->click(); });
  Find<QPushButton>("btnSendRouter")->click();
  const auto texts = S().TextsSince(FShownBefore);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Router data was saved successfully."),
            texts.end())
      << Joined(texts);
  ASSERT_FALSE(texts.empty());
  // The copy's name is the one the last message gives.
  const std::string& told = texts.back();
  const size_t from = told.find('\''), to = told.rfind('\'');
  ASSERT_TRUE(from != std::string::npos && to > from) << told;
  const std::string copy = told.substr(from + 1, to - from - 1);
  ASSERT_EQ(told, ConfigurationCopyMessage(copy));
  EXPECT_TRUE(fs::exists(copy)) << copy;
  EXPECT_FALSE(IsWithin(copy, Env("KEL_SESSION_DATA"))) << copy;
}

// No file chooser of the session started in the data folder when saving.
TEST_F(InstalledSession, NoSaveStartedInTheDataFolder) {
  for (const auto& folder : S().Prompts.SaveFolders)
    EXPECT_FALSE(IsWithin(folder, Env("KEL_SESSION_DATA"))) << folder;
}

// The chain against a router that must be upgraded: "Start Download" with backups on loads the
// firmware and ends the program for the restart (the script power-cycles kelsim afterwards and
// asks the router for its version).
TEST(ForcedUpgrade, TheLoadRunsWithBackupsOnAndTheProgramEndsForTheRestart) {
  TUserSettings().SetReviewBeforeWrite(false);
  ASSERT_TRUE(TUserSettings().Backups().Enabled);
  TSession session(Env("KEL_SESSION_OLD_PORT"));
  // The line as the chain used it, for the script to see what was read before the load.
  ASSERT_TRUE(session.Form->StartTrafficLog(Env("KEL_SESSION_FILES") + "/chain.log"));
  session.ChooseConnect();
  std::string suggested;
  bool openAfterStart = true;
  session.Driver().Plan("frmLoadRouterFirmware", [&](QWidget*) {
    TfrmLoadRouterFirmware& dialog = *session.Form->Dialogs().frmLoadRouterFirmware;
    SaveScreenshot(&dialog, "session-router-firmware.png");
    // The file the chain asks for, made by the user in a folder of their own.
    suggested = fs::path(dialog.Edit1->text().toStdString()).filename().string();
    const std::string file = Env("KEL_SESSION_FILES") + "/" + suggested;
    const auto bytes = QRFFile(SyntheticImage(768, 1), SyntheticImage(1000, 2));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    dialog.Edit1->setText(QString::fromStdString(file));
    dialog.btnStart->click();
    openAfterStart = dialog.isVisible();
    if (openAfterStart) dialog.btnClose->click();
  });
  session.Form->ConnectToSystem();
  EXPECT_FALSE(suggested.empty()) << "the firmware dialog did not open";
  EXPECT_FALSE(openAfterStart) << Joined(session.TextsSince(0));
  EXPECT_GE(session.Terminated, 1) << Joined(session.TextsSince(0));
  EXPECT_EQ(session.ErrorsSince(0), std::vector<std::string>{});
  const auto texts = session.TextsSince(0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), kRouterFirmwareLoaded), texts.end())
      << Joined(texts);
  session.ExpectNoStrayDialog();
}

}  // namespace
}  // namespace kel

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // The names kelconfig gives itself, so the settings are the installed program's.
  QApplication::setApplicationName("KEL Config");
  QApplication::setOrganizationName("KEL Audio");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
