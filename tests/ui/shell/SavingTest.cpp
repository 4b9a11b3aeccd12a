// Saving from the main window against the simulator on a pseudo-terminal: edits made in the
// dialogs reach the router's memory and come back on a fresh connect, the controllers take their
// settings, a transfer that fails keeps the changes to ask about on closing, and the advanced
// options restore, load and save configurations.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "MainWindowFixture.h"
#include "base/TextEncoding.h"
#include "config/SystemConfigFile.h"
#include "flows/SystemTransfers.h"
#include "ir/RemoteDesign.h"
#include "router/RouterImage.h"
#include "support/ReadOnlyData.h"
#include "ui/ir/TfrmIRModulation.h"
#include "ui/modules/TfrmCustomEQ.h"
#include "ui/modules/TfrmCustomEQList.h"
#include "ui/modules/TfrmHandoverPack.h"
#include "ui/shell/Dialogs.h"
#include "ui/shell/TForm2.h"
#include "ui/shell/TfrmAdvanced.h"
#include "ui/shell/TfrmControllerConfig.h"
#include "ui/shell/TfrmStatusMessageLog.h"
#include "ui/transfers/TfrmFlash.h"
#include "ui/transfers/TfrmFlashVOKData.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TfrmLoadRouterData.h"
#include "ui/transfers/TfrmLoadVOKData.h"

namespace kel {
namespace {

using R = TMsgResult;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SavingTest : public MainWindowTest {
 protected:
  TForm1& Connect(const kelsim::TSimOptions& options = {}) {
    if (!FSim) StartSimulator(options);
    TForm1& form = CreateForm();
    Choose(FDriver, 1);
    form.tmrStartupTimer();
    EXPECT_TRUE(form.Connected());
    return form;
  }
  // The second input listed renamed to `newName`, and controller B to `controllerName`, through
  // their dialogs.
  void EditInGui(TForm1& form, const char* newName, const char* controllerName) {
    auto* inputs = Find<QTreeWidget>("lvInputs");
    inputs->setCurrentItem(inputs->topLevelItem(1));
    FDriver.Plan("Form2", [newName](QWidget* d) {
      auto* form2 = static_cast<TForm2*>(d);
      form2->edtName->setText(newName);
      form2->btnSave->click();
    });
    Find<QPushButton>("Button2")->click();
    auto* controllers = Find<QTreeWidget>("lvControllers");
    controllers->setCurrentItem(controllers->topLevelItem(2));  // B
    FDriver.Plan("frmControllerConfig", [&form, controllerName](QWidget*) {
      form.Dialogs().frmControllerConfig->edtName->setText(controllerName);
      form.Dialogs().frmControllerConfig->Button3->click();
    });
    Find<QPushButton>("Button9")->click();
    EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
    EXPECT_EQ(FDriver.Pending(), 0u);
  }
  void PlanSourceTableDownload(TForm1& form) {
    FDriver.Plan("frmLoadVOKData",
                 [&form](QWidget*) { form.Dialogs().frmLoadVOKData->btnStart->click(); });
  }
  // The controller data dialog: the entry (the last is "All connected controllers." when there
  // are two mains or more), the precautions confirmed; `before` runs just before the start.
  void PlanControllerDownload(TForm1& form, int entry = -1, std::function<void()> before = {}) {
    FDriver.Plan("frmFlashVOKData", [&form, entry, before](QWidget*) {
      auto& dialog = *form.Dialogs().frmFlashVOKData;
      dialog.cbController->setCurrentIndex(entry < 0 ? dialog.cbController->count() - 1 : entry);
      if (before) before();
      dialog.btnStart->click();
    });
    FDriver.Plan("frmFlashWarning",
                 [&form](QWidget*) { form.Dialogs().frmFlashWarning->Button1->click(); });
  }
  bool SimHolds(uint16_t address, const uint8_t* table, size_t size) {
    const auto memory = Sim().Router().ReadMemory(address, size);
    return std::equal(memory.begin(), memory.end(), table);
  }
  // What each connected controller took is the router's table for it.
  void ExpectControllersHoldTheirTables(TForm1& form) {
    for (int id = 0; id < kControllerCount; ++id) {
      const bool sub = id >= 4;
      const auto settings = Sim().Controllers().Update(id).Settings;
      const auto& image = form.Image();
      const uint8_t* table = sub ? image.SubZoneTable[id % 4].data() : image.VOKTable[id].data();
      const size_t size = sub ? kSubZoneTableSize : kVOKTableSize;
      const bool connected =
          FindController(form.Model().FControllers, static_cast<TVOKID>(id))->Connected;
      if (!connected) continue;
      ASSERT_GE(settings.size(), size) << id;
      EXPECT_TRUE(std::equal(table, table + size, settings.begin())) << id;
    }
  }
  void SetFlags() {
    FState.SourceTableChanged = FState.RouterOptionsChanged = FState.ControllersChanged = true;
  }
  bool AnyFlag() const {
    return FState.SourceTableChanged || FState.RouterOptionsChanged || FState.ControllersChanged;
  }

  TModalDriver FDriver;
};

TEST_F(SavingTest, EditsSavedToTheRouterComeBackOnAFreshConnect) {
  TForm1& form = Connect();
  EditInGui(form, "TUNER", "DEN");
  ASSERT_TRUE(FState.SourceTableChanged && FState.ControllersChanged);
  const size_t before = FPrompts.Shown().size();
  PlanSourceTableDownload(form);
  FPrompts.Answer(R::No);  // "Update controllers?"

  Find<QPushButton>("btnSaveSourceTable")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  EXPECT_EQ(FPrompts.Shown()[before].text, kSourceTableSaved);
  const auto& question = FPrompts.Shown()[before + 1];
  EXPECT_EQ(question.caption, "Update controllers?");
  EXPECT_EQ(question.text,
            "Changes to the source table must be sent to the individual controllers before they "
            "can be used. Do you want to update the connected controllers now?");
  EXPECT_EQ(question.buttons, TMsgButtons::YesNo);
  EXPECT_FALSE(FState.SourceTableChanged || FState.RouterOptionsChanged);
  EXPECT_TRUE(FState.ControllersChanged);
  for (int z = 0; z < 4; ++z) {
    EXPECT_TRUE(SimHolds(kVOKTableAddress[z], form.Image().VOKTable[z].data(), kVOKTableSize));
    EXPECT_TRUE(
        SimHolds(kSubZoneTableAddress[z], form.Image().SubZoneTable[z].data(), kSubZoneTableSize));
  }
  EXPECT_TRUE(SimHolds(kRouterOptionsAddress, form.Image().RouterOptionsTable.data(),
                       kRouterOptionsTableSize));

  // A fresh start reads the edited model back from the router.
  FForm.reset();
  TForm1& again = Connect();
  std::vector<std::string> inputs;
  for (const auto& input : again.Model().FInputs) inputs.push_back(input->Name);
  EXPECT_NE(std::find(inputs.begin(), inputs.end(), "TUNER"), inputs.end());
  EXPECT_EQ(FindController(again.Model().FControllers, TVOKID::VOKB)->Name, "DEN");
}

// "Send Changes to Controllers" with the source table unsaved: Yes saves it first (without asking
// about the controllers again), then every connected controller takes its settings.
TEST_F(SavingTest, SendChangesToControllersSavesTheSourceTableFirst) {
  TForm1& form = Connect();
  EditInGui(form, "CD", "STUDY");
  const size_t before = FPrompts.Shown().size();
  FPrompts.Answer(R::Yes);  // "Source table needs update!"
  PlanSourceTableDownload(form);
  PlanControllerDownload(form);

  Find<QPushButton>("btnUpdateControllers")->click();

  EXPECT_TRUE(FDriver.Unexpected().empty());
  std::vector<std::string> captions;
  for (size_t i = before; i < FPrompts.Shown().size(); ++i)
    captions.push_back(FPrompts.Shown()[i].caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Source table needs update!", "KEL Config",
                                                "Updates Complete"}));
  EXPECT_EQ(FPrompts.Shown()[before].type, TMsgType::Warning);
  EXPECT_EQ(FPrompts.Shown()[before].text,
            "You have made changes to the source table but have not yet written it to the "
            "router. For your controllers to get the latest data, you need to update the source "
            "table first. Do you want to do that now?");
  EXPECT_FALSE(AnyFlag());
  ExpectControllersHoldTheirTables(form);
  EXPECT_EQ(Sim().Controllers().Update(Ord(TVOKID::VOKC)).SettingsUpdates, 1);
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
}

// A fault on the line during either transfer is told with the router's status; the flags stay
// set, so closing still asks.
TEST_F(SavingTest, FailedTransfersKeepTheFlagsAndTheExitPromptStillAsks) {
  // An older router, which takes each controller into its update mode for its settings.
  kelsim::TSimOptions options;
  options.RouterKind = 1;
  TForm1& form = Connect(options);
  EditInGui(form, "TUNER", "DEN");
  FState.RouterOptionsChanged = true;
  kelsim::TSimFlashFaults faults;
  faults.Drop = kelsim::TSimFlashReply::Checksum;
  Sim().FlashLoader().SetFaults(faults);
  PlanSourceTableDownload(form);
  size_t before = FPrompts.Shown().size();
  Find<QPushButton>("btnSaveSourceTable")->click();
  ASSERT_EQ(FPrompts.Shown().size(), before + 1) << "no question about the controllers";
  // The failure, then what the router took of the tables.
  EXPECT_TRUE(FPrompts.Shown()[before].text.starts_with(
      std::string(kSourceTableSaveFailed) + "\"" + form.Router().Channel().LastStatus() +
      "\".\nInterrupted while being written: VOK A Source Table.\n"))
      << FPrompts.Shown()[before].text;
  EXPECT_EQ(form.Router().Channel().LastStatus(), "Failed during sector write.");
  EXPECT_TRUE(FState.SourceTableChanged && FState.RouterOptionsChanged &&
              FState.ControllersChanged);

  // The controllers: the source table left as it is (the router power-cycled after the failed
  // transfer, as the user is told to), the controller not entering its update mode.
  Sim().FlashLoader().SetFaults({});
  Sim().PowerCycle();
  FPrompts.Answer(R::No);  // "Source table needs update!"
  PlanControllerDownload(form, 0, [this] {
    kelsim::TSimUpdateFaults refuse;
    refuse.RefuseModes = true;
    Sim().Controllers().SetUpdateFaults(refuse);
  });
  before = FPrompts.Shown().size();
  Find<QPushButton>("btnUpdateControllers")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  ASSERT_GE(FPrompts.Shown().size(), before + 2);
  EXPECT_TRUE(FPrompts.Shown()[before + 1].text.starts_with(
      "There was an error while attempting to update the settings table. The error message "
      "was: \""))
      << FPrompts.Shown()[before + 1].text;
  EXPECT_EQ(FPrompts.Shown().back().caption, "KEL Config") << "no completion claimed";
  EXPECT_TRUE(FState.ControllersChanged);

  before = FPrompts.Shown().size();
  FPrompts.Answer(R::Cancel);
  EXPECT_FALSE(form.close());
  ASSERT_EQ(FPrompts.Shown().size(), before + 1);
  EXPECT_EQ(FPrompts.Shown()[before].caption, "Save Changes?");
}

// The line lost right after a save went through (the cable pulled as the last table was
// confirmed): no controller can be reached, so the window offers no controller update, and
// "Send Changes to Controllers" sends nothing and says why; the controllers stay marked.
TEST_F(SavingTest, ALineLostRightAfterASaveOffersNoControllerUpdate) {
  TForm1& form = Connect();
  form.Model().FInputs[0]->Name = "SENT";
  FState.SourceTableChanged = true;
  FState.MarkControllersChanged();
  PlanSourceTableDownload(form);
  FPrompts.OnShown = [&](const TScriptedPrompts::TShown& shown) {
    if (shown.text != kSourceTableSaved) return;
    FSim.reset();  // the far end goes: the port's reader sees the hang-up
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!form.Router().LineIsLost() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  const size_t before = FPrompts.Shown().size();
  Find<QPushButton>("btnSaveSourceTable")->click();
  FPrompts.OnShown = {};
  ASSERT_TRUE(form.Router().LineIsLost());
  ASSERT_EQ(FPrompts.Shown().size(), before + 1) << FPrompts.Shown().back().caption;
  EXPECT_EQ(FPrompts.Shown()[before].text, kSourceTableSaved);
  EXPECT_FALSE(FState.SourceTableChanged);
  EXPECT_TRUE(FState.ControllersChanged);

  Find<QPushButton>("btnUpdateControllers")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << "no controller dialog";
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  EXPECT_NE(FPrompts.Shown()[before + 1].text.find("was lost, so nothing was written"),
            std::string::npos)
      << FPrompts.Shown()[before + 1].text;
  EXPECT_TRUE(FState.ControllersChanged);
}

// Right after a successful save only the controllers are left: Exit names those that have not yet
// taken their settings and offers to send them, not to save again.
TEST_F(SavingTest, AfterASuccessfulSaveExitAsksOnlyAboutTheControllersLeft) {
  TForm1& form = Connect();
  FState.SourceTableChanged = true;
  FState.MarkControllersChanged(TVOKS{TVOKID::VOKC});
  PlanSourceTableDownload(form);
  FPrompts.Answer(R::No);  // "Update controllers?"
  Find<QPushButton>("btnSaveSourceTable")->click();
  ASSERT_FALSE(FState.SourceTableChanged);

  size_t before = FPrompts.Shown().size();
  FPrompts.Answer(R::Cancel);
  EXPECT_FALSE(form.close());
  ASSERT_EQ(FPrompts.Shown().size(), before + 1);
  EXPECT_EQ(FPrompts.Shown()[before].caption, "Send Changes?");
  EXPECT_EQ(FPrompts.Shown()[before].text,
            "The router holds your changes, but these controllers have not yet taken their "
            "settings: \"" +
                FindController(form.Model().FControllers, TVOKID::VOKC)->Name +
                "\". Do you want to send them now before exiting?");

  // Sent from there (the dialog starts on C): nothing is left and the window may close.
  FPrompts.Answer(R::Yes);
  int preselected = -1;
  FDriver.Plan("frmFlashVOKData", [&form, &preselected](QWidget*) {
    auto& dialog = *form.Dialogs().frmFlashVOKData;
    preselected = dialog.cbController->currentIndex();
    dialog.btnStart->click();
  });
  FDriver.Plan("frmFlashWarning",
               [&form](QWidget*) { form.Dialogs().frmFlashWarning->Button1->click(); });
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(preselected, 2);  // A, B, C, D, All
  EXPECT_FALSE(FState.ControllersChanged);
  EXPECT_EQ(Sim().Controllers().Update(Ord(TVOKID::VOKC)).SettingsUpdates, 1);
  EXPECT_EQ(Sim().Controllers().Update(Ord(TVOKID::VOKA)).SettingsUpdates, 0);
}

// Bound to a file: restoring the defaults waits for a router that is not there and leaves every
// controller not connected; the configuration is saved (101) and loaded back (100) without its
// router section, and the lists follow.
TEST_F(SavingTest, AdvancedOptionsRestoreSaveAndLoadWhileBoundToAFile) {
  FConnectChoice = [] { return 4; };
  TForm1& form = CreateForm();
  FPrompts.AnswerFile(File("bound.SCF"));
  form.ConnectToSystem();
  for (auto& c : form.Model().FControllers) c->Connected = true;
  form.Model().FInputs[1]->Name = "EDITED";

  FDriver.Plan("frmAdvanced", [&](QWidget*) {
    auto& advanced = *form.Dialogs().frmAdvanced;
    EXPECT_FALSE(advanced.btnFirmware->isEnabled());
    EXPECT_TRUE(advanced.btnLoadSCF->isEnabled());
    advanced.Button1->click();
    advanced.Button3->click();
  });
  FPrompts.Answer(R::Yes);
  Find<QPushButton>("Button10")->click();  // the controllers page's "Advanced..."
  EXPECT_TRUE(FState.SourceTableChanged && FState.RouterOptionsChanged &&
              FState.ControllersChanged);
  for (const auto& row : Rows(Find<QTreeWidget>("lvControllers")))
    EXPECT_EQ(row[2], "No") << row[1].toStdString();
  EXPECT_EQ(form.Model().FInputs[1]->Name, "INPUT TWO");

  // Saved to a file of its own: the flags are cleared once it is written.
  form.Model().FInputs[1]->Name = "SAVED";
  form.Model().RoutePages = true;
  const std::string saved = File("saved.SCF");
  FDriver.Plan("frmAdvanced", [&](QWidget*) { form.Dialogs().frmAdvanced->btnCreateSCF->click(); });
  FPrompts.AnswerFile(saved);
  size_t before = FPrompts.Shown().size();
  Find<QPushButton>("Button1")->click();  // the inputs page's "Advanced..."
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  EXPECT_EQ(FPrompts.Shown()[before + 1].text,
            "Your current configuration has been saved to the file \"" + saved + "\".");
  EXPECT_FALSE(AnyFlag());
  SaveSystemConfigFile(File("expected.SCF"), form.Model(), TSCFWriteOrder::SourcesFirst);
  EXPECT_EQ(Slurp(saved), Slurp(File("expected.SCF")));
  EXPECT_FALSE(std::filesystem::exists(File("bound.SCF"))) << "still bound, not written";

  // Loaded back over other edits: sources and controllers, not the router section.
  form.Model().FInputs[1]->Name = "LOST";
  form.Model().RoutePages = false;
  FDriver.Plan("frmAdvanced", [&](QWidget*) { form.Dialogs().frmAdvanced->btnLoadSCF->click(); });
  FPrompts.AnswerFile(saved);
  Find<QPushButton>("Button17")->click();  // the modules page's "Advanced..."
  EXPECT_EQ(form.Model().FInputs[1]->Name, "SAVED");
  EXPECT_FALSE(form.Model().RoutePages);
  EXPECT_TRUE(FState.SourceTableChanged && FState.RouterOptionsChanged && FState.ControllersChanged)
      << "set although the data came from a file";
  QStringList names;
  for (const auto& row : Rows(Find<QTreeWidget>("lvInputs"))) names << row[2];
  EXPECT_TRUE(names.contains("SAVED"));
  EXPECT_EQ(form.ConfigFileName(), File("bound.SCF"));
  EXPECT_TRUE(FDriver.Unexpected().empty());
}

// The advanced options open the real dialogs: a custom EQ chosen for B and a new IR modulation
// reach the router with the next save, the firmware hub shows the versions read, and line traffic
// is recorded to the file chosen until the box is cleared.
TEST_F(SavingTest, AdvancedOptionsDialogsReachTheRouterAndRecordTheLine) {
  std::filesystem::copy_file(std::filesystem::path(KEL_SOURCE_DIR) / "data" / "CUSTOMEQ.TXT",
                             FFolder / "CUSTOMEQ.TXT");
  TForm1& form = Connect();
  ASSERT_NE(FState.CustomEQList, nullptr);
  TDialogs& dialogs = form.Dialogs();
  const std::string log = File("line.log");

  FDriver.Plan("frmAdvanced", [&](QWidget*) {
    auto& advanced = *dialogs.frmAdvanced;
    ASSERT_TRUE(advanced.cbRecordTraffic->isEnabled());
    EXPECT_FALSE(advanced.cbRecordTraffic->isChecked());
    advanced.cbRecordTraffic->click();
    EXPECT_TRUE(advanced.cbRecordTraffic->isChecked());
    advanced.btnCustomEQ->click();
    advanced.btnIRModulation->click();
    advanced.btnFirmware->click();
    advanced.Button3->click();
  });
  FPrompts.AnswerFile(log);
  FDriver.Plan("frmCustomEQ", [&](QWidget*) {
    dialogs.frmCustomEQ->Button2->click();  // B
    dialogs.frmCustomEQ->Button5->click();
  });
  // Nothing assigned yet: the chooser offers the built-in "No Equalization".
  FDriver.Plan("frmCustomEQList", [&](QWidget*) { dialogs.frmCustomEQList->Button1->click(); });
  FDriver.Plan("frmIRModulation", [&](QWidget*) {
    dialogs.frmIRModulation->rb45->click();
    dialogs.frmIRModulation->btnClose->click();
  });
  FDriver.Plan("frmFlash", [&](QWidget*) {
    EXPECT_EQ(dialogs.frmFlash->lblFlashRouterFirmware->text().toStdString(),
              form.FirmwareLabels().RouterLabel);
    dialogs.frmFlash->Button1->click();
  });
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(FDriver.Pending(), 0u);
  ASSERT_NE(form.Model().FCustomEQ[1], nullptr);
  EXPECT_EQ(form.Model().FCustomEQ[1]->Identifier, 0u);
  EXPECT_NE(FState.IRModulation, 26);
  EXPECT_TRUE(FState.RouterOptionsChanged);
  EXPECT_TRUE(form.RecordingTraffic());

  PlanSourceTableDownload(form);
  FPrompts.Answer(R::OK);
  Find<QPushButton>("btnSaveSourceTable")->click();
  EXPECT_FALSE(FState.RouterOptionsChanged);
  const auto& options = form.Image().RouterOptionsTable;
  EXPECT_TRUE(SimHolds(kRouterOptionsAddress, options.data(), options.size()));
  const auto block = Sim().Router().ReadMemory(kRouterOptionsAddress + 552 + 284, 284);
  EXPECT_EQ(block[0], 7) << "B's block carries the built-in item";

  // Cleared: the log is closed and holds the save.
  FDriver.Plan("frmAdvanced", [&](QWidget*) {
    dialogs.frmAdvanced->cbRecordTraffic->click();
    EXPECT_FALSE(dialogs.frmAdvanced->cbRecordTraffic->isChecked());
    dialogs.frmAdvanced->Button3->click();
  });
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_FALSE(form.RecordingTraffic());
  const std::string recorded = Slurp(log);
  EXPECT_NE(recorded.find(" tx "), std::string::npos);
  EXPECT_NE(recorded.find("Sending Master Source Data..."), std::string::npos);
  EXPECT_TRUE(FDriver.Unexpected().empty());
}

// The router page's hidden buttons: the router options go with a dated copy in the user's data
// folder (the program's is read-only and stays as it was), and a configuration file is loaded
// over the changes after a question.
TEST_F(SavingTest, HiddenButtonsSendTheRouterOptionsWithACopyAndLoadAFile) {
  const TReadOnlyData data(std::string(KEL_SOURCE_DIR) + "/data", File("share"));
  FState.ProgramFolder = data.Path();
  TForm1& form = Connect();
  form.Model().RoutePages = false;
  FState.RouterOptionsChanged = true;
  FDriver.Plan("frmLoadRouterData",
               [&](QWidget*) { form.Dialogs().frmLoadRouterData->btnStart->click(); });
  size_t before = FPrompts.Shown().size();
  form.btnSendRouterClick();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(UserDataFile("copies")))
    if (entry.path().extension() == ".SCF") copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(data.Changes(), std::vector<std::string>{});
  // "mm-dd-yy hh-mm-ss.SCF"
  EXPECT_EQ(copies[0].filename().string().size(), 21u) << copies[0];
  ASSERT_EQ(FPrompts.Shown().size(), before + 2);
  EXPECT_EQ(FPrompts.Shown()[before].text, "Router data was saved successfully.");
  EXPECT_EQ(FPrompts.Shown()[before + 1].text,
            "A copy of the current configuration settings has been written to a configuration "
            "file named '" +
                copies[0].string() + "'.");
  EXPECT_FALSE(FState.RouterOptionsChanged);
  EXPECT_TRUE(SimHolds(kRouterOptionsAddress, form.Image().RouterOptionsTable.data(),
                       kRouterOptionsTableSize));

  // Loading that copy over a change: asked first.
  form.Model().FInputs[0]->Name = "CHANGED";
  FState.SourceTableChanged = true;
  FPrompts.Answer(R::Yes);
  FPrompts.AnswerFile(copies[0].string());
  before = FPrompts.Shown().size();
  form.Button8Click();
  ASSERT_EQ(FPrompts.Shown().size(), before + 3);
  EXPECT_EQ(FPrompts.Shown()[before].caption, "Are you sure?");
  EXPECT_EQ(FPrompts.Shown()[before + 2].text,
            "The data from the SCF file was successfully loaded.");
  EXPECT_NE(form.Model().FInputs[0]->Name, "CHANGED");
  EXPECT_TRUE(FState.ControllersChanged && FState.RouterOptionsChanged);
}

TEST_F(SavingTest, PicturesOfTheAdvancedOptionsAndTheUploadDialogsOverTheWindow) {
  TForm1& form = Connect();
  FDriver.Plan("frmAdvanced", [&](QWidget* d) {
    SaveScreenshot(d, "TfrmAdvanced-connected.png");
    form.Dialogs().frmAdvanced->Button3->click();
  });
  Find<QPushButton>("btnAdvanced")->click();
  FDriver.Plan("frmLoadVOKData", [&](QWidget*) {
    EXPECT_EQ(form.Dialogs().frmLoadVOKData->windowTitle(), "Saving Master Source Table...");
    form.Dialogs().frmLoadVOKData->btnClose->click();
  });
  SetFlags();
  const size_t before = FPrompts.Shown().size();
  Find<QPushButton>("btnSaveSourceTable")->click();
  EXPECT_EQ(FPrompts.Shown().size(), before) << "closed without a download: nothing to tell";
  EXPECT_TRUE(FState.SourceTableChanged);
  EXPECT_TRUE(FDriver.Unexpected().empty());
}

// The hand-over pack from the advanced options shows the system as the window holds it: the
// versions read, an edit not yet written (in the rooms and in the appendix's tables) and the IR
// devices; the installer's name typed is kept, and the status log names the file.
TEST_F(SavingTest, HandoverPackOfTheSystemAsTheWindowHoldsIt) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is missing: install poppler-utils";
  TForm1& form = Connect();
  TDialogs& dialogs = form.Dialogs();
  form.Model().FInputs[0]->Name = TextFromUtf8(
                                      "K\xC3\xBC"
                                      "che")
                                      .value();
  CreateDefaultIRDevices(form.IR().IRDevices);
  TIRDevice& beamer = *form.IR().IRDevices[0];
  beamer.UserDefined = true;
  beamer.Description = "Beamer";
  TIRBitmap icon(16, 16, kIRBlack);
  beamer.Commands.push_back(NewIconCommand(icon));
  beamer.Commands.back()->LabelText = "LEINWAND";

  const std::string pdf = File("pack.pdf");
  FDriver.Plan("frmAdvanced", [&](QWidget*) {
    dialogs.frmAdvanced->btnHandoverPack->click();
    dialogs.frmAdvanced->Button3->click();
  });
  FDriver.Plan("frmHandoverPack", [&](QWidget*) {
    dialogs.frmHandoverPack->edInstaller->setText("Hi-Fi Studio Nord");
    dialogs.frmHandoverPack->btnSave->click();
  });
  FPrompts.AnswerFile(pdf);
  Find<QPushButton>("btnAdvanced")->click();
  EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
  EXPECT_EQ(FDriver.Pending(), 0u);

  QProcess reader;
  reader.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(reader.waitForFinished(60000));
  const QString text = QString::fromUtf8(reader.readAllStandardOutput());
  for (const std::string& words :
       {std::string("Hi-Fi Studio Nord"), form.RouterVersion(), std::string("Beamer"),
        std::string("LEINWAND"), std::string("KEL SYSTEM CONFIGURATION SUMMARY")})
    EXPECT_TRUE(text.contains(QString::fromStdString(words))) << words;
  // The edit is in the sources and in the appendix's master source table.
  EXPECT_GE(text.count(QString::fromUtf8("K\xC3\xBC"
                                         "che")),
            2)
      << text.toStdString();
  EXPECT_EQ(
      TUserSettings(QString::fromStdString((FFolder / "settings.ini").string())).InstallerName(),
      "Hi-Fi Studio Nord");
  EXPECT_TRUE(TextLines(dialogs.frmStatusMessageLog->Memo1)
                  .join("\n")
                  .contains(QString::fromStdString("Hand-over pack saved in " + pdf)));
}

}  // namespace
}  // namespace kel
