// The firmware hub of a main window connected to the simulator on a pseudo-terminal: the versions
// it shows, controller firmware with "Needs Reboot" afterwards, router, FPGA and RAX-232 firmware
// that end the program, and transfer faults with the messages they give.
#include "ui/transfers/TfrmFlash.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <map>

#include "shell/MainWindowFixture.h"
#include "support/SyntheticFirmware.h"
#include "ui/shell/Dialogs.h"
#include "ui/transfers/TfrmFirmwareWarning.h"
#include "ui/transfers/TfrmFlashVOK.h"
#include "ui/transfers/TfrmLoadRAXFirmware.h"
#include "ui/transfers/TfrmLoadRouterFirmware.h"
#include "ui/transfers/TfrmLoadXilinxFirmware.h"

namespace kel {
namespace {

using namespace std::chrono_literals;

// A firmware image for the newer router: 632 blocks of 64 bytes, all but the first 16 erased (the
// line carries one byte a millisecond).
std::vector<uint8_t> ControllerFirmware() {
  std::vector<uint8_t> image(632 * 64, 0xFF);
  const auto used = SyntheticImage(16 * 64, 5);
  std::copy(used.begin(), used.end(), image.begin());
  return image;
}

bool StartsWith(const std::vector<uint8_t>& stored, const std::vector<uint8_t>& image) {
  return stored.size() >= image.size() && std::equal(image.begin(), image.end(), stored.begin());
}

// A router processor's image as stored: the first sector carries 256 image bytes and pad, the
// rest of the image follows from the second sector on.
bool HoldsRouterImage(const std::vector<uint8_t>& stored, const std::vector<uint8_t>& image) {
  if (stored.size() < 512) return false;
  std::vector<uint8_t> unpadded(stored.begin(), stored.begin() + 256);
  unpadded.insert(unpadded.end(), stored.begin() + 512, stored.end());
  return StartsWith(unpadded, image);
}

class FirmwareHubTest : public MainWindowTest {
 protected:
  TForm1& Connect() {
    kelsim::TSimOptions options;
    options.RouterKind = 2;
    StartSimulator(options);
    Sim().Controllers().SetProgressStep(1ms);
    TForm1& form = CreateForm();
    Choose(FDriver, 1);
    form.ConnectToSystem();
    EXPECT_TRUE(form.Connected());
    EXPECT_TRUE(FDriver.Unexpected().empty());
    // The values each firmware dialog's bar takes.
    for (QProgressBar* bar :
         {Bar(Dialogs().frmFlashVOK), Bar(Dialogs().frmLoadRouterFirmware),
          Bar(Dialogs().frmLoadXilinxFirmware), Bar(Dialogs().frmLoadRAXFirmware)})
      QObject::connect(bar, &QProgressBar::valueChanged,
                       [this, bar](int v) { FProgress[bar->parent()->objectName()].push_back(v); });
    return form;
  }
  TDialogs& Dialogs() { return FForm->Dialogs(); }
  static QProgressBar* Bar(QWidget* dialog) {
    return dialog->findChild<QProgressBar*>("ProgressBar1");
  }
  TfrmFlash& Hub() { return *Dialogs().frmFlash; }
  int OpenHub() {
    return Hub().Execute(FForm->Router(), FForm->Model().FControllers, FForm->FirmwareLabels());
  }
  TVOK& Controller(TVOKID id) { return *FindController(FForm->Model().FControllers, id); }
  std::vector<int> Progress(const char* dialog) { return FProgress[dialog]; }

  // Plans a firmware file dialog: the file, "Start Download", and "Close" when it stays open.
  void PlanLoad(const char* dialog, const std::string& file, bool* openAfter = nullptr,
                QString* activity = nullptr) {
    FDriver.Plan(dialog, [=](QWidget* d) {
      d->findChild<QLineEdit*>("Edit1")->setText(QString::fromStdString(file));
      d->findChild<QPushButton*>("btnStart")->click();
      if (openAfter) *openAfter = d->isVisible();
      if (activity) *activity = d->findChild<QLabel*>("lblActivity")->text();
      if (d->isVisible()) qobject_cast<QDialog*>(d)->done(QDialog::Accepted);
    });
  }
  // Plans the controller firmware dialog for controller `id` with the warning confirmed.
  void PlanControllerLoad(TVOKID id, const std::string& file, int* ticksDuringLoad = nullptr) {
    FDriver.Plan("frmFlashVOK", [=, this](QWidget*) {
      TfrmFlashVOK& d = *Dialogs().frmFlashVOK;
      d.Edit1->setText(QString::fromStdString(file));
      d.cbController->setCurrentIndex(d.cbController->findData(Ord(id)));
      // A timer of the test's own ticks only while the load hands the thread to the event loop.
      QTimer ticker;
      ticker.setInterval(5);
      QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!d.btnStart->isEnabled()) {
          if (ticksDuringLoad) ++*ticksDuringLoad;
          // The window holds its operation token: nothing else may start meanwhile.
          FNotBusyDuringLoad = FNotBusyDuringLoad || !FForm->Busy();
        }
      });
      ticker.start();
      d.btnStart->click();
      if (d.isVisible()) d.btnClose->click();
    });
    FDriver.Plan("frmFirmwareWarning",
                 [this](QWidget*) { Dialogs().frmFirmwareWarning->Button1->click(); });
  }

  TModalDriver FDriver{std::chrono::seconds(5)};
  TScratchDir FDir;
  std::map<QString, std::vector<int>> FProgress;
  bool FNotBusyDuringLoad = false;
};

TEST_F(FirmwareHubTest, ControllerFirmwareFromTheHubLeavesNeedsRebootInItsLabel) {
  TForm1& form = Connect();
  const std::string file = FDir.Write("VOK60.VOK", ControllerFirmware());
  std::map<std::string, QString> before, after, reopened;
  const auto labels = [this] {
    std::map<std::string, QString> texts;
    for (const QLabel* label : Hub().findChildren<QLabel*>())
      if (label->objectName().startsWith("lblFlash"))
        texts[label->objectName().toStdString()] = label->text();
    return texts;
  };
  int ticks = 0;
  FDriver.Plan("frmFlash", [&](QWidget* d) {
    before = labels();
    SaveScreenshot(d);
    Hub().Button13->click();
    after = labels();
    Hub().Button1->click();
  });
  PlanControllerLoad(TVOKID::VOKBE, file, &ticks);
  EXPECT_EQ(OpenHub(), QDialog::Accepted);
  FDriver.Plan("frmFlash", [&](QWidget*) {
    reopened = labels();
    Hub().Button1->click();
  });
  OpenHub();
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FDriver.Pending(), 0u);

  // The versions read when connecting.
  EXPECT_EQ(before["lblFlashRouterFirmware"], "V HQ 2.0.3/2.0.1");
  EXPECT_EQ(before["lblFlashVOKAFirmware"],
            QString::fromStdString("A: " + Controller(TVOKID::VOKA).Version));
  EXPECT_EQ(before["lblFlashVOKBEFirmware"],
            QString::fromStdString("B-Sub: " + Controller(TVOKID::VOKBE).Version));
  EXPECT_EQ(before["lblFlashVOKCEFirmware"], "C-Sub: Not Connected");
  // Only B's sub-zone controller took the firmware and shows it.
  std::map<std::string, QString> expected = before;
  expected["lblFlashVOKBEFirmware"] = "B-Sub: Needs Reboot";
  EXPECT_EQ(after, expected);
  EXPECT_EQ(reopened, expected);
  EXPECT_TRUE(Controller(TVOKID::VOKBE).NeedsReboot);
  EXPECT_EQ(Sim().Controllers().Update(5).Firmware, ControllerFirmware());
  EXPECT_EQ(Captions(), std::vector<std::string>{"Download Complete"});
  EXPECT_EQ(FTerminated, 0);
  EXPECT_GT(ticks, 0) << "the window did not run its events during the load";
  EXPECT_FALSE(FNotBusyDuringLoad);
  EXPECT_FALSE(form.Busy());
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
  const auto progress = Progress("frmFlashVOK");
  EXPECT_GE(std::count_if(progress.begin(), progress.end(), [](int v) { return v > 0 && v < 100; }),
            10);
  ::testing::Test::RecordProperty("ControllerProgress", ::testing::PrintToString(progress));
}

TEST_F(FirmwareHubTest, RouterFPGAAndRAXFirmwareReachTheSystemAndEndTheProgram) {
  Connect();
  const auto comm = SyntheticImage(768, 1);
  const auto primary = SyntheticImage(1000, 2);
  const auto fpga = SyntheticImage(900, 3);
  const auto rax = SyntheticImage(700, 4);
  const std::string qrf = FDir.Write("QRF_2-0-5.QRF", QRFFile(comm, primary));
  const std::string fpw = FDir.Write("ROUTER.FPW", ModuleFile(kModuleTypeXilinx, fpga));
  const std::string raxFile = FDir.Write("RAX232.RAX", ModuleFile(kModuleTypeRAX, rax));
  bool openAfter[3] = {true, true, true};

  FDriver.Plan("frmFlash", [&](QWidget*) {
    Hub().Button11->click();
    Hub().Button14->click();
    Hub().Button1->click();
  });
  PlanLoad("frmLoadRouterFirmware", qrf, &openAfter[0]);
  PlanLoad("frmLoadXilinxFirmware", fpw, &openAfter[1]);
  OpenHub();
  // The IR module window opens the RAX-232 dialog for its module's bay.
  PlanLoad("frmLoadRAXFirmware", raxFile, &openAfter[2]);
  Dialogs().frmLoadRAXFirmware->Execute(FForm->Router(), 1);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FDriver.Pending(), 0u);

  EXPECT_TRUE(HoldsRouterImage(Sim().FlashLoader().CommControllerImage(), comm));
  EXPECT_TRUE(HoldsRouterImage(Sim().FlashLoader().PrimaryControllerImage(), primary));
  EXPECT_TRUE(StartsWith(Sim().FlashLoader().FPGAImage(), fpga));
  EXPECT_EQ(Sim().Router().FpgaStarts(), 1);
  EXPECT_TRUE(StartsWith(Sim().FlashLoader().ModuleFirmware(1), rax));
  EXPECT_TRUE(Sim().ProtocolErrors().empty());
  // Each told the user to power cycle and ended the program.
  ASSERT_EQ(FPrompts.Shown().size(), 3u);
  EXPECT_NE(FPrompts.Shown()[0].text.find("downloaded to the router"), std::string::npos);
  EXPECT_NE(FPrompts.Shown()[1].text.find("downloaded to the FPGA"), std::string::npos);
  EXPECT_NE(FPrompts.Shown()[2].text.find("downloaded to the RAX-232"), std::string::npos);
  EXPECT_EQ(FTerminated, 3);
  EXPECT_FALSE(openAfter[0] || openAfter[1] || openAfter[2]);
  for (const char* dialog :
       {"frmLoadRouterFirmware", "frmLoadXilinxFirmware", "frmLoadRAXFirmware"}) {
    const auto progress = Progress(dialog);
    EXPECT_GE(
        std::count_if(progress.begin(), progress.end(), [](int v) { return v > 0 && v < 100; }), 2)
        << dialog;
    ::testing::Test::RecordProperty(dialog, ::testing::PrintToString(progress));
  }
}

TEST_F(FirmwareHubTest, TransferFaultsShowTheirMessagesAndKeepTheProgramRunning) {
  Connect();
  FState.SourceTableChanged = true;
  FState.ControllersChanged = true;
  const std::string vok = FDir.Write("VOK60.VOK", ControllerFirmware());
  const std::string qrf = FDir.Write("QRF_2-0-5.QRF", QRFFile({}, SyntheticImage(1000)));
  const std::string fpw =
      FDir.Write("ROUTER.FPW", ModuleFile(kModuleTypeXilinx, SyntheticImage(900)));
  const std::string rax = FDir.Write("RAX232.RAX", ModuleFile(kModuleTypeRAX, SyntheticImage(700)));

  // The controller rejects a block.
  kelsim::TSimUpdateFaults rejected;
  rejected.RejectBlock = 3;
  Sim().Controllers().SetUpdateFaults(rejected);
  // The router's flash loader never confirms the end of the router firmware, and never sends the
  // checksum of the FPGA's second sector.
  kelsim::TSimFlashFaults noDone;
  noDone.Drop = kelsim::TSimFlashReply::Done;
  kelsim::TSimFlashFaults noChecksum;
  noChecksum.Drop = kelsim::TSimFlashReply::Checksum;
  noChecksum.DropAt = 2;
  // The module never opens its second sector.
  kelsim::TSimFlashFaults noSecondSector;
  noSecondSector.Drop = kelsim::TSimFlashReply::SectorOpen;
  noSecondSector.DropAt = 2;

  bool routerOpen = false;
  QString routerActivity;
  bool fpgaOpen = false;
  FDriver.Plan("frmFlash", [&](QWidget*) {
    Hub().Button13->click();
    Sim().FlashLoader().SetFaults(noDone);
    Hub().Button11->click();
    Sim().FlashLoader().SetFaults(noChecksum);
    Hub().Button14->click();
    Hub().Button1->click();
  });
  PlanControllerLoad(TVOKID::VOKA, vok);
  PlanLoad("frmLoadRouterFirmware", qrf, &routerOpen, &routerActivity);
  PlanLoad("frmLoadXilinxFirmware", fpw, &fpgaOpen);
  OpenHub();
  // The FPGA transfer was left half-way, as the message says: the system is rebooted first.
  Sim().PowerCycle();
  Sim().FlashLoader().SetFaults(noSecondSector);
  PlanLoad("frmLoadRAXFirmware", rax);
  Dialogs().frmLoadRAXFirmware->Execute(FForm->Router(), 1);
  EXPECT_TRUE(FDriver.Unexpected().empty());
  EXPECT_EQ(FDriver.Pending(), 0u);

  std::vector<std::string> texts;
  for (const auto& shown : FPrompts.Shown()) texts.push_back(shown.text);
  // The router firmware's failure has no box: its reason is in the status bar and the dialog.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "There was an error while attempting to upgrade the firmware. The error "
                       "message was: \"Failed to flash sector.\".",
                       "An error occured while transmitting the FPGA data. Reboot your KEL system "
                       "before trying again.",
                       "Could not download firmware to the RAX-232 module."}));
  EXPECT_TRUE(routerOpen);
  EXPECT_EQ(routerActivity, "Failed to exit flash mode.");
  EXPECT_TRUE(fpgaOpen);
  EXPECT_EQ(FTerminated, 0);
  EXPECT_FALSE(Controller(TVOKID::VOKA).NeedsReboot);
  EXPECT_TRUE(FState.SourceTableChanged);
  EXPECT_TRUE(FState.ControllersChanged);
  EXPECT_EQ(Sim().ProtocolErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kel
