// The IR module window of a connected main window, against the simulator on a pseudo-terminal:
// read from the module in bay A, a library device put on an input with a key learned from a
// remote, saved to the module and sent to the controllers; a fresh connect reads the same devices,
// commands and learned keys back, and the backup before the save keeps the module's tables as
// read. A page designed in the remote designer, with a script icon, comes back the same way.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "../shell/MainWindowFixture.h"
#include "firmware/FirmwareFiles.h"
#include "flows/Backups.h"
#include "flows/IRLearning.h"
#include "flows/IRTransfers.h"
#include "ir/IRDeviceEdit.h"
#include "ir/IRTableFixture.h"
#include "router/ControllerFirmware.h"
#include "router/TransferArithmetic.h"
#include "sim/SimRAX.h"
#include "sites/SiteBook.h"
#include "support/ReadOnlyData.h"
#include "support/ScopedDataHome.h"
#include "support/SyntheticFirmware.h"
#include "ui/common/IconDecoder.h"
#include "ui/ir/TfrmFlashRAXVOK.h"
#include "ui/ir/TfrmIRDesign.h"
#include "ui/ir/TfrmIRMain.h"
#include "ui/ir/TfrmIRScripts.h"
#include "ui/ir/TfrmLoadRAXData.h"
#include "ui/ir/TfrmNewIRCommand.h"
#include "ui/ir/TfrmReadRAXData.h"
#include "ui/shell/Dialogs.h"
#include "ui/transfers/TfrmFlashWarning.h"
#include "ui/transfers/TfrmLoadRAXFirmware.h"

namespace kel {
namespace {

using R = TMsgResult;

class IRWindowEndToEndTest : public MainWindowTest {
 protected:
  TForm1& Connect() {
    TForm1& form = CreateForm();
    Choose(FDriver, 1);
    form.tmrStartupTimer();
    EXPECT_TRUE(form.Connected());
    return form;
  }
  // The shipped data as an installed program finds it: read-only, and never written.
  void CopyDataFiles() {
    FData.emplace(std::string(KEL_SOURCE_DIR) + "/data", File("share"));
    FState.ProgramFolder = FData->Path();
  }
  void TearDown() override {
    if (FData) {
      EXPECT_EQ(FData->Changes(), std::vector<std::string>{});
    }
    FData.reset();  // writable again, so that the test's folder can be removed
    MainWindowTest::TearDown();
  }
  std::optional<TReadOnlyData> FData;
  // The window on bay A, first loaded from the module; `act` runs in it, and `within` plans the
  // dialogs `act` opens.
  void OpenOnBayA(TForm1& form, std::function<void(TfrmIRMain&)> act,
                  const std::function<void()>& within = {}) {
    TDialogs& dialogs = form.Dialogs();
    FDriver.Plan("frmRAXSelectDataSource", [](QWidget* d) {
      d->findChild<QAbstractButton*>("rbModule")->setChecked(true);
      d->findChild<QAbstractButton*>("Button1")->click();
    });
    FDriver.Plan("frmReadRAXData",
                 [&dialogs](QWidget*) { dialogs.frmReadRAXData->btnStart->click(); });
    FDriver.Plan("frmIRMain", [&dialogs, act](QWidget*) {
      act(*dialogs.frmIRMain);
      if (dialogs.frmIRMain->isVisible()) dialogs.frmIRMain->Button21->click();
    });
    if (within) within();
    TSystemModel& model = form.Model();
    ASSERT_GE(model.FModules.size(), 1u);
    ASSERT_EQ(model.FModules[0]->ModuleType, mtRAX232);
    dialogs.frmIRMain->ShowIRWindow(form.Router(), form.Image(), form.Serial(), model.FControllers,
                                    model.FInputs, *model.FModules[0]);
    EXPECT_TRUE(FDriver.Unexpected().empty()) << FDriver.Unexpected().front();
    EXPECT_EQ(FDriver.Pending(), 0u);
  }
  std::vector<std::string> Received() {
    std::vector<std::string> zones;
    for (int i = 0; i < kControllerCount; ++i)
      if (!Sim().Controllers().Update(i).IRData.empty()) zones.push_back(std::to_string(i));
    return zones;
  }

  std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  TModalDriver FDriver{std::chrono::seconds(5)};
};

TEST_F(IRWindowEndToEndTest,
       ADeviceWithALearnedKeySavedToTheModuleAndSentComesBackOnAFreshConnect) {
  kelsim::TSimOptions options;
  options.Controllers = 0x03;  // A and B
  options.SubZones = 0x01;     // A's sub-zone
  StartSimulator(options);
  Sim().Controllers().SetProgressStep(std::chrono::milliseconds(1));
  CopyDataFiles();
  const TScopedDataHome data(File("data"));
  TForm1& form = Connect();
  TIRSystem& ir = form.IR();
  TDialogs& dialogs = form.Dialogs();

  // The device dialog's part: a library device with two keys on the slot's input, and a key
  // the module learns from a remote, as the learn dialog has it learned.
  const std::string remote = "0000 006D 0000 0002 0155 00AA 0015 0E47";
  Sim().Bays().RAX(1)->SetRemoteKey(remote);
  int learnedID = 0;
  dialogs.frmIRMain->DefineDevice = [&](int slot) {
    TIRDevice& device = *ir.IRDevices[slot];
    device.CodeIndex = 0;
    device.UserDefined = false;
    device.Description = ir.Library.DeviceCodes[0].Manufacturer + " TV";
    device.Commands.clear();
    device.Commands.push_back(irtest::Icon("POWER", 0, 16, 3));
    device.Commands.push_back(irtest::Icon("MUTE", 2, 32, 4));
    const TLearnResult learned = LearnKeyIntoModule(form.Router(), ir.MaxLearnedKeyID, 1);
    EXPECT_TRUE(learned.Learned) << learned.Status << " " << learned.Memo;
    learnedID = learned.NewID;
    AddLearnedKey(ir, device, "Zoom", learned.NewID);
    return true;
  };
  const auto saveAndSend = [&] {
    FDriver.Plan("frmLoadRAXData", [&](QWidget*) { dialogs.frmLoadRAXData->btnStart->click(); });
    FDriver.Plan("frmFlashRAXVOK", [&](QWidget*) {
      TfrmFlashRAXVOK& send = *dialogs.frmFlashRAXVOK;
      EXPECT_EQ(send.Edit1->text().toStdString(), UserDataFile("AUTO_GEN_CUR.RCF"));
      EXPECT_EQ(send.cbController->itemText(0), "All connected controllers.");
      send.btnStart->click();
    });
    FDriver.Plan("frmFlashWarning", [&](QWidget*) { dialogs.frmFlashWarning->Button1->click(); });
  };

  std::string saved;
  size_t shownBefore = 0;
  OpenOnBayA(
      form,
      [&](TfrmIRMain& w) {
        EXPECT_EQ(w.lblVersion->text().toStdString(),
                  "Firmware Version: " + form.Model().FModules[0]->Version);
        // What the module holds now, as files: the backup before the save must keep this.
        EXPECT_TRUE(SaveIRConfigurationFiles(form.Image(), ir.IRDevices, form.Model().FInputs,
                                             ir.Library, File("held.MCF"))
                        .Ok);
        w.btnDefine[3]->click();  // slot 3: input 4
        EXPECT_EQ(w.lblDevName[3]->text().toStdString(), ir.IRDevices[3]->Description);
        EXPECT_TRUE(w.btnDesign[3]->isEnabled());
        shownBefore = FPrompts.Shown().size();
        w.rbSaveModule->setChecked(true);
        FPrompts.Answer(R::Yes);  // overwrite the module
        FPrompts.Answer(R::Yes);  // send to the controllers now
        w.btnSave->click();
        EXPECT_FALSE(ir.IRConfigModified);
        saved = irtest::Dump(ir.IRDevices, form.Model().FInputs);
      },
      saveAndSend);
  std::vector<std::string> captions;
  for (size_t i = shownBefore; i < FPrompts.Shown().size(); ++i)
    captions.push_back(FPrompts.Shown()[i].caption);
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Are you sure?", "KEL Config", "Send changes to controllers?",
                                      "Updates Complete"}));
  // The save to the module was backed up with the module's tables as they were before it.
  bool moduleBackedUp = false;
  const TSiteBook backups(SiteBookFolderIn(File("data")));
  for (const TBookBackup& entry : backups.Backups()) {
    if (entry.WrittenAfter != WriteKindText(TWriteKind::RAXTables)) continue;
    ASSERT_EQ(entry.Files.size(), 3u);
    EXPECT_EQ(Text(backups.PathOf(entry.Files[1])), Text(File("held.MCF")));
    EXPECT_EQ(Text(backups.PathOf(entry.Files[2])), Text(File("held.RCF")));
    EXPECT_NE(Text(File("held.MCF")), Text(UserDataFile("AUTO_GEN_CUR.MCF")));
    moduleBackedUp = true;
  }
  EXPECT_TRUE(moduleBackedUp);
  // The files of the last save are the user's, not the program's.
  EXPECT_TRUE(std::filesystem::exists(UserDataFile("AUTO_GEN_CUR.MCF")));
  EXPECT_TRUE(std::filesystem::exists(UserDataFile("AUTO_GEN_CUR.RCF")));
  // A, B and A's sub-zone (ordinal 4) took the command file.
  EXPECT_EQ(Received(), (std::vector<std::string>{"0", "1", "4"}));
  EXPECT_TRUE(Sim().ProtocolErrors().empty()) << Sim().ProtocolErrors().front();
  ASSERT_FALSE(saved.empty());
  EXPECT_NE(saved.find("POWER"), std::string::npos);

  // A fresh program: a new connect and the first opening's load from the module.
  FForm.reset();
  TForm1& again = Connect();
  std::string read;
  OpenOnBayA(again, [&](TfrmIRMain& w) {
    EXPECT_EQ(w.lblDevName[3]->text().toStdString(), again.IR().IRDevices[3]->Description);
    read = irtest::Dump(again.IR().IRDevices, again.Model().FInputs);
  });
  EXPECT_EQ(read, saved);
  ASSERT_EQ(again.IR().IRDevices[3]->LearnedKeys.size(), 1u);
  EXPECT_EQ(again.IR().IRDevices[3]->LearnedKeys[0]->Name, "Zoom");
  EXPECT_EQ(again.IR().IRDevices[3]->LearnedKeys[0]->ID, learnedID);
  EXPECT_TRUE(Sim().Bays().RAX(1)->LearnedKeys().contains(static_cast<uint16_t>(learnedID)));
}

TEST_F(IRWindowEndToEndTest, APageDesignedInTheDesignerSavedToTheModuleComesBackOnAFreshConnect) {
  kelsim::TSimOptions options;
  options.Controllers = 0x01;
  StartSimulator(options);
  CopyDataFiles();
  TForm1& form = Connect();
  TIRSystem& ir = form.IR();
  TDialogs& dialogs = form.Dialogs();
  TfrmIRDesign& designer = *dialogs.frmIRDesign;

  dialogs.frmIRMain->DefineDevice = [&](int slot) {
    TIRDevice& device = *ir.IRDevices[slot];
    device.CodeIndex = 0;
    device.Description = ir.Library.DeviceCodes[0].Manufacturer + " TV";
    return true;
  };
  // What the installer does in the designer: three icons from the grid, a divider between the
  // second and third, each icon edited.
  const auto drop = [&designer](int icon) {
    designer.GridMouseDown(icon);
    std::unique_ptr<QMimeData> data(designer.NewDragData(false));
    QListWidget& list = *designer.ListBox1;
    const QPointF below(20, list.viewport()->height() - 3);
    QDragEnterEvent enter(below.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent event(below, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
  };

  const auto design = [&] {
    FDriver.Plan("frmIRDesign", [&](QWidget*) {
      for (int icon : {0, 44, 6}) drop(icon);
      designer.ListBox1->setCurrentRow(1);
      designer.btnDivider->click();
      for (int row : {0, 1, 3}) {
        designer.ListBox1->setCurrentRow(row);
        designer.btnEdit->click();
      }
      designer.btnOK->click();  // every icon has a key or a script: no question
    });
    // "Edit Selection" opens the command dialog: keys for the first two icons, a script for the
    // third, written in the script editor.
    for (const auto& [label, key] : {std::pair{"power", 0}, std::pair{"mute", 2}}) {
      FDriver.Plan("frmNewIRCommand", [&dialogs, label, key](QWidget*) {
        TfrmNewIRCommand& edit = *dialogs.frmNewIRCommand;
        edit.edtLabel->setText(label);
        edit.cbKey->setCurrentIndex(key);
        edit.btnOK->click();
      });
    }
    FDriver.Plan("frmNewIRCommand", [&dialogs](QWidget*) {
      TfrmNewIRCommand& edit = *dialogs.frmNewIRCommand;
      edit.edtLabel->setText("movie");
      edit.rbPlayScript->click();
      edit.btnScript->click();
      edit.btnOK->click();
    });
    FDriver.Plan("frmIRScripts", [&dialogs](QWidget*) {
      TfrmIRScripts& scripts = *dialogs.frmIRScripts;
      // The grid's first command row (its header is the table's own).
      scripts.JvStringgrid1SelectCell(0, 0);
      scripts.cbCommandsChange(2);  // "Delay", 1000 ms
      scripts.JvStringgrid1SelectCell(0, 1);
      scripts.sedtDelay->setValue(500);
      scripts.Button3Click();
    });
  };

  std::string saved;
  OpenOnBayA(
      form,
      [&](TfrmIRMain& w) {
        w.btnDefine[3]->click();
        // The icon set as loading the defaults earlier in the run left it.
        ir.IRIconSet = std::make_unique<TIRIcons>(ir.ProgramFolder, QtIconDecoder());
        ir.IRIconSet->LoadIconDirectory(ir.ProgramFolder + "/Icons/", nullptr);
        ir.IRConfigModified = false;
        w.btnDesign[3]->click();
        EXPECT_TRUE(ir.IRConfigModified);
        w.rbSaveModule->setChecked(true);
        FPrompts.Answer(R::Yes);  // overwrite the module
        FPrompts.Answer(R::No);   // not to the controllers now
        w.btnSave->click();
        EXPECT_FALSE(ir.IRConfigModified);
        saved = irtest::Dump(ir.IRDevices, form.Model().FInputs);
      },
      [&] {
        design();
        FDriver.Plan("frmLoadRAXData",
                     [&](QWidget*) { dialogs.frmLoadRAXData->btnStart->click(); });
      });
  EXPECT_TRUE(Sim().ProtocolErrors().empty()) << Sim().ProtocolErrors().front();
  const auto& commands = ir.IRDevices[3]->Commands;
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_TRUE(commands[2]->PageDivider);
  EXPECT_EQ(commands[1]->Bitmap.Width, 32);
  EXPECT_EQ(commands[0]->LabelText, "POWER");
  EXPECT_EQ(commands[1]->KeyIndex, 2);
  EXPECT_TRUE(commands[3]->PlayScript);
  ASSERT_EQ(commands[3]->Script.Commands.size(), 1u);
  const auto* delay =
      dynamic_cast<const TIRScriptCommand_Delay*>(commands[3]->Script.Commands[0].get());
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->Delay, 500);
  EXPECT_NE(saved.find("MOVIE"), std::string::npos);

  FForm.reset();
  TForm1& again = Connect();
  std::string read;
  OpenOnBayA(again, [&](TfrmIRMain&) {
    read = irtest::Dump(again.IR().IRDevices, again.Model().FInputs);
  });
  EXPECT_EQ(read, saved);
}

// "Load Data to VOK-60 Controllers": the window's button opens the send dialog, and the file
// chosen there reaches every connected controller after the precautions.
TEST_F(IRWindowEndToEndTest, LoadDataToTheControllersSendsTheFileChosen) {
  kelsim::TSimOptions options;
  options.Controllers = 0x03;  // A and B
  options.SubZones = 0;
  StartSimulator(options);
  Sim().Controllers().SetProgressStep(std::chrono::milliseconds(1));
  CopyDataFiles();
  const TScopedDataHome data(File("data"));
  TForm1& form = Connect();
  TDialogs& dialogs = form.Dialogs();
  // A command file as a save makes it: its first sector written, the rest erased.
  std::vector<uint8_t> commands(TControllerFirmware::kIRDataSize, kErasedByte);
  const std::vector<uint8_t> written = SyntheticImage(kFlashSectorSize, 7);
  std::copy(written.begin(), written.end(), commands.begin());
  const std::string file = File("house.RCF");
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(commands.data()),
             static_cast<std::streamsize>(commands.size()));
  OpenOnBayA(
      form, [](TfrmIRMain& w) { w.btnLoadVOK->click(); },
      [&] {
        FDriver.Plan("frmFlashRAXVOK", [&](QWidget* send) {
          TfrmFlashRAXVOK& dialog = *dialogs.frmFlashRAXVOK;
          EXPECT_EQ(dialog.cbController->itemText(0), "All connected controllers.");
          dialog.cbController->setCurrentIndex(0);
          dialog.Edit1->setText(QString::fromStdString(file));
          SaveScreenshot(send, "TfrmFlashRAXVOK-from-the-IR-window.png");
          dialog.btnStart->click();
          if (dialog.isVisible()) dialog.btnClose->click();
        });
        FDriver.Plan("frmFlashWarning",
                     [&](QWidget*) { dialogs.frmFlashWarning->Button1->click(); });
      });
  EXPECT_EQ(Received(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(Sim().Controllers().Update(0).IRData, commands);
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
}

// "Update Firmware...": the window's button opens the firmware dialog for the window's bay; the
// load reaches that module and the program then ends, as the dialog says it will.
TEST_F(IRWindowEndToEndTest, UpdateFirmwareLoadsTheModuleOfTheWindowsBay) {
  StartSimulator({});
  CopyDataFiles();
  const TScopedDataHome data(File("data"));
  TForm1& form = Connect();
  TDialogs& dialogs = form.Dialogs();
  const std::vector<uint8_t> image = SyntheticImage(1100, 3);
  const std::vector<uint8_t> bytes = ModuleFile(kModuleTypeRAX, image);
  const std::string file = File("module.RAX");
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  OpenOnBayA(
      form, [](TfrmIRMain& w) { w.btnUpdateFirmware->click(); },
      [&] {
        FDriver.Plan("frmLoadRAXFirmware", [&](QWidget*) {
          dialogs.frmLoadRAXFirmware->Edit1->setText(QString::fromStdString(file));
          dialogs.frmLoadRAXFirmware->btnStart->click();
        });
      });
  const std::vector<uint8_t> stored = Sim().FlashLoader().ModuleFirmware(1);
  ASSERT_GE(stored.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), stored.begin()));
  EXPECT_EQ(FTerminated, 1);
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
}

}  // namespace
}  // namespace kel
